/*
 * Works out how long a cable stays busy by keeping one moment, busyUntil, and pushing it on by the
 * wire time of the bytes handed over. CableLoad is given its times by the caller and takes no
 * lock, while CableSchedule reads its clock and guards its state with a mutex.
 */
#include "CableTiming.h"
#include <chrono>

namespace
{
    class SteadyClock final : public PacingClock
    {
    public:
        juce::int64 microsecondsNow() override
        {
            return std::chrono::duration_cast<std::chrono::microseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
        }

        void waitUntil (std::unique_lock<std::mutex>& lock, std::condition_variable& wake, juce::int64 microseconds) override
        {
            wake.wait_until (lock, std::chrono::steady_clock::time_point (std::chrono::microseconds (microseconds)));
        }
    };
}

std::shared_ptr<PacingClock> PacingClock::steady()
{
    static const auto clock = std::make_shared<SteadyClock>();
    return clock;
}

//==============================================================================
juce::int64 CableLoad::timeWithRoomFor (int bytes) const
{
    if (bytes > Cable::mostBytesOnTheWay)
        return busyUntil;
    // For 125 bytes, 131 others may still be waiting, which take 41,920 microseconds, so there is
    // room that long before the cable is free.
    return busyUntil - Cable::timeOnTheWire (Cable::mostBytesOnTheWay - bytes);
}

void CableLoad::handedOver (int bytes, juce::int64 microseconds)
{
    // An idle cable starts at the handover time; a busy one queues the bytes behind what it still
    // carries.
    busyUntil = juce::jmax (busyUntil, microseconds) + Cable::timeOnTheWire (bytes);
}

//==============================================================================
CableSchedule::CableSchedule (std::shared_ptr<PacingClock> c) : clock (std::move (c))
{
}

void CableSchedule::longMessageSent (int bytes)
{
    const auto now = clock->microsecondsNow();
    std::scoped_lock guard (lock);
    busyUntil = juce::jmax (busyUntil, now) + Cable::timeOnTheWire (bytes);
}

bool CableSchedule::isBusy() const
{
    const auto now = clock->microsecondsNow();
    std::scoped_lock guard (lock);
    return now < busyUntil;
}

bool CableSchedule::cut()
{
    const auto now = clock->microsecondsNow();
    std::scoped_lock guard (lock);
    // Read before the reset, which would otherwise make the answer false.
    const auto wasBusy = now < busyUntil;
    busyUntil = 0;
    return wasBusy;
}
