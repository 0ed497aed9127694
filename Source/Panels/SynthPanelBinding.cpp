/*
 * Connects a panel's controls with the processor's parameters in both directions. Set-up makes the
 * children from a layout table, and a control's component name then leads to its parameter ID.
 * User changes go out through send, alone or wrapped in a host gesture, while refreshChildren
 * brings stored values back without notifying listeners. Typed entry runs from openTypedEntry
 * through the bubble's label to applyTypedValue, or ends in handleEscape. Call makeChildren before
 * placeChildren and finishSetUp, since those work on the children it created.
 */
#include "SynthPanelBinding.h"
#include "CustomComponents/Kolt9PopValue.h"
#include "Host/AutomationTimers.h"
#include "Panels/Kolt9Slider.h"
#include "Panels/PanelControlFactory.h"
#include "Panels/PanelLibrarian.h"
#include "PluginProcessor.h"
#include <cmath>

namespace SynthPanelBinding
{
namespace
{
    juce::AudioProcessorParameter* hostParameter (PluginAudioProcessor& processor, int id)
    {
        // An ID of -1, as parameterOf gives for a control without a parameter, fails this range
        // check and yields null.
        return juce::isPositiveAndBelow (id, processor.getParameters().size()) ? processor.getParameters()[id] : nullptr;
    }

    bool isStepped (const ParametersManager::Row& row)
    {
        return row.type == "stepped";
    }

    float roundHalfAwayFromZero (float x)
    {
        // Halves move away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        return std::round (x);
    }
}

void makeChildren (juce::Component& panel, const PanelLayout::Panel& table, Listeners listeners,
                   Controls& controls, std::unique_ptr<Kolt9PopValue>& bubble)
{
    for (auto& row : table.controls)
    {
        auto child = PanelControlFactory::make (row);
        // The panel only shows the child; ownership goes to controls or bubble below.
        panel.addAndMakeVisible (*child);

        if (auto* slider = dynamic_cast<juce::Slider*> (child.get()); slider != nullptr && listeners.sliders != nullptr)
            slider->addListener (listeners.sliders);
        else if (auto* button = dynamic_cast<juce::Button*> (child.get()); button != nullptr && listeners.buttons != nullptr)
            button->addListener (listeners.buttons);
        else if (auto* box = dynamic_cast<juce::ComboBox*> (child.get()); box != nullptr && listeners.boxes != nullptr)
            box->addListener (listeners.boxes);

        // The bubble's row adds nothing to controls, so that vector is shorter than the table and
        // its indexes do not match the row numbers. The cast relies on the factory making a
        // Kolt9PopValue for this kind.
        if (row.kind == PanelLayout::Kind::valuePopup)
            bubble.reset (static_cast<Kolt9PopValue*> (child.release()));
        else
            controls.push_back (std::move (child));
    }
}

void placeChildren (juce::Component& panel, const PanelLayout::Panel& table, Controls& controls, Kolt9PopValue& bubble)
{
    // Counts control rows only. It advances past each non-bubble row, which mirrors how
    // makeChildren filled the vector; the same table must be passed to both, or controls land on
    // each other's places.
    size_t next = 0;
    for (auto& row : table.controls)
    {
        auto* child = row.kind == PanelLayout::Kind::valuePopup ? static_cast<juce::Component*> (&bubble) : controls[next++].get();
        child->setBounds (row.bounds.at (panel.getWidth(), panel.getHeight()));
    }
}

juce::Component* findChild (const Controls& controls, const juce::String& name)
{
    for (auto& child : controls)
        if (child->getName() == name)
            return child.get();
    return nullptr;
}

void finishSetUp (PluginAudioProcessor& processor, juce::Component& panel, Kolt9PopValue& bubble,
                  juce::Label::Listener& typedEntry)
{
    auto& parameters = processor.getParametersManager();
    for (auto* child : panel.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            // The default is in the parameter's own units, the same units that refreshChildren
            // gives the slider.
            auto id = parameterOf (processor, *slider);
            if (id != -1)
                slider->setDoubleClickReturnValue (true, parameters.getDefaultValue (id), juce::ModifierKeys::altModifier);
        }
    }

