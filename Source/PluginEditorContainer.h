#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class PluginAudioProcessor;
class PluginAudioProcessorEditor;

/** The window the host opens on the processor; it holds the editor. */
class PluginAudioProcessorEditorContainer : public juce::AudioProcessorEditor
{
public:
    explicit PluginAudioProcessorEditorContainer (PluginAudioProcessor& processor);
    ~PluginAudioProcessorEditorContainer() override;

    PluginAudioProcessorEditor* getEditor() const { return editor.get(); }

    void resized() override;

private:
    std::unique_ptr<PluginAudioProcessorEditor> editor;
};
