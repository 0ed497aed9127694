#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class PluginAudioProcessor;

/** One row of the parameter table as the host sees it: index = ID, name = Description, and the
    row's Name as its stable identifier (LV2 and VST3 hosts key automation by it).
    Values go through the processor, so every road a change takes ends in setParameter. */
class HostParameter final : public juce::AudioProcessorParameterWithID
{
public:
    HostParameter (PluginAudioProcessor& owner, int id, const juce::String& parameterName, const juce::String& description);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override { return true; }

private:
    PluginAudioProcessor& processor;
    const int id;
};
