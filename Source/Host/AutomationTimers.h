#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>

/** Brackets a stream of moves of one parameter in one host gesture: the first move begins it,
    and it ends 750 ms after the last move, or at once when another parameter starts moving, so
    at most one gesture is open at a time. Message thread only (its timers run there). */
class AutomationTimers : public juce::MultiTimer
{
public:
    static constexpr int numMarks = 200;
    static constexpr int gestureMilliseconds = 750;

    explicit AutomationTimers (juce::AudioProcessor& processor);
    /** Stops every timer and forgets the marks; no gesture end is reported then. */
    ~AutomationTimers() override;

    void startAutomation (int id);
    void timerCallback (int id) override;

    bool isOpen (int id) const { return juce::isPositiveAndBelow (id, numMarks) && open[(size_t) id]; }

private:
    void endGesture (int id);

    juce::AudioProcessor& processor;
    std::array<bool, numMarks> open {};
    std::array<double, numMarks> lastMove {};
    int lastBegun = -1;
};

/** Marks the parameters that the instrument just changed, for 333 ms after the last change, so
    that Ableton Live's echo of the change is not sent back to the instrument. Marking and its
    timers run on the message thread; the marks can be read on any thread. */
class AbletonVSTAutomationLoopFixer : public juce::MultiTimer
{
public:
    static constexpr int numMarks = 200;
    static constexpr int markMilliseconds = 333;

    explicit AbletonVSTAutomationLoopFixer (juce::AudioProcessor& processor);
    ~AbletonVSTAutomationLoopFixer() override;

    void flagHasJustBeenChanged (int id);
    bool hasJustBeenChanged (int id) const;
    void timerCallback (int id) override;

private:
    juce::AudioProcessor& processor;
    std::array<std::atomic<bool>, numMarks> justChanged {};
    std::array<double, numMarks> lastChange {};
};
