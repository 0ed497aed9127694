/*
 * Runs the main panel: it has its children made from the layout table, sends their changes to the
 * processor and sets them again from the stored values. Slider and button callbacks look up the
 * parameter by component name and pass the value on through SynthPanelBinding; the bank and preset
 * buttons are handled apart, because they choose banks and slots. The value bubble is shared by
 * dragging and typed entry, with separate IDs for the parameter last edited and the one being
 * typed. updateParametersFromFilter is the way back and notifies nobody.
 */
#include "PanelEditor.h"
#include "BinaryData.h"
#include "CustomComponents/Kolt9PopValue.h"
#include "Panels/SynthPanelBinding.h"
#include "PluginProcessor.h"

namespace Binding = SynthPanelBinding;

namespace
{
    // These numbers go straight to the processor and its parameter manager without a lookup by
    // name, so they have to follow any renumbering of the parameters.
    constexpr int bankOnId = 173, bankNumId = 174, panelOnId = 175;

    // Ties a rate knob to its sync switch and its clock division by parameter name.
    // sliderValueChanged uses it to keep the division in step while sync is on, and buttonClicked
    // uses it when an LFO's sync is switched on.
    struct RateLink
    {
        const char* rate;
        const char* sync;
        const char* clockDivision;
    };

    const RateLink rateLinks[] = {
        { "p_Arp_Rate", "p_Arp_Sync", "p_Arp_Clk_Div" },
        { "p_LFO1_Rate", "p_LFO1_Sync", "p_LFO1_Clk_Div" },
        { "p_LFO2_Rate", "p_LFO2_Sync", "p_LFO2_Clk_Div" },
    };
}

PanelEditor::PanelEditor (PluginAudioProcessor* p) : processor (p)
{
    // The children have to exist before setSize below, because setSize calls resized, which places
    // them and dereferences valuePopup.
    Binding::makeChildren (*this, PanelLayout::mainPanel(), { this, this, nullptr }, controls, valuePopup);

    backgroundImage = juce::ImageCache::getFromMemory (BinaryData::editor_background_png, BinaryData::editor_background_pngSize);
    topBarImage = juce::ImageCache::getFromMemory (BinaryData::topBar_png, BinaryData::topBar_pngSize);

    setSize (1440, 424);

    // Makes each button flip its own state before buttonClicked runs, so the handlers can read
    // getToggleState as the new state.
    for (auto& child : controls)
        if (auto* button = dynamic_cast<juce::Button*> (child.get()))
            button->setClickingTogglesState (true);

    Binding::finishSetUp (*processor, *this, *valuePopup, *this);
}

PanelEditor::~PanelEditor()
{
    Binding::deleteChildren (controls, valuePopup);
}

juce::Component* PanelEditor::findControl (const juce::String& name) const
{
    return Binding::findChild (controls, name);
}

//==============================================================================
void PanelEditor::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.drawImage (backgroundImage, 0, 0, proportionOfWidth (1.0f), proportionOfHeight (1.0f),
                 0, 0, backgroundImage.getWidth(), backgroundImage.getHeight(), false);
    g.setColour (juce::Colours::black);
    // Drawn after the background so that it covers the upper edge. The height is a fraction of the
    // panel: at a height of 526 it is 0.1939 x 526, about 102 pixels.
    g.drawImage (topBarImage, 0, 0, proportionOfWidth (1.0f), proportionOfHeight (0.1939f),
                 0, 0, topBarImage.getWidth(), topBarImage.getHeight(), false);
}

void PanelEditor::resized()
{
    Binding::placeChildren (*this, PanelLayout::mainPanel(), controls, *valuePopup);
}

//==============================================================================
void PanelEditor::sliderValueChanged (juce::Slider* slider)
{
    // A slider that stands for no parameter gives -1 and sends nothing.
    auto id = Binding::parameterOf (*processor, *slider);
    if (id == -1)
        return;

    // Holding shift switches to velocity-based dragging. The mode then stays on, even if shift is
    // released, until sliderDragEnded clears it.
    if (juce::ModifierKeys::getCurrentModifiers().isShiftDown())
        slider->setVelocityBasedMode (true);

    Binding::keepGestureOpen (*processor, id);
    Binding::send (*processor, id, (float) slider->getValue());

    // While sync is on, moving a rate knob also carries its value over to the clock division. The
    // name is compared first, so the sync parameter is looked up only for the matching knob.
    for (auto& link : rateLinks)
        if (slider->getName() == link.rate && processor->getParameter (processor->getParameterIDFromName (link.sync)) != 0.0f)
            Binding::copyLinked (*processor, id, processor->getParameterIDFromName (link.clockDivision));
}

void PanelEditor::sliderDragStarted (juce::Slider* slider)
{
    auto id = Binding::parameterOf (*processor, *slider);
    if (id >= 0)
    {
        editedParameterId = id;
        // Sends the current value as soon as the knob is grabbed, before it has moved.
        sliderValueChanged (slider);
        // A bubble that is already open moves to the slider now being dragged; a hidden one stays
        // hidden.
        if (valuePopup->isVisible() && valuePopup->getAttachedComponent() != slider)
            valuePopup->showAt (slider, id);
    }
    isDragging = true;
}

void PanelEditor::sliderDragEnded (juce::Slider* slider)
{
    slider->setVelocityBasedMode (false);
    isDragging = false;
}

