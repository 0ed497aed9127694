/*
 * Both classes here wait for a parameter to fall quiet, using one timer per parameter id. Each
 * change stores its time and restarts that id's timer. When the timer fires, the callback compares
 * the stored time with the clock, and either waits out the rest or closes the host gesture, or in
 * the second class clears the mark.
 */
#include "AutomationTimers.h"

namespace
{
    double now() { return juce::Time::getMillisecondCounterHiRes(); }

    /** JUCE's timers may fire a little early after a restart: how long is really left. */
    int remaining (double since, int duration)
    {
        // Rounding up keeps a fraction from counting as finished: with 749.6 of 750 ms gone, 0.4
        // becomes 1 and the timer is armed once more.
        return (int) std::ceil ((double) duration - (now() - since));
    }
}

AutomationTimers::AutomationTimers (juce::AudioProcessor& p) : processor (p)
{
}

AutomationTimers::~AutomationTimers()
{
    for (int id = 0; id < numMarks; ++id)
        stopTimer (id);
}

void AutomationTimers::startAutomation (int id)
{
    if (! juce::isPositiveAndBelow (id, numMarks))
        return;

    if (! open[(size_t) id])
    {
        // The old gesture has to end before the new one begins, because endGesture resets
        // lastBegun: with 5 open, a move of 7 ends 5, begins 7 and leaves lastBegun at 7.
        if (lastBegun != -1)
            endGesture (lastBegun);

        if (auto* parameter = processor.getParameters()[id])
            parameter->beginChangeGesture();
        open[(size_t) id] = true;
        lastBegun = id;
    }

    lastMove[(size_t) id] = now();
    startTimer (id, gestureMilliseconds);
}

void AutomationTimers::timerCallback (int id)
{
    if (juce::isPositiveAndBelow (id, numMarks))
        if (auto left = remaining (lastMove[(size_t) id], gestureMilliseconds); left > 0)
        {
            startTimer (id, left);
            return;
        }

    endGesture (id);
}

void AutomationTimers::endGesture (int id)
{
    // The open flag pairs each end with an earlier begin, so a second call for the same id reports
    // nothing.
    if (juce::isPositiveAndBelow (id, numMarks) && open[(size_t) id])
    {
        if (auto* parameter = processor.getParameters()[id])
            parameter->endChangeGesture();
        open[(size_t) id] = false;
    }
    lastBegun = -1;
    stopTimer (id);
}

//==============================================================================
AbletonVSTAutomationLoopFixer::AbletonVSTAutomationLoopFixer (juce::AudioProcessor& p) : processor (p)
{
    juce::ignoreUnused (processor);
}

AbletonVSTAutomationLoopFixer::~AbletonVSTAutomationLoopFixer()
{
    for (int id = 0; id < numMarks; ++id)
        stopTimer (id);
}

void AbletonVSTAutomationLoopFixer::flagHasJustBeenChanged (int id)
{
    if (! juce::isPositiveAndBelow (id, numMarks))
        return;
    justChanged[(size_t) id] = true;
    lastChange[(size_t) id] = now();
    startTimer (id, markMilliseconds);
}

bool AbletonVSTAutomationLoopFixer::hasJustBeenChanged (int id) const
{
    return juce::isPositiveAndBelow (id, numMarks) && justChanged[(size_t) id].load();
}

void AbletonVSTAutomationLoopFixer::timerCallback (int id)
{
    if (juce::isPositiveAndBelow (id, numMarks))
    {
        if (auto left = remaining (lastChange[(size_t) id], markMilliseconds); left > 0)
        {
            startTimer (id, left);
            return;
        }
        justChanged[(size_t) id] = false;
    }
    stopTimer (id);
}
