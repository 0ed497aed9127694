#include "SynthPanelBinding.h"
#include "CustomComponents/Kolt9PopValue.h"
#include "Host/AutomationTimers.h"
#include "Panels/Kolt9Slider.h"
#include "PluginProcessor.h"
#include <cmath>

namespace SynthPanelBinding
{
namespace
{
    juce::AudioProcessorParameter* hostParameter (PluginAudioProcessor& processor, int id)
    {
        return juce::isPositiveAndBelow (id, processor.getParameters().size()) ? processor.getParameters()[id] : nullptr;
    }

    bool isStepped (const ParametersManager::Row& row)
    {
        return row.type == "stepped";
    }

    float roundHalfAwayFromZero (float x)
    {
        return std::round (x);
    }

    // The processor's side of these calls grows with the protocol; until a call is there, the
    // panels go without it.
    template <typename P>
    void startAutomation (P& p, int id)
    {
        if constexpr (requires { p.getAutomationTimers().startAutomation (id); })
            p.getAutomationTimers().startAutomation (id);
    }

    template <typename P>
    void sendMessage (P& p, const juce::MidiMessage& m)
    {
        if constexpr (requires { p.sendMidiMessage (m); })
            p.sendMidiMessage (m);
    }

    template <typename P>
    void selectAndSend (P& p, int msb, int lsb, float value)
    {
        if constexpr (requires { p.setSelectedParameter (msb, lsb); p.sendValueToOnOffMSB (0, value); })
        {
            p.setSelectedParameter (msb, lsb);
            p.sendValueToOnOffMSB (0, value);
        }
    }

    template <typename P>
    int programOf (P& p)
    {
        if constexpr (requires { p.getProtocolState().currentProgramNumber.load(); })
            return p.getProtocolState().currentProgramNumber.load();
        else
            return -1;
    }

    template <typename P>
    void setProgramOf (P& p, int slot)
    {
        if constexpr (requires { p.getProtocolState().currentProgramNumber = slot; })
            p.getProtocolState().currentProgramNumber = slot;
    }

    template <typename P>
    void setPitchWheelOf (P& p, int position)
    {
        if constexpr (requires { p.getProtocolState().lastPitchWheelValue = position; })
            p.getProtocolState().lastPitchWheelValue = position;
    }

    template <typename P>
    int pitchWheelOf (P& p)
    {
        if constexpr (requires { p.getProtocolState().lastPitchWheelValue.load(); })
            return p.getProtocolState().lastPitchWheelValue.load();
        else
            return 8192;
    }

    template <typename P>
    void chooseSlot (P& p, int slot)
    {
        if constexpr (requires { p.librarian->hardwareBank->loadHardwarePreset (slot); })
        {
            if (p.librarian != nullptr && p.librarian->hardwareBank != nullptr)
            {
                p.librarian->hardwareBank->loadHardwarePreset (slot);
                p.librarian->hardwareBank->sendProgramChange (slot);
            }
        }
    }
}

int parameterOf (PluginAudioProcessor& processor, const juce::Component& control)
{
    return processor.getParameterIDFromName (control.getName());
}

void keepGestureOpen (PluginAudioProcessor& processor, int id)
{
    startAutomation (processor, id);
}

void send (PluginAudioProcessor& processor, int id, float value)
{
    auto normalised = processor.getParametersManager().convertTo01 (id, value);
    processor.changeFromPanels = true;
    processor.setParameterNotifyingHost (id, normalised);
}

void sendInOwnGesture (PluginAudioProcessor& processor, int id, float value)
{
    auto* parameter = hostParameter (processor, id);
    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    send (processor, id, value);
    parameter->endChangeGesture();
}

void copyLinked (PluginAudioProcessor& processor, int fromId, int toId)
{
    auto& parameters = processor.getParametersManager();
    auto* row = parameters.getRow (toId);
    if (row == nullptr || parameters.getRow (fromId) == nullptr)
        return;

    auto normalised = processor.getParameter (fromId);
    auto value = parameters.convertFrom01 (toId, normalised);
    if (isStepped (*row))
        value = roundHalfAwayFromZero (value);

    sendInOwnGesture (processor, toId, value);
}

int openTypedEntry (PluginAudioProcessor& processor, juce::Component& panel, Kolt9PopValue& bubble)
{
    if (juce::ModifierKeys::getCurrentModifiers().isAltDown())
        return -1;

    auto* target = panel.getComponentAt (panel.getMouseXYRelative());
    auto* slider = dynamic_cast<juce::Slider*> (target);
    if (slider == nullptr)
        return -1;

    auto id = parameterOf (processor, *slider);
    auto* row = processor.getParametersManager().getRow (id);
    if (row == nullptr || isStepped (*row))
        return -1;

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

    auto x = juce::jlimit (row->min, row->max, text.getFloatValue());
    if (! std::isfinite (x))
        return;

    sendInOwnGesture (processor, id, x);
}

bool handleEscape (const juce::KeyPress& key, Kolt9PopValue& bubble)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    bubble.getLabel()->hideEditor (true);
    bubble.hide();
    return true;
}

std::optional<juce::Slider::SliderStyle> knobStyle (PluginAudioProcessor& processor)
{
    auto& properties = processor.getProperties();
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

void refreshChildren (PluginAudioProcessor& processor, juce::Component& panel, Kolt9PopValue& bubble)
{
    auto& parameters = processor.getParametersManager();
    const auto style = knobStyle (processor);

    for (auto* child : panel.getChildren())
    {
        auto id = parameterOf (processor, *child);
        if (id < 0)
            continue;

        auto value = parameters.getValue (id);

        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            slider->setValue (value, juce::dontSendNotification);
            if (id == bubble.getParamId())
                bubble.setText (processor.getParameterText (id), id);

            auto current = slider->getSliderStyle();
            auto rotary = current == juce::Slider::Rotary || current == juce::Slider::RotaryHorizontalDrag
                       || current == juce::Slider::RotaryVerticalDrag;
            if (rotary && style.has_value() && *style != current)
                slider->setSliderStyle (*style);
        }
        else if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            button->setToggleState (roundHalfAwayFromZero (value) != 0.0f, juce::dontSendNotification);
        }
        else if (auto* box = dynamic_cast<juce::ComboBox*> (child))
        {
            auto itemId = (int) roundHalfAwayFromZero (value) + 1;
            if (box->getSelectedId() != itemId)
                box->setSelectedId (itemId, juce::dontSendNotification);
        }
    }
}

int instrumentChannel (PluginAudioProcessor& processor)
{
    return juce::jlimit (1, 16, processor.getProperties().getIntValue ("midi_channel_in") + 1);
}

void sendMidi (PluginAudioProcessor& processor, const juce::MidiMessage& message)
{
    sendMessage (processor, message);
}

void sendNrpn (PluginAudioProcessor& processor, int msb, int lsb, float value)
{
    selectAndSend (processor, msb, lsb, value);
}

int currentProgram (PluginAudioProcessor& processor)
{
    return programOf (processor);
}

void setCurrentProgram (PluginAudioProcessor& processor, int slot)
{
    setProgramOf (processor, slot);
}

void setPitchWheelPosition (PluginAudioProcessor& processor, int position)
{
    setPitchWheelOf (processor, position);
}

int pitchWheelPosition (PluginAudioProcessor& processor)
{
    return pitchWheelOf (processor);
}

void chooseHardwareSlot (PluginAudioProcessor& processor, int slot)
{
    chooseSlot (processor, slot);
}
}
