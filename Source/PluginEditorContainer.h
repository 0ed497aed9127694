#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <optional>

class PluginAudioProcessor;
class PluginAudioProcessorEditor;

/** The window the host opens on the processor. It holds the fixed-design editor inside the
    component "window" and lets the user resize it by its border at the design's aspect ratio,
    fold away everything below the main panel, and keep the host's window on top. Its size,
    position and fold state are remembered in the properties. */
class PluginAudioProcessorEditorContainer : public juce::AudioProcessorEditor,
                                            public juce::MultiTimer,
                                            public juce::Button::Listener
{
public:
    explicit PluginAudioProcessorEditorContainer (PluginAudioProcessor& processor);
    ~PluginAudioProcessorEditorContainer() override;

    PluginAudioProcessorEditor* getEditor() const { return editor.get(); }

    /** Folds (true) or unfolds the window. */
    void fold (bool shouldFold);
    bool isFolded() const { return folded; }

    juce::Component& getWindowComponent() { return *window; }
    juce::ComponentBoundsConstrainer& getConstrainer() { return *constrainer; }
    juce::ResizableBorderComponent& getResizableBorder() { return *resizableBorder; }
    juce::TextButton& getFoldButton() { return *foldButton; }

    /** What the fold button does; rightButton stands for the right mouse button held at the click. */
    void foldButtonClicked (bool rightButton);

    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button* clicked) override;

private:
    std::optional<juce::Rectangle<int>> monitorArea() const;
    void applyLimits (bool foldedState, int maximumWidth, int maximumHeight);
    void resizeLibrarianViews();

    std::unique_ptr<juce::ResizableBorderComponent> resizableBorder;
    std::unique_ptr<juce::ComponentBoundsConstrainer> constrainer;
    std::unique_ptr<PluginAudioProcessorEditor> editor;
    std::unique_ptr<juce::Component> window;
    PluginAudioProcessor* processor;
    bool folded = false;
    juce::Image frameBottomImage, frameBottomClosedImage, frameLeftImage, frameRightImage;
    /** The fold handle's hot spot. It keeps the button of its own click: by the time the click
        arrives (at mouse-up) the system no longer reports the button as held. */
    struct FoldButton : juce::TextButton
    {
        using juce::TextButton::clicked;
        void clicked (const juce::ModifierKeys& modifiers) override { rightButtonClick = modifiers.isRightButtonDown(); }
        bool rightButtonClick = false;
    };
    std::unique_ptr<FoldButton> foldButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessorEditorContainer)
};
