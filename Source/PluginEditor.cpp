#include "PluginEditor.h"
#include "PluginProcessor.h"

PluginAudioProcessorEditor::PluginAudioProcessorEditor (PluginAudioProcessor& p) : filter (&p)
{
}

PluginAudioProcessorEditor::~PluginAudioProcessorEditor()
{
    if (filter->editor == this)
        filter->editor = nullptr;
}

void PluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1b1b1d));
    g.setColour (juce::Colour (0xffe1b251));
    g.setFont (28.0f);
    g.drawText ("Kolt 9 Editor", getLocalBounds(), juce::Justification::centred);
}
