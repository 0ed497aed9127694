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
    void fillMidiPortCombos() {}

    PluginAudioProcessor* processor;
    bool isDragging = false;
    bool lookApplied = false;
    juce::ComboBox midiInputCombo { "Midiinputs" };

private:
    juce::Image backgroundImage;
};
