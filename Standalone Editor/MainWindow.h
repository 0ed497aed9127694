#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "PluginProcessor.h"

/** The standalone editor's one window: it owns the processor and the editor, follows the
    editor's size (which changes when it folds) and comes back where it was last closed. */
class MainWindow : public juce::DocumentWindow,
                   private juce::Timer
{
public:
    /** The standalone's own processor; tests may hand in a simulated instrument. */
    explicit MainWindow (ProcessorEnvironment environment = defaultEnvironment());
    ~MainWindow() override;

    void resized() override;
    void closeButtonPressed() override;
    void minimiseButtonPressed() override {}
    void maximiseButtonPressed() override {}

    PluginAudioProcessor& getProcessor() { return processor; }
    juce::AudioProcessorEditor* getEditor() const { return editor.get(); }

    static ProcessorEnvironment defaultEnvironment();

    /** Where the window opens: the remembered position read as atoi reads it, kept to 50..1000,
        or centred when none is remembered, and pulled onto a display when that spot is on none. */
    static juce::Point<int> initialPosition (const juce::PropertiesFile& properties, juce::Point<int> size,
                                             juce::Rectangle<int> mainArea, const juce::Array<juce::Rectangle<int>>& displayAreas);

private:
    void timerCallback() override;

    PluginAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
