#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include "CableTiming.h"
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

/** The way out to the instrument's output: messages leave in the order they were sent, and no
    caller waits for another caller's message on the wire. While the output is free a short
    message goes out at once, on the caller's thread. A long one, and every message sent while
    another is going out, leave in turn from the queue's own thread.

    A long SysEx (a whole bank holds a cable for about a minute) goes to a MIDI cable in pieces
    at the cable's pace: nothing sent after it overtakes its pieces, and it can be cut between
    two of them. Any thread. */
class OutgoingQueue
{
public:
    /** Longer than any one preset or settings dump, but not a bank: a third of a second on a cable. */
    static constexpr int longMessageBytes = 1024;
    static bool isLong (const juce::MidiMessage& message) { return message.getRawDataSize() > longMessageBytes; }

    /** Where the messages go; called by one thread at a time. */
    class Output
    {
    public:
        virtual ~Output() = default;
        virtual void sendMessage (const juce::MidiMessage& message) = 0;
        /** Whether a long SysEx goes out now in paced pieces (a MIDI cable), or whole. */
        virtual bool takesSysexInPieces() = 0;
        /** One piece of a SysEx: the first starts with F0, the last ends with F7. False when it
            was not written; the output then ended the message itself if it had begun. */
        virtual bool sendSysexPiece (const juce::uint8* data, int size) = 0;
    };

    OutgoingQueue (Output& output, std::shared_ptr<PacingClock> clock = PacingClock::steady());
    ~OutgoingQueue();

    void send (const juce::MidiMessage& message);

    /** Stops the long message going out between two pieces, ending its SysEx with F7, and drops
        the long messages still waiting. Returns at once. */
    void cutLongMessages();

    /** Cuts the long messages, lets every short one sent so far go out, waiting for it, and
        stops the queue's thread; messages sent afterwards are dropped. Not from the output itself. */
    void finish();

private:
    void run();
    void sendInPieces (const juce::MidiMessage& message, std::unique_lock<std::mutex>& guard);
    void dropWaitingLongMessages();

    Output& output;
    const std::shared_ptr<PacingClock> clock;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<juce::MidiMessage> waiting;
    bool sending = false, finishing = false, finished = false;
    bool cutting = false;   // the long message going out stops at its next piece
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (OutgoingQueue)
};
