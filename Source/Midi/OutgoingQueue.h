#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include "CableTiming.h"
#include "SoundingNotes.h"
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

/** The way out to the instrument's output: messages leave in the order they were sent, no
    faster than a MIDI cable carries them, and no caller waits for another caller's message on
    the wire. A short message goes out at once, on the caller's thread, while the output is free
    and the cable has room for it; everything else leaves in turn from the queue's own thread.

    On a cable what has been handed over and not yet carried stays within a few hundred bytes
    (Cable::mostBytesOnTheWay), and a SysEx longer than a piece goes in pieces, so that nothing
    sent after it overtakes it and a bank can be cut between two of them. To a MIDI port handler
    messages leave at the pace of the handler's cable as well, a long SysEx whole: what waits,
    waits here. That cable also carries what the handler plays of its own (a keyboard
    controller), and only the handler knows when it carried what: a tracked message counts as
    carried once the handler has shown so (sendForReceipt). A message that only
    sets the instrument's current state replaces an older one of its kind still waiting (see
    StateMessages); every other message keeps its place, but for the cancel of EndingMessages.
    A send costs the same however many messages wait. Any thread. */
class OutgoingQueue
{
public:
    /** Longer than any one preset or settings dump: a bank, which holds a cable for a minute. It
        is what a cut stops. */
    static constexpr int longMessageBytes = 1024;
    static bool isLong (const juce::MidiMessage& message) { return message.getRawDataSize() > longMessageBytes; }

    /** What became of one message; any thread may look. */
    class Delivery
    {
    public:
        enum class State
        {
            waiting,
            /** Behind a MIDI port handler: handed on whole, for the handler's cable to carry.
                Told in passing: one of the two below follows. */
            handedOn,
            /** Its last byte has been handed to the cable (followed Until::carried: the cable
                has carried it; behind a MIDI port handler: the handler has shown that its cable
                carried it). */
            onTheCable,
            /** Dropped: no output took it, it was cut, or a newer state replaced it; behind a
                MIDI port handler, also one that the handler could not show carried (it stopped,
                went, or let go of its output first). */
            notSent
        };

        /** When a message on a cable of this process counts as on it: once its last byte is
            handed to the cable, or only once the cable has carried that byte too (what a MIDI
            port handler tells its editor). */
        enum class Until
        {
            handedToTheCable,
            carried
        };

        /** whenDone is told of each state it takes (handedOn, then the last), on whichever
            thread settles the message (the queue's may hold its lock then): it should only hand
            the news on. */
        explicit Delivery (std::function<void (State)> whenDone = {}, Until u = Until::handedToTheCable)
            : until (u), done (std::move (whenDone)) {}

        State getState() const { return state.load(); }
        bool isDone() const { return getState() == State::onTheCable || getState() == State::notSent; }
        /** Settles a message that never reached the queue. */
        void notSent() { settle (State::notSent); }

    private:
        friend class OutgoingQueue;
        /** A state taken once: handedOn only while waiting, the last two from either. */
        void settle (State s)
        {
            for (auto was = state.load(); was == State::waiting || (was == State::handedOn && s != State::handedOn);)
                if (state.compare_exchange_weak (was, s))
                {
                    if (done != nullptr)
                        done (s);
                    return;
                }
        }

        std::atomic<State> state { State::waiting };
        const Until until;
        const std::function<void (State)> done;
    };

