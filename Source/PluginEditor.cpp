#include "PluginEditor.h"
#include "PluginProcessor.h"

PluginAudioProcessorEditor::PluginAudioProcessorEditor (PluginAudioProcessor& p) : filter (&p)
{
    // Last of construction: the editor of the active instance keeps it active from now on;
    // any other instance's editor opens as "already running".
    if (filter->instanceIsActive)
        filter->presetRestoredFromState = true;
    else
        setUiActive (false);
}

PluginAudioProcessorEditor::~PluginAudioProcessorEditor()
{
    if (filter->editor == this)
        filter->editor = nullptr;
}

void PluginAudioProcessorEditor::setUiActive (bool active)
{
    if (! active)
        filter->enterInactiveState();
}

void PluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1b1b1d));
    g.setColour (juce::Colour (0xffe1b251));
    g.setFont (28.0f);
    g.drawText ("Kolt 9 Editor", getLocalBounds(), juce::Justification::centred);
}
