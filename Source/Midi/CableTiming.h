#pragma once

#include <juce_core/juce_core.h>
#include <condition_variable>
#include <memory>
#include <mutex>

/** The pace of a MIDI cable: 31,250 baud, ten bits a byte. */
namespace Cable
{
    constexpr int bytesPerSecond = 3125;
    constexpr juce::int64 microsecondsPerByte = 1000000 / bytesPerSecond;   // 320, exactly
    /** A SysEx longer than this leaves in pieces of this size. */
    constexpr int pieceBytes = 125;
    /** The most that is handed to the system and not yet carried. The system keeps a few
        kilobytes for each cable and drops what does not fit, and a port that closes waits until
        the cable has carried what it holds: kept this small, no burst fills it and a close
        takes less than a tenth of a second. */
    constexpr int mostBytesOnTheWay = 256;

    constexpr juce::int64 timeOnTheWire (juce::int64 bytes) { return bytes * microsecondsPerByte; }
}

/** The time that messages to a cable are paced by. The real one is the system's steady clock; tests
    put one in its place that they move themselves. Any thread. */
class PacingClock
{
public:
    virtual ~PacingClock() = default;
    virtual juce::int64 microsecondsNow() = 0;
    /** Waits, holding `lock` as a condition variable does, until that time or until `wake` is
        notified; the caller looks again at what it waits for either way. */
    virtual void waitUntil (std::unique_lock<std::mutex>& lock, std::condition_variable& wake, juce::int64 microseconds) = 0;

    static std::shared_ptr<PacingClock> steady();
};

/** What has been handed to a cable and not yet carried: the cable carries it a byte at a
    time, at its pace, from when it was handed over. */
class CableLoad
{
public:
    /** The earliest time at which that many more bytes keep what is on the way within
        Cable::mostBytesOnTheWay; for a message longer than that, when the cable is free. */
    juce::int64 timeWithRoomFor (int bytes) const;
    /** Those bytes were handed over at that time. */
    void handedOver (int bytes, juce::int64 microseconds);
    /** When the cable will have carried everything handed over. */
    juce::int64 freeAt() const { return busyUntil; }
    /** That much of what was handed over will not be carried after all (the rest of a cut
        message). */
    void takeBack (juce::int64 microseconds) { busyUntil -= juce::jmax ((juce::int64) 0, microseconds); }

private:
    juce::int64 busyUntil = 0;
};

/** How long the long messages handed to the instrument's output take on the cable, one after
    the other: a restore reads its bank back only once the bank has had its time, and a bank
    whose output closes before then did not reach the instrument whole. Any thread. */
class CableSchedule
{
public:
    explicit CableSchedule (std::shared_ptr<PacingClock> clock);

    /** A long message of that size was handed to the output now. */
    void longMessageSent (int bytes);
    /** Whether a long message may still be on its way. */
    bool isBusy() const;
    /** Forgets the messages on their way; whether there was one. */
    bool cut();

private:
    std::shared_ptr<PacingClock> clock;
    mutable std::mutex lock;
    juce::int64 busyUntil = 0;
};