    bubble.getLabel()->addListener (&typedEntry);
    bubble.hide();
}

void deleteChildren (Controls& controls, std::unique_ptr<Kolt9PopValue>& bubble)
{
    // Resetting one by one fixes the order of deletion. The vector keeps its size with null
    // entries, so findChild and placeChildren must not be called on it afterwards.
    for (auto& child : controls)
        child.reset();
    bubble.reset();
}

int parameterOf (PluginAudioProcessor& processor, const juce::Component& control)
{
    return processor.getParameterIDFromName (control.getName());
}

void keepGestureOpen (PluginAudioProcessor& processor, int id)
{
    processor.getAutomationTimers().startAutomation (id);
}

void send (PluginAudioProcessor& processor, int id, float value)
{
    // The host works with 0..1 values, so the value leaves its own units here.
    auto normalised = processor.getParametersManager().convertTo01 (id, value);
    // Raised before the host call so that code reached by that call already sees it; it is not
    // lowered here.
    processor.changeFromPanels = true;
    processor.setParameterNotifyingHost (id, normalised);
}

void sendInOwnGesture (PluginAudioProcessor& processor, int id, float value)
{
    auto* parameter = hostParameter (processor, id);
    // Without a host parameter there is no gesture to open, and nothing is sent.
    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    send (processor, id, value);
    parameter->endChangeGesture();
}

// The normalised value is the common ground between two parameters whose own ranges may differ: it
// is read from the source, stretched over the target's range, rounded if needed, and normalised
// again by send. Either ID without a row ends the copy before anything changes.
void copyLinked (PluginAudioProcessor& processor, int fromId, int toId)
{
    auto& parameters = processor.getParametersManager();
    auto* row = parameters.getRow (toId);
    if (row == nullptr || parameters.getRow (fromId) == nullptr)
        return;

    auto normalised = processor.getParameter (fromId);
    auto value = parameters.convertFrom01 (toId, normalised);
    // Rounding has to happen in the target's units, where steps are whole numbers: a result of 2.5
    // is sent as 3.
    if (isStepped (*row))
        value = roundHalfAwayFromZero (value);

    sendInOwnGesture (processor, toId, value);
}

int openTypedEntry (PluginAudioProcessor& processor, juce::Component& panel, Kolt9PopValue& bubble)
{
    // Alt belongs to the return-to-default click that finishSetUp installs, so it must not open
    // the editor as well.
    if (juce::ModifierKeys::getCurrentModifiers().isAltDown())
        return -1;

    // Finds the knob by the mouse position rather than from an event, so this must run while the
    // pointer is still over it.
    auto* target = panel.getComponentAt (panel.getMouseXYRelative());
    auto* slider = dynamic_cast<juce::Slider*> (target);
    if (slider == nullptr)
        return -1;

    auto id = parameterOf (processor, *slider);
    auto* row = processor.getParametersManager().getRow (id);
    if (row == nullptr || isStepped (*row))
        return -1;

    // The bubble is given the ID along with the text, which lets refreshChildren recognise the
    // knob it belongs to. It is shown before its label's editor opens.
    bubble.setText (processor.getParameterText (id), id);
    bubble.showAt (slider, id);
    bubble.getLabel()->showEditor();
    return id;
}

void applyTypedValue (PluginAudioProcessor& processor, int id, const juce::String& text)
{
    auto* row = processor.getParametersManager().getRow (id);
    if (row == nullptr || row->type != "float")
        return;

    // Text without a leading number reads as 0 and is then held to the range. With a range of 0 to
    // 10, "12.5 Hz" becomes 10.
    auto x = juce::jlimit (row->min, row->max, text.getFloatValue());
    // Not-a-number passes through jlimit, because its comparisons are all false, and is stopped
    // here.
    if (! std::isfinite (x))
        return;

    sendInOwnGesture (processor, id, x);
}

bool handleEscape (const juce::KeyPress& key, Kolt9PopValue& bubble)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    // The argument true discards what was typed, so closing the editor does not commit it.
    bubble.getLabel()->hideEditor (true);
    bubble.hide();
    return true;
}