    /** Where the messages go; called by one thread at a time. */
    class Output
    {
    public:
        virtual ~Output() = default;
        /** False when no output took it. */
        virtual bool sendMessage (const juce::MidiMessage& message) = 0;
        /** Whether the output is a MIDI cable of this process, so that messages leave at its
            pace here. Any other output gets them as they come, and the queue only follows the
            time they take, unless it feeds a handler's cable. */
        virtual bool isCable() = 0;
        /** Whether the output hands everything to a MIDI port handler that plays it on a cable
            of its own, paced by these rules: messages then leave here at that cable's pace,
            long ones whole, and a tracked one counts as carried once the handler has shown
            that its cable carried it (sendForReceipt). */
        virtual bool feedsAHandlersCable() { return false; }
        /** Told once whether a handler's cable carried a message: true when the handler has
            shown it did, false when that can no longer be shown. Any thread. */
        using Receipt = std::function<void (bool carried)>;
        /** Behind a MIDI port handler: sends the message as sendMessage does, and asks the
            handler to show once its cable has carried it. False when no output took it; the
            receipt is then never told. */
        virtual bool sendForReceipt (const juce::MidiMessage& message, Receipt receipt)
        {
            juce::ignoreUnused (message, receipt);
            return false;
        }
        /** Whether a long SysEx goes out now in pieces, or whole. */
        virtual bool takesSysexInPieces() = 0;
        /** One piece of a SysEx: the first starts with F0, the last ends with F7. False when it
            was not written; the output then ended the message itself if it had begun. */
        virtual bool sendSysexPiece (const juce::uint8* data, int size) = 0;
        /** A message of the queue's own close (the cut of a bank, what silences the instrument,
            the last word): the output must not drop it for a backlog of other messages. */
        virtual bool sendEndingMessage (const juce::MidiMessage& message) { return sendMessage (message); }
    };

    OutgoingQueue (Output& output, std::shared_ptr<PacingClock> clock = PacingClock::steady());
    ~OutgoingQueue();

    /** Told, on the queue's thread, when a long message could not be written whole (it was not
        cut: the output refused a piece). Set it before the first message is sent. */
    std::function<void()> onLongMessageRefused;

    /** Queues the message; `delivery`, when given, follows what becomes of it. The cancel of a
        bank transfer cuts the long messages and goes ahead of everything that waits. */
    void send (const juce::MidiMessage& message, std::shared_ptr<Delivery> delivery = nullptr);

    /** Waits until every message sent so far has been handed to the output or dropped; false
        when that took longer than the time given. */
    bool waitUntilIdle (int timeoutMs);

    /** Stops the long message going out between two pieces, ending its SysEx with F7, and drops
        the long messages still waiting. Returns at once. */
    void cutLongMessages();

    /** Whether a long message handed to a handler may still be on the handler's cable. */
    bool hasLongMessageOnTheHandlersCable();
    /** The handler has been told to let go of its output, which cuts the long message on its
        cable: the rest of it no longer counts, nor does it hold up what was sent after it.
        Tell it once the request is on its way, so nothing sent after the cut reaches the
        handler before the request does. */
    void forgetLongMessageOnTheHandlersCable();

    /** The most that finish() takes: a host that unloads the editor is not held up by a long
        queue (a second of cable holds about a thousand notes). */
    static constexpr int finishWaitMs = 1000;
    /** The part of finish()'s time kept for its ending: what is on the way, a pedal up and All
        Notes Off on every channel, and the last word take about a tenth of a second. */
    static constexpr int endingReserveMs = 250;

    /** Closes the queue within the time given, as the cable's time allows; behind a MIDI port
        handler, as the handler's cable allows, so the handler gets no more than it can play in
        that time. The long messages are cut (a handler is sent the cancel that makes it cut the
        one on its cable). Of what waits, what sets the instrument's state (a sound, a sequence,
        each parameter's latest value, and the latest bank and program select of each channel)
        goes in any case; the rest goes in its order while the cable has time for it, less the
        reserve, and is dropped from the first message that does not fit. Then, for each channel
        that what went out left sounding, the pedal up and All Notes Off (SoundingNotes), and the
        last word after everything. Messages sent meanwhile follow the same rules; once the
        queue's thread has stopped, they are dropped. Not from the output itself. */
    void finish (int timeoutMs = finishWaitMs, std::optional<juce::MidiMessage> lastWord = {});

private:
    struct Waiting
    {
        juce::MidiMessage message;
        std::shared_ptr<Delivery> delivery;
        int state = -1;        // StateMessages::stateOf
        bool ending = false;   // a message of the close's own
    };
    using Place = std::list<Waiting>::iterator;

