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

/** Time that moves only when the test moves it: advance() moves it, and allow() lets waits
    for times up to that much further pass at once, the clock moving to each as it ends (a bank
    goes out in no time, at the cable's pace by this clock). A wait beyond what was allowed looks
    again every millisecond. */
class ManualClock final : public PacingClock
{
public:
    void advance (juce::int64 microseconds)
    {
        now += microseconds;
        raiseAllowed (now.load());
    }
    void advanceSeconds (double seconds) { advance (std::llround (seconds * 1.0e6)); }
    void allow (juce::int64 microseconds) { raiseAllowed (juce::jmax (allowed.load(), now.load()) + microseconds); }
    void allowSeconds (double seconds) { allow (std::llround (seconds * 1.0e6)); }

    /** The time up to which waits pass at once. */
    juce::int64 allowedUntil() const { return juce::jmax (allowed.load(), now.load()); }

    juce::int64 microsecondsNow() override { return now.load(); }
    void waitUntil (std::unique_lock<std::mutex>& lock, std::condition_variable& wake, juce::int64 microseconds) override
    {
        if (microseconds <= allowed.load())
        {
            juce::int64 was = now.load();
            while (was < microseconds && ! now.compare_exchange_weak (was, microseconds)) {}
            return;
        }
        if (now.load() < microseconds)
            wake.wait_for (lock, std::chrono::milliseconds (1));
    }

private:
    void raiseAllowed (juce::int64 time)
    {
        juce::int64 was = allowed.load();
        while (was < time && ! allowed.compare_exchange_weak (was, time)) {}
    }

    std::atomic<juce::int64> now { 1000000 }, allowed { 1000000 };
};

/** The steady clock, run faster: a bank takes seconds, not a minute. Processes that run one at
    the same speed share its time. */
class FasterClock final : public PacingClock
{
public:
    explicit FasterClock (int s) : speed (s < 1 ? 1 : s) {}

    juce::int64 microsecondsNow() override { return steady->microsecondsNow() * speed; }

    void waitUntil (std::unique_lock<std::mutex>& lock, std::condition_variable& wake, juce::int64 microseconds) override
    {
        steady->waitUntil (lock, wake, microseconds / speed + 1);
    }

private:
    const juce::int64 speed;
    const std::shared_ptr<PacingClock> steady = PacingClock::steady();
};
