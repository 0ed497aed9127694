#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginAudioProcessor;

/** The editor inside the container window. */
class PluginAudioProcessorEditor : public juce::Component
{
public:
    explicit PluginAudioProcessorEditor (PluginAudioProcessor& processor);
    ~PluginAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

    /** With false, switches the editor to "already running": another instance drives the
        instrument. (For now only the processor's side: the "already running" window follows
        with the editor's pages.) */
    void setUiActive (bool active);

    PluginAudioProcessor* filter;
};
