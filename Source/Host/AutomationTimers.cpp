#include "AutomationTimers.h"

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
        if (lastBegun != -1)
            endGesture (lastBegun);

        if (auto* parameter = processor.getParameters()[id])
            parameter->beginChangeGesture();
        open[(size_t) id] = true;
        lastBegun = id;
    }

    startTimer (id, gestureMilliseconds);
}

void AutomationTimers::timerCallback (int id)
{
    endGesture (id);
}

void AutomationTimers::endGesture (int id)
{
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
    startTimer (id, markMilliseconds);
}

bool AbletonVSTAutomationLoopFixer::hasJustBeenChanged (int id) const
{
    return juce::isPositiveAndBelow (id, numMarks) && justChanged[(size_t) id].load();
}

void AbletonVSTAutomationLoopFixer::timerCallback (int id)
{
    if (juce::isPositiveAndBelow (id, numMarks))
        justChanged[(size_t) id] = false;
    stopTimer (id);
}
