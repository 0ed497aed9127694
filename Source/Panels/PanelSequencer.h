#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginAudioProcessor;

/** The step-sequencer page. (First form: what the editor drives; the step controls follow.) */
class PanelSequencer : public juce::Component
{
public:
    explicit PanelSequencer (PluginAudioProcessor* processor);

    void paint (juce::Graphics& g) override;

    /** Command 1 re-reads the sequence from the current preset; other commands do nothing. */
    void handleCommandMessage (int command) override;
    void updateSequencer() {}
    void updateParametersFromFilter() {}

    PluginAudioProcessor* processor;
    bool lookApplied = false;

private:
    juce::Image backgroundImage;
};
