#include "HostParameter.h"
#include "PluginProcessor.h"

HostParameter::HostParameter (PluginAudioProcessor& owner, int parameterId, const juce::String& parameterName, const juce::String& description)
    : juce::AudioProcessorParameterWithID (juce::ParameterID { parameterName, 1 }, description),
      processor (owner), id (parameterId)
{
}

float HostParameter::getValue() const
{
    return processor.getParametersManager().getHostValue (id);
}

void HostParameter::setValue (float newValue)
{
    processor.setParameter (id, newValue);
}

float HostParameter::getDefaultValue() const
{
    auto& table = processor.getParametersManager();
    return juce::jlimit (0.0f, 1.0f, table.convertTo01 (id, table.getDefaultValue (id)));
}

juce::String HostParameter::getText (float normalisedValue, int maximumStringLength) const
{
    return processor.getParametersManager().getTextForHostValue (id, normalisedValue).substring (0, maximumStringLength);
}

float HostParameter::getValueForText (const juce::String& text) const
{
    auto& table = processor.getParametersManager();
    return juce::jlimit (0.0f, 1.0f, table.convertTo01 (id, text.getFloatValue()));
}
