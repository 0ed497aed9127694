#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginAudioProcessor;

/** The dark overlay that shows the progress of a bank transfer of the librarian page, with
    "Cancel", which stops the instrument's transfer and the page's. The librarian page owns
    it and writes its label, progress and text directly. */
class ProgressWindow : public juce::Component,
                       public juce::Button::Listener
{
public:
    explicit ProgressWindow (PluginAudioProcessor* processor);
    ~ProgressWindow() override;

    PluginAudioProcessor* processor;
    std::unique_ptr<juce::ProgressBar> progressBar;
    double progress = 1.0;
    juce::String text;
    std::unique_ptr<juce::TextButton> cancelButton;
    std::unique_ptr<juce::Label> label;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* clicked) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressWindow)
};
