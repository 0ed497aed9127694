#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginAudioProcessor;

/** The setup page: the instrument's global settings and the MIDI ports. (First form: what the
    editor drives; the settings controls follow.) */
class PanelSetup : public juce::Component
{
public:
    explicit PanelSetup (PluginAudioProcessor* processor);

    void paint (juce::Graphics& g) override;
    void resized() override;

    void recallSettingsFromPrefs() {}
    /** Refills the three port choices from the processor's device lists. Each keeps the text it
        showed; one that names no listed device is drawn in red, and a missing instrument input
        shows "Disconnected". */
    void fillMidiPortCombos();

    PluginAudioProcessor* processor;
    bool isDragging = false;
    bool lookApplied = false;
    juce::ComboBox midiInputCombo { "Midiinputs" };
    juce::ComboBox keyboardInputCombo { "KbControllerInputs" };
    juce::ComboBox midiOutputCombo { "Midioutputs" };
    juce::Label disconnected_l { "disconnected_l", "Disconnected" };

private:
    juce::Image backgroundImage;
};
