#pragma once

#include <juce_events/juce_events.h>
#include "Patience.h"
#include <functional>

/** The message loop, run by a test on the message thread while it waits for what it expects. */
namespace MessageLoop
{
    inline void pump (int milliseconds = 20)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Runs the loop in steps until the condition holds or the time-out passes; whether it held
        at the last look (a condition is not asked twice, see Patience::sleepUntil). */
    inline bool runUntil (const std::function<bool()>& condition, int timeoutMs = Patience::ms, int stepMs = 10)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            pump (stepMs);
        }
        return true;
    }
}
