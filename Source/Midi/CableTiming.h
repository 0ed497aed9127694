#pragma once

#include <juce_core/juce_core.h>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

/** The pace of a MIDI cable: 31,250 baud, ten bits a byte. */
namespace Cable
{
    constexpr int bytesPerSecond = 3125;
    constexpr juce::int64 microsecondsPerByte = 1000000 / bytesPerSecond;   // 320, exactly
    /** A long SysEx leaves in pieces of this size: 25 of them fill a second of the cable exactly,
        so no second ever carries more than the cable does. */
    constexpr int pieceBytes = 125;

    constexpr juce::int64 timeOnTheWire (juce::int64 bytes) { return bytes * microsecondsPerByte; }
}

/** The time that long messages are paced by. The real one is the system's steady clock; tests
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

/** When the next piece of a long SysEx may leave: at the cable's pace counted from the first
    piece, and never more than a second's worth of the cable's bytes within any one second, even
    after a piece was late. */
class CablePace
{
public:
    explicit CablePace (juce::int64 startMicroseconds) : start (startMicroseconds) {}

    /** The earliest time for a piece of that size. */
    juce::int64 nextPieceTime (int bytes) const;
    void pieceSent (int bytes, juce::int64 microseconds);

private:
    struct Piece
    {
        juce::int64 time;
        int bytes;
    };

    const juce::int64 start;
    juce::int64 bytesSent = 0;
    std::deque<Piece> lastSecond;
    int bytesInLastSecond = 0;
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
