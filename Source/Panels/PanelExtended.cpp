/*
 * Builds the extended panel from its layout table and passes edits both ways between its controls
 * and the processor. The constructor makes the children first, since later steps look them up by
 * name and setSize() calls resized(), which uses valuePopup. Listener callbacks turn a component
 * into a parameter ID and skip the parameter send when there is none; updateParametersFromFilter()
 * goes the other way without notifying. A typed entry runs from mouseDoubleClick() to
 * labelTextChanged() or keyPressed(), linked by typedEntryParameterId, where -1 means that none is
 * pending.
 */
#include "PanelExtended.h"
#include "BinaryData.h"
#include "CustomComponents/Kolt9PopValue.h"
#include "Panels/PanelControlFactory.h"
#include "Panels/SynthPanelBinding.h"
#include "PluginProcessor.h"

namespace Binding = SynthPanelBinding;

namespace
{
    struct ClockLink
    {
        const char* clockDivision;
        const char* sync;
        const char* rate;
    };

    // Rows for comboBoxChanged(): choosing p_Arp_Clk_Div while p_Arp_Sync is nonzero also calls
    // copyLinked with the ID of p_Arp_Rate. The two EG clock division boxes have no row, so they
    // send only their own value.
    const ClockLink clockLinks[] = {
        { "p_Arp_Clk_Div", "p_Arp_Sync", "p_Arp_Rate" },
        { "p_LFO1_Clk_Div", "p_LFO1_Sync", "p_LFO1_Rate" },
        { "p_LFO2_Clk_Div", "p_LFO2_Sync", "p_LFO2_Rate" },
    };

    constexpr const char* pitchWheelName = "p_Pitch_Wheel";
    constexpr double wheelCentre = 8192.0;
}

PanelExtended::PanelExtended (PluginAudioProcessor* p) : processor (p)
{
    Binding::makeChildren (*this, PanelLayout::extendedPanel(), { this, this, this }, controls, valuePopup);

    backgroundImage = juce::ImageCache::getFromMemory (BinaryData::extended_background_png, BinaryData::extended_background_pngSize);

    // The long destination lists come last.
    for (auto name : { "p_Mod1_Pgm_Dest", "p_Mod2_Pgm_Dest", "p_Seq_Mod_Dest" })
        if (auto* box = dynamic_cast<juce::ComboBox*> (findControl (name)))
            PanelControlFactory::fillItems (*box, *PanelLayout::extendedPanel().find (name));

    setSize (1440, 328);

    // With this set, a click flips the state before buttonClicked() runs, so getToggleState()
    // there reads the new state.
    for (auto name : { "p_Seq_MW_Ctrl", "p_Seq_ModOnly", "p_Arp_Step1_Reset", "p_LFO1_Swing_Sync", "p_LFO2_Swing_Sync" })
        if (auto* button = dynamic_cast<juce::Button*> (findControl (name)))
            button->setClickingTogglesState (true);

    if (auto* wheel = dynamic_cast<juce::Slider*> (findControl (pitchWheelName)))
        wheel->setValue (wheelCentre, juce::dontSendNotification);
    if (auto* sync = dynamic_cast<juce::ComboBox*> (findControl ("p_Arp_Sync_Src ")))
        sync->setSelectedId (1, juce::dontSendNotification);

    Binding::finishSetUp (*processor, *this, *valuePopup, *this);
}

// Defined here because destroying the unique_ptr needs the complete Kolt9PopValue, which the
// header only forward declares.
PanelExtended::~PanelExtended()
{
    Binding::deleteChildren (controls, valuePopup);
}

juce::Component* PanelExtended::findControl (const juce::String& name) const
{
    return Binding::findChild (controls, name);
}

//==============================================================================
void PanelExtended::paint (juce::Graphics& g)
{
    // drawImage uses the context's current opacity, so an opaque colour has to be set before it.
    g.setColour (juce::Colours::black);
    g.drawImage (backgroundImage, 0, 0, proportionOfWidth (1.0f), proportionOfHeight (1.0f),
                 0, 0, backgroundImage.getWidth(), backgroundImage.getHeight(), false);
}

