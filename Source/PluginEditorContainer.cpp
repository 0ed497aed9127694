#include "PluginEditorContainer.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

PluginAudioProcessorEditorContainer::PluginAudioProcessorEditorContainer (PluginAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      editor (std::make_unique<PluginAudioProcessorEditor> (p))
{
    addAndMakeVisible (*editor);
    setSize (1440, 852);
}

PluginAudioProcessorEditorContainer::~PluginAudioProcessorEditorContainer() = default;

void PluginAudioProcessorEditorContainer::resized()
{
    editor->setBounds (getLocalBounds());
}