std::optional<juce::Slider::SliderStyle> knobStyle (PluginAudioProcessor& processor)
{
    auto& properties = processor.getProperties();
    // No property, or a name other than the three below, gives no style, and refreshChildren then
    // leaves the knobs as they are.
    if (! properties.containsKey ("KnobBehavior"))
        return std::nullopt;

    auto behaviour = properties.getValue ("KnobBehavior");
    if (behaviour == "Rotary")
        return juce::Slider::Rotary;
    if (behaviour == "Vertical")
        return juce::Slider::RotaryVerticalDrag;
    if (behaviour == "Horizontal")
        return juce::Slider::RotaryHorizontalDrag;
    return std::nullopt;
}

void refreshChildren (PluginAudioProcessor& processor, juce::Component& panel, Kolt9PopValue* bubble)
{
    auto& parameters = processor.getParametersManager();
    const auto style = knobStyle (processor);

    for (auto* child : panel.getChildren())
    {
        auto id = parameterOf (processor, *child);
        // Children not named after a parameter, such as plain captions, are left alone.
        if (id < 0)
            continue;

        auto value = parameters.getValue (id);

        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            // Notifying would make the panel's listener treat the stored value as a new user
            // change and send it out again.
            slider->setValue (value, juce::dontSendNotification);
            if (bubble != nullptr && id == bubble->getParamId())
                bubble->setText (processor.getParameterText (id), id);

            auto current = slider->getSliderStyle();
            auto rotary = current == juce::Slider::Rotary || current == juce::Slider::RotaryHorizontalDrag
                       || current == juce::Slider::RotaryVerticalDrag;
            // Only knobs that are already rotary take the chosen style; linear sliders keep
            // theirs.
            if (rotary && style.has_value() && *style != current)
                slider->setSliderStyle (*style);
        }
        else if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            // After rounding, 0.4 shows as off and 0.5 as on.
            button->setToggleState (roundHalfAwayFromZero (value) != 0.0f, juce::dontSendNotification);
        }
        else if (auto* box = dynamic_cast<juce::ComboBox*> (child))
        {
            // Combo box IDs start at 1 because JUCE reserves 0 for "nothing selected": value 0
            // selects ID 1.
            auto itemId = (int) roundHalfAwayFromZero (value) + 1;
            if (box->getSelectedId() != itemId)
                box->setSelectedId (itemId, juce::dontSendNotification);
        }
    }
}

int instrumentChannel (PluginAudioProcessor& processor)
{
    // The property counts from 0. A missing one reads as 0 and gives channel 1; a stored 20 is
    // held to 16.
    return juce::jlimit (1, 16, processor.getProperties().getIntValue ("midi_channel_in") + 1);
}

void sendMidi (PluginAudioProcessor& processor, const juce::MidiMessage& message)
{
    processor.sendMidiMessage (message);
}

void sendNrpn (PluginAudioProcessor& processor, int msb, int lsb, float value)
{
    // The selection must go first, since the value that follows carries no parameter number.
    processor.setSelectedParameter (msb, lsb);
    processor.sendValueToOnOffMSB (0, value);
}

int currentProgram (PluginAudioProcessor& processor)
{
    return processor.getProtocolState().currentProgramNumber;
}

void setCurrentProgram (PluginAudioProcessor& processor, int slot)
{
    processor.getProtocolState().currentProgramNumber = slot;
}

void setPitchWheelPosition (PluginAudioProcessor& processor, int position)
{
    // Only records the position; moving the wheel on the instrument takes a separate message.
    processor.getProtocolState().lastPitchWheelValue = position;
}

int pitchWheelPosition (PluginAudioProcessor& processor)
{
    return processor.getProtocolState().lastPitchWheelValue;
}

void chooseHardwareSlot (PluginAudioProcessor& processor, int slot)
{
    // The librarian page or its hardware bank may not exist, and the choice is then dropped.
    if (processor.librarian == nullptr || processor.librarian->hardwareBank == nullptr)
        return;

    processor.librarian->hardwareBank->chooseSlot (slot);
}
}