void PanelEditor::buttonClicked (juce::Button* button)
{
    const auto name = button->getName();

    // containsOnly is true for an empty string, so the second test keeps an unnamed button from
    // being taken for a preset button.
    if (name.containsOnly ("0123456789") && name.isNotEmpty())
    {
        handlePresetButton (button);
        return;
    }

    if (name == "BankOn")
    {
        bankStep (button->getToggleState());
        return;
    }

    // Switching an LFO's sync on takes its rate over into the clock division first.
    for (auto& link : rateLinks)
    {
        // The new state is sent only at the end of this method, so the stored sync value is still
        // the old one: 0 here means that this click is switching sync on. The arpeggiator is left
        // out and gets no copy at this point.
        if (name == link.sync && name != juce::String ("p_Arp_Sync")
            && processor->getParameter (processor->getParameterIDFromName (link.sync)) == 0.0f)
            Binding::copyLinked (*processor, processor->getParameterIDFromName (link.rate),
                                 processor->getParameterIDFromName (link.clockDivision));
    }

    auto id = Binding::parameterOf (*processor, *button);
    if (id == -1)
        return;
    Binding::sendInOwnGesture (*processor, id, button->getToggleState() ? 1.0f : 0.0f);
}

//==============================================================================
void PanelEditor::mouseDoubleClick (const juce::MouseEvent&)
{
    // A negative result means no entry was opened, and both IDs keep their values. Otherwise
    // typedEntryParameterId remembers the target apart from editedParameterId, which the next drag
    // overwrites.
    auto id = Binding::openTypedEntry (*processor, *this, *valuePopup);
    if (id >= 0)
        editedParameterId = typedEntryParameterId = id;
}

void PanelEditor::labelTextChanged (juce::Label* label)
{
    // The value goes to the parameter whose bubble was opened, whatever was dragged since.
    Binding::applyTypedValue (*processor, typedEntryParameterId, label->getText());
    // Cleared once the text has been applied, so the finished entry's parameter is not kept as a
    // target.
    typedEntryParameterId = -1;
    valuePopup->hide();
}

bool PanelEditor::keyPressed (const juce::KeyPress& key)
{
    // Escape drops the typed entry without applying it. Other keys return false, so JUCE offers
    // them to the parent components.
    if (! Binding::handleEscape (key, *valuePopup))
        return false;
    typedEntryParameterId = -1;
    return true;
}

//==============================================================================
void PanelEditor::bankStep (bool lit)
{
    auto b = lit ? 1.0f : 0.0f;
    processor->changeFromPanels = true;
    processor->setParameter (bankOnId, b);
    Binding::sendNrpn (*processor, 6, 32, b);
}

void PanelEditor::handlePresetButton (juce::Button* button)
{
    // Lighting one button of the radio group switches the previous one off, and that change can
    // arrive here as a click as well. Only the button that is now on may act.
    if (! button->getToggleState())
        return;

    const auto k = button->getName().getIntValue();
    auto& parameters = processor->getParametersManager();
    processor->changeFromPanels = true;

    // While BANK is lit the number chooses a bank, stored from 0: button "3" stores 2. The choice
    // also ends bank mode, so the lamp and the stored bank switch are both cleared, and the
    // current program becomes -1 because no preset of the new bank has been chosen yet.
    if (auto* bank = dynamic_cast<juce::Button*> (findControl ("BankOn")); bank != nullptr && bank->getToggleState())
    {
        parameters.setValue (bankNumId, (float) (k - 1));
        Binding::sendNrpn (*processor, 6, 33, parameters.getValue (bankNumId));
        // Without notification, since a click message would run bankStep through buttonClicked and
        // send the bank switch a second time.
        bank->setToggleState (false, juce::dontSendNotification);
        Binding::sendNrpn (*processor, 6, 32, 0.0f);
        Binding::setCurrentProgram (*processor, -1);
        processor->setParameter (bankOnId, 0.0f);
        return;
    }

    // A preset of the current bank: the librarian's hardware bank loads and selects the slot.
    const auto slot = (int) (parameters.getValue (bankNumId) * 16.0f + (float) (k - 1));
    // Slots count from 0 across all banks, with 16 to a bank: stored bank 2 and button "5" give 2
    // x 16 + 4 = 36.
    Binding::chooseHardwareSlot (*processor, slot);
}

// Works out the one button to light, with 0 for none. In bank mode it is the stored bank plus 1,
// otherwise the program's place in its bank: program 36 gives 36 % 16 + 1 = 5. A current program
// of -1 gives -1 % 16 + 1 = 0, so no button lights.
void PanelEditor::lightPresetButtons()
{
    auto& parameters = processor->getParametersManager();
    int lit = 0;

    if (processor->getParameter (bankOnId) != 0.0f)
        lit = (int) parameters.getValue (bankNumId) % 16 + 1;
    else
        lit = Binding::currentProgram (*processor) % 16 + 1;

    // Overrides both cases above: 0 matches none of the buttons 1 to 16, so the loop switches them
    // all off.
    if (processor->getParameter (panelOnId) != 0.0f)
        lit = 0;

    for (int k = 1; k <= 16; ++k)
        if (auto* button = dynamic_cast<juce::Button*> (findControl (juce::String (k))))
            button->setToggleState (k == lit, juce::dontSendNotification);
}

void PanelEditor::updateParametersFromFilter()
{
    // The preset lamps depend on bank, program and panel state together, so they are worked out
    // apart from the refresh of the other controls.
    lightPresetButtons();
    Binding::refreshChildren (*processor, *this, *valuePopup);
}
