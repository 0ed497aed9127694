#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dark overlay over the whole editor that says the editor cannot reach the instrument
    ("Continue" hides it), or that another instance drives it (no button; it stays). */
class NoConnectionWindow : public juce::Component,
                           public juce::Button::Listener
{
public:
    static constexpr const char* defaultMessage =
        "The Editor cannot connect to the hardware. \nPlease connect your Zorv synth and set MIDI In and Out on Setup page.\n";
    static constexpr const char* alreadyRunningMessage = "Kolt 9 Editor is already running";

    /** Takes the bounds of the component it covers (the editor). */
    explicit NoConnectionWindow (juce::Component* coveredComponent);
    ~NoConnectionWindow() override;

    void setMessage (const juce::String& message);

    juce::Label& getLabel() { return *label; }
    juce::TextButton& getContinueButton() { return *button; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* clicked) override;

private:
    std::unique_ptr<juce::Label> label;
    juce::Font labelFont;
    std::unique_ptr<juce::TextButton> button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoConnectionWindow)
};
