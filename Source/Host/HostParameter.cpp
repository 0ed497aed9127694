/*
 * Presents one row of the parameter table in the host's 0..1 range. Reads, defaults and texts come
 * from the processor's parameters manager by id, while writes go to the processor; no value is
 * kept here.
 */
#include "HostParameter.h"
#include "PluginProcessor.h"

HostParameter::HostParameter (PluginAudioProcessor& owner, int parameterId, const juce::String& parameterName, const juce::String& description)
    : juce::AudioProcessorParameterWithID (juce::ParameterID { parameterName, 1 }, description),
      processor (owner), id (parameterId)
{
}

float HostParameter::getValue() const
{
    // A row whose minimum is above 0 reads below 0 until a value is stored; hosts see only 0..1.
    return juce::jlimit (0.0f, 1.0f, processor.getParametersManager().getHostValue (id));
}

void HostParameter::setValue (float newValue)
{
    processor.setParameter (id, newValue);
}

float HostParameter::getDefaultValue() const
{
    auto& table = processor.getParametersManager();
    // The table's default is in the row's own units, so it is converted before it is clamped.
    return juce::jlimit (0.0f, 1.0f, table.convertTo01 (id, table.getDefaultValue (id)));
}

juce::String HostParameter::getText (float normalisedValue, int maximumStringLength) const
{
    return processor.getParametersManager().getTextForHostValue (id, normalisedValue).substring (0, maximumStringLength);
}

float HostParameter::getValueForText (const juce::String& text) const
{
    auto& table = processor.getParametersManager();
    // Text without a leading number reads as 0 in the row's units, and is then converted and
    // clamped like any other value.
    return juce::jlimit (0.0f, 1.0f, table.convertTo01 (id, text.getFloatValue()));
}
