#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Brackets streams of parameter moves in host gestures. (First form: the gestures follow.) */
class AutomationTimers : public juce::MultiTimer
{
public:
    explicit AutomationTimers (juce::AudioProcessor& p) : processor (p) {}
    void startAutomation (int) {}
    void timerCallback (int) override {}

private:
    juce::AudioProcessor& processor;
};

/** Marks parameters the instrument just changed, so a host's echo of them is not sent back.
    (First form: the marks follow.) */
class AbletonVSTAutomationLoopFixer : public juce::MultiTimer
{
public:
    explicit AbletonVSTAutomationLoopFixer (juce::AudioProcessor& p) : processor (p) {}
    void flagHasJustBeenChanged (int) {}
    void timerCallback (int) override {}

private:
    juce::AudioProcessor& processor;
};