    void run();
    /** What the output is now, asked outside the lock: the output's own lock is never taken
        inside this one. */
    struct Kind
    {
        bool cable, pieces, handler;
        /** Whether what goes out leaves at a cable's pace, here or behind the handler. */
        bool paced() const { return cable || handler; }
        bool sendsInPieces (const juce::MidiMessage& m) const { return cable && pieces && m.isSysEx() && m.getRawDataSize() > Cable::pieceBytes; }
    };
    Kind kindOfOutput() { return { output.isCable(), output.takesSysexInPieces(), output.feedsAHandlersCable() }; }
    bool hasRoomNow (const juce::MidiMessage& message) const;
    void sendWhole (const Waiting& item, Kind kind, std::unique_lock<std::mutex>& guard);
    void sendInPieces (const Waiting& item, Kind kind, std::unique_lock<std::mutex>& guard);
    /** Called with the lock held, once the message has been handed to the output (or not). */
    void settle (const std::shared_ptr<Delivery>& delivery, bool sent, Kind kind);
    void settleFollowed();
    /** Waits until that time, or until the cable has carried a followed message on the way. */
    void waitSettling (std::unique_lock<std::mutex>& guard, juce::int64 due);
    /** What a handler's receipt for that message does to it. */
    static Output::Receipt receiptFor (std::shared_ptr<Delivery> delivery);
    void dropWaitingLongMessages();
    void forgetLongMessageLocked();
    void dropWaiting();
    /** The waiting list and its indexes, kept together: each of these costs the same however
        long the list is. */
    void append (Waiting item);
    void putFirst (Waiting item);
    Waiting takeFront();
    void eraseWaiting (Place place);
    void dropWaitingAt (Place place);

    /** What finish() lets go, reckoned in the cable's time from the moment it begins. */
    void planTheClose (juce::int64 windowMicroseconds);
    static bool keptAtClose (const juce::MidiMessage& message, int state, bool ending);
    /** Whether a message sent while the queue finishes still goes; it is counted in if so. */
    bool fitsTheClose (const juce::MidiMessage& message);
    bool takesCloseTime (int bytes);
    static void markDone (const std::shared_ptr<Delivery>& delivery, Delivery::State state);

    Output& output;
    const std::shared_ptr<PacingClock> clock;
    std::mutex lock;
    std::condition_variable changed;
    /** A list: what gives way is erased from the middle, and the framework's MidiMessage leaks
        the bytes of a long message that a move assignment (as a deque's erase makes) overwrites. */
    std::list<Waiting> waiting;
    /** The one message waiting for each state, and the long messages waiting, in order. */
    std::unordered_map<int, Place> statesWaiting;
    std::deque<Place> longWaiting;
    /** What the close has left of the cable's time, in bytes, once what it keeps in any case is
        counted; full once a message did not fit. */
    juce::int64 closeBytesLeft = 0;
    bool closeIsFull = false;
    CableLoad load;
    /** Handed to an output that paces itself and is no handler's, or to a cable that is to
        carry them (Until::carried): done once the cable has had their time, in that order. */
    struct Followed
    {
        juce::int64 carriedAt;
        std::shared_ptr<Delivery> delivery;
    };
    std::deque<Followed> followed;
    /** The long message last handed to a handler: when its cable began and will end it. Cut,
        it was not sent, whatever its receipt says then. */
    struct OnTheHandlersCable
    {
        juce::int64 startsAt = 0, endsAt = 0;
        std::shared_ptr<Delivery> delivery;
    };
    std::optional<OnTheHandlersCable> longOnTheHandlersCable;
    SoundingNotes sounding;
    std::atomic<bool> finishCalled { false };
    bool sending = false, finishing = false, finished = false;
    bool lastQueued = false;   // finish() has queued its ending: the thread ends once it is out
    bool cutting = false;   // the long message going out stops at its next piece
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (OutgoingQueue)
};
