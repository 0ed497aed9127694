#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginAudioProcessor;

/** The MIDI controller mapping page. (First form: what the editor drives; the rows follow.) */
class PanelMapping : public juce::Component
{
public:
    explicit PanelMapping (PluginAudioProcessor* processor);

    void paint (juce::Graphics& g) override;

    void recallSettingsFromPrefs() {}
    /** The first time only: the looks of the page's combo boxes. */
    void setComboboxesLook() { looksApplied = true; }

    PluginAudioProcessor* processor;
    bool looksApplied = false;
    /** Set when the instrument's controller mapping has arrived; the editor re-reads the page only then. */
    bool mappingReceived = true;

private:
    juce::Image backgroundImage;
};
