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

    constexpr juce::int64 oneSecond = 1000000;
}

std::shared_ptr<PacingClock> PacingClock::steady()
{
    static const auto clock = std::make_shared<SteadyClock>();
    return clock;
}

//==============================================================================
juce::int64 CablePace::nextPieceTime (int bytes) const
{
    auto time = start + Cable::timeOnTheWire (bytesSent);

    // After a late piece the schedule would let the pieces behind it catch up all at once: each
    // waits until the second before it leaves room for it.
    auto inWindow = bytesInLastSecond;
    for (auto& piece : lastSecond)
    {
        if (inWindow + bytes <= Cable::bytesPerSecond)
            break;
        time = juce::jmax (time, piece.time + oneSecond);
        inWindow -= piece.bytes;
    }
    return time;
}

void CablePace::pieceSent (int bytes, juce::int64 microseconds)
{
    bytesSent += bytes;
    lastSecond.push_back ({ microseconds, bytes });
    bytesInLastSecond += bytes;
    while (! lastSecond.empty() && lastSecond.front().time <= microseconds - oneSecond)
    {
        bytesInLastSecond -= lastSecond.front().bytes;
        lastSecond.pop_front();
    }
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
    const auto wasBusy = now < busyUntil;
    busyUntil = 0;
    return wasBusy;
}