void PanelExtended::resized()
{
    Binding::placeChildren (*this, PanelLayout::extendedPanel(), controls, *valuePopup);
}

//==============================================================================
void PanelExtended::sliderValueChanged (juce::Slider* slider)
{
    auto id = Binding::parameterOf (*processor, *slider);
    if (id != -1)
    {
        Binding::keepGestureOpen (*processor, id);
        Binding::send (*processor, id, (float) slider->getValue());
    }

    // Tested apart from the parameter ID, so the wheel sends MIDI whether or not its name resolves
    // to a parameter. The position is also stored, for updateParametersFromFilter() to read back.
    if (slider->getName() == pitchWheelName)
    {
        auto position = juce::jlimit (0, 16383, (int) slider->getValue());
        Binding::sendMidi (*processor, juce::MidiMessage::pitchWheel (Binding::instrumentChannel (*processor), position));
        Binding::setPitchWheelPosition (*processor, position);
    }
}

void PanelExtended::sliderDragStarted (juce::Slider* slider)
{
    auto id = Binding::parameterOf (*processor, *slider);
    if (id >= 0)
    {
        // Shift selects velocity-based movement for this drag only; sliderDragEnded() switches it
        // off.
        if (juce::ModifierKeys::getCurrentModifiers().isShiftDown())
            slider->setVelocityBasedMode (true);
        editedParameterId = id;
        // Sends the current value at once, even if the drag never moves the slider.
        sliderValueChanged (slider);
        if (valuePopup->isVisible() && valuePopup->getAttachedComponent() != slider)
            valuePopup->showAt (slider, id);
    }
    isDragging = true;
}

void PanelExtended::sliderDragEnded (juce::Slider* slider)
{
    slider->setVelocityBasedMode (false);
    // The pitch wheel springs back to the centre, and sends the centre a moment later.
    if (slider->getName() == pitchWheelName)
        slider->setValue (wheelCentre, juce::sendNotificationAsync);
    isDragging = false;
}

void PanelExtended::buttonClicked (juce::Button* button)
{
    auto id = Binding::parameterOf (*processor, *button);
    if (id < 0)
        return;
    Binding::sendInOwnGesture (*processor, id, button->getToggleState() ? 1.0f : 0.0f);
}

void PanelExtended::comboBoxChanged (juce::ComboBox* box)
{
    auto id = Binding::parameterOf (*processor, *box);
    if (id < 0)
        return;

    Binding::keepGestureOpen (*processor, id);
    // Item IDs start at 1 because JUCE keeps 0 for no selection, while the values sent start at 0:
    // "1/4", ID 11, is sent as 10.
    Binding::send (*processor, id, (float) (box->getSelectedId() - 1));
    valuePopup->hide();

    for (auto& link : clockLinks)
        if (box->getName() == link.clockDivision && processor->getParameter (processor->getParameterIDFromName (link.sync)) != 0.0f)
            Binding::copyLinked (*processor, id, processor->getParameterIDFromName (link.rate));
}

//==============================================================================
void PanelExtended::mouseDoubleClick (const juce::MouseEvent&)
{
    auto id = Binding::openTypedEntry (*processor, *this, *valuePopup);
    if (id >= 0)
        editedParameterId = typedEntryParameterId = id;
}

void PanelExtended::labelTextChanged (juce::Label* label)
{
    Binding::applyTypedValue (*processor, typedEntryParameterId, label->getText());
    typedEntryParameterId = -1;
    valuePopup->hide();
}

bool PanelExtended::keyPressed (const juce::KeyPress& key)
{
    if (! Binding::handleEscape (key, *valuePopup))
        return false;
    // Forgets the pending entry, so a label change after Escape is not applied to its parameter.
    // Other keys have already returned false, which lets JUCE offer them to the parent.
    typedEntryParameterId = -1;
    return true;
}

void PanelExtended::updateParametersFromFilter()
{
    Binding::refreshChildren (*processor, *this, *valuePopup);

    // Without notification, or the restored position would go out again as a MIDI message.
    if (auto* wheel = dynamic_cast<juce::Slider*> (findControl (pitchWheelName)))
        wheel->setValue (Binding::pitchWheelPosition (*processor), juce::dontSendNotification);
}
