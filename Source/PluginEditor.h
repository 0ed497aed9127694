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

    PluginAudioProcessor* filter;
};
