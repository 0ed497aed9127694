#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "Panels/PanelLayout.h"
#include <memory>
#include <optional>
#include <vector>

class PluginAudioProcessor;
class Kolt9PopValue;

/** The binding of the synth panels' controls to the parameters, shared by the main and the
    extended panel. A control is bound by its component name alone, which is its parameter's
    Name; everything here runs on the message thread. */
namespace SynthPanelBinding
{
    //============================================================================== the panels' children
    using Controls = std::vector<std::unique_ptr<juce::Component>>;

    /** Who hears a panel's controls; null for a kind of control that the panel does not follow. */
    struct Listeners
    {
        juce::Slider::Listener* sliders = nullptr;
        juce::Button::Listener* buttons = nullptr;
        juce::ComboBox::Listener* boxes = nullptr;
    };

    /** Makes and shows a panel's children from its layout table, in table order; the value
        bubble is kept apart from the controls, since it outlives them. */
    void makeChildren (juce::Component& panel, const PanelLayout::Panel& table, Listeners listeners,
                       Controls& controls, std::unique_ptr<Kolt9PopValue>& bubble);

    /** Places the children at their table fractions of the panel's size. */
    void placeChildren (juce::Component& panel, const PanelLayout::Panel& table, Controls& controls, Kolt9PopValue& bubble);

    /** The control of that component name, or null. */
    juce::Component* findChild (const Controls& controls, const juce::String& name);

    /** The last step of a panel's set-up: Alt-click returns each knob to its parameter's default,
        typed entry in the bubble reaches the panel, and the bubble starts hidden. */
    void finishSetUp (PluginAudioProcessor& processor, juce::Component& panel, Kolt9PopValue& bubble,
                      juce::Label::Listener& typedEntry);

    /** Deletes the controls in table order, then the bubble. */
    void deleteChildren (Controls& controls, std::unique_ptr<Kolt9PopValue>& bubble);

    //============================================================================== values
    /** The parameter a control stands for, or -1. */
    int parameterOf (PluginAudioProcessor& processor, const juce::Component& control);

    /** Opens (or keeps open) the parameter's host gesture, closed 750 ms after the last change. */
    void keepGestureOpen (PluginAudioProcessor& processor, int id);

    /** Sends one change, in the parameter's own units: through the host, and on to the instrument. */
    void send (PluginAudioProcessor& processor, int id, float value);

    /** A button's one change, inside its own gesture. */
    void sendInOwnGesture (PluginAudioProcessor& processor, int id, float value);

    /** Copies one parameter's normalised value into another (the rate and clock-division links).
        The copy goes through the host inside a gesture and on to the instrument, like any other
        change; a stepped target is rounded to one of its steps first, so the panel, the preset
        record and the instrument agree. */
    void copyLinked (PluginAudioProcessor& processor, int fromId, int toId);

    /** Typed entry: a double-click on a knob whose parameter is not stepped opens the bubble's
        editor beside it. Returns the parameter the typed text will go to, or -1 when nothing opened. */
    int openTypedEntry (PluginAudioProcessor& processor, juce::Component& panel, Kolt9PopValue& bubble);

    /** Typed entry committed: the leading number of the text, held to the parameter's range, is
        sent to the parameter (through the host, so automation and the host's display follow). */
    void applyTypedValue (PluginAudioProcessor& processor, int id, const juce::String& text);

    /** Escape closes typed entry without applying it. Returns true when the key was used. */
    bool handleEscape (const juce::KeyPress& key, Kolt9PopValue& bubble);

    /** The rotary style that the "KnobBehavior" property names, or none. */
    std::optional<juce::Slider::SliderStyle> knobStyle (PluginAudioProcessor& processor);

    /** Sets every direct child named after a parameter from the stored values, notifying nobody;
        the value bubble follows the knob it shows (a page without one passes null). */
    void refreshChildren (PluginAudioProcessor& processor, juce::Component& panel, Kolt9PopValue* bubble);
    inline void refreshChildren (PluginAudioProcessor& processor, juce::Component& panel, Kolt9PopValue& bubble)
    {
        refreshChildren (processor, panel, &bubble);
    }

    /** The MIDI channel (1..16) of the instrument's input, from "midi_channel_in". */
    int instrumentChannel (PluginAudioProcessor& processor);

    // The processor's outgoing messages and shared state that the panels use.
    void sendMidi (PluginAudioProcessor& processor, const juce::MidiMessage& message);
    /** NRPN MSB/LSB select, then the value as controllers 6 = 0 and 38 = value. */
    void sendNrpn (PluginAudioProcessor& processor, int msb, int lsb, float value);
    int currentProgram (PluginAudioProcessor& processor);
    void setCurrentProgram (PluginAudioProcessor& processor, int slot);
    void setPitchWheelPosition (PluginAudioProcessor& processor, int position);
    int pitchWheelPosition (PluginAudioProcessor& processor);
    /** Loads a slot of the hardware bank into the editor and selects it on the instrument. */
    void chooseHardwareSlot (PluginAudioProcessor& processor, int slot);
}
