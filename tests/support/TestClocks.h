#pragma once

#include "Midi/CableTiming.h"
#include <atomic>
#include <chrono>
#include <cmath>

/** Time that moves only when somebody waits for it: paced pieces go out at once, each with the
    time it would have had on a cable. */
class InstantClock final : public PacingClock
{
public:
    juce::int64 microsecondsNow() override { return now.load(); }
    void waitUntil (std::unique_lock<std::mutex>&, std::condition_variable&, juce::int64 microseconds) override
    {
        juce::int64 was = now.load();
        while (was < microseconds && ! now.compare_exchange_weak (was, microseconds)) {}
    }

private:
    std::atomic<juce::int64> now { 1000000 };
};

/** Time that moves only when the test moves it; a wait on it looks again every millisecond. */
class ManualClock final : public PacingClock
{
public:
    void advance (juce::int64 microseconds) { now += microseconds; }
    void advanceSeconds (double seconds) { advance (std::llround (seconds * 1.0e6)); }

    juce::int64 microsecondsNow() override { return now.load(); }
    void waitUntil (std::unique_lock<std::mutex>& lock, std::condition_variable& wake, juce::int64 microseconds) override
    {
        if (now.load() < microseconds)
            wake.wait_for (lock, std::chrono::milliseconds (1));
    }

private:
    std::atomic<juce::int64> now { 1000000 };
};
