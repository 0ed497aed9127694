#pragma once

#include "Midi/MidiPorts.h"
#include "Midi/OutgoingQueue.h"
#include <deque>
#include <set>
#include <vector>

/** The handler's ports: the instrument input (role 1), the keyboard controller's input (role 2)
    and the output that plays the editor's MIDI and the keyboard controller's.

    An open lets go of the port of its role first, so that port is closed even when the new one
    does not open, then tries once at once and again every 10 ms for about a second, for a device
    that is listed but busy. The keyboard controller's messages go straight to the output; every
    other message, and every input's partial-SysEx count, goes to the relay. Names are the
    editor's: the system's list as it stands, repeats made unique the same way.

    What the output plays leaves through a queue of its own, at the cable's pace, so a burst
    loses nothing on the cable and a bank paced out for a minute keeps no thread of the handler
    from serving its editor. The editor's goodbye is held back for the handler's close: the
    keyboard controller plays here without passing through the editor, so only the handler can
    silence what it left sounding, and that comes before the goodbye. */
class HandlerPorts : private MidiPortListener, private OutgoingQueue::Output
{
public:
    /** Where the inputs' messages go, on the MIDI input threads. */
    class Relay
    {
    public:
        virtual ~Relay() = default;
        virtual void relayMessage (const juce::MidiMessage& message) = 0;
        virtual void relayPartialSysex (int numBytesSoFar) = 0;
    };

    static constexpr int defaultRetryBudgetMs = 1000;

    HandlerPorts (MidiBackend& backend, Relay& relay, int retryBudgetMs = defaultRetryBudgetMs,
                  std::shared_ptr<PacingClock> clock = PacingClock::steady());
    ~HandlerPorts() override;

    /** Role 1 or 2; "None" in role 2 only closes the keyboard controller's input. Any other role
        fails and changes nothing. */
    bool openMidiInput (const juce::String& deviceName, int role);
    bool openMidiOutput (const juce::String& deviceName);
    /** Plays the editor's message after those before it; dropped while no output is open. Any
        thread. */
    void sendToOutput (const juce::MidiMessage& message);
    /** Tells `answer` once the output's cable has carried, to the last byte, every message that
        sendToOutput took before this call, with whatever the output played ahead of them (the
        keyboard controller's): at once when none of them is on its way. Never once finish() has
        begun: what it drops was not carried. On this thread or the output queue's, which may
        hold its lock then: `answer` should only hand the news on. */
    void whenCarried (std::function<void()> answer);
    void closeInstrumentInputAndOutput();
    /** Closes every port; a message an input hands on meanwhile still goes to the relay. */
    void closeAll();

    /** The most that finish() takes, as the editor's own close. The editor hands over no more
        than the cable carries in that time, so little waits here by then; it ends a handler
        that has not gone by its close's deadline. */
    static constexpr int finishMs = OutgoingQueue::finishWaitMs;
    /** Stops the keyboard controller's input and closes the output's queue as
        OutgoingQueue::finish does: what waits goes as the cable's time allows, what the output
        let through that still sounds is silenced, and the editor's goodbye goes last. Then
        closes every port. The handler's last act for its editor. */
    void finish (int timeoutMs = finishMs);

private:
    bool tryForAWhile (const std::function<bool()>& open) const;
    void midiPortMessage (MidiInputPort& source, const juce::MidiMessage& message) override;
    void midiPortPartialSysex (MidiInputPort& source, const juce::uint8* data, int numBytesSoFar, double timestamp) override;

    // OutgoingQueue::Output: the queue's way to the output port.
    bool sendMessage (const juce::MidiMessage& message) override
    {
        if (! ports.isOutputOpen())
            return false;
        ports.send (message);
        return true;
    }
    bool isCable() override { return ports.isCable(); }
    bool takesSysexInPieces() override { return ports.takesSysexInPieces(); }
    bool sendSysexPiece (const juce::uint8* data, int size) override { return ports.sendSysexPiece (data, size); }

    /** One of the editor's messages has been carried, or dropped. */
    void carried (juce::uint64 number);

    Relay& relay;
    const int retryBudgetMs;
    std::mutex goodbyeLock;
    std::optional<juce::MidiMessage> goodbye;
    MidiPorts ports;

    // The editor's messages on their way to the cable, by number, and the answers that wait for them.
    std::mutex carriedLock;
    juce::uint64 takenFromTheEditor = 0;
    std::set<juce::uint64> onTheirWay;
    std::deque<std::pair<juce::uint64, std::function<void()>>> answers;   // the last message each waits for
    bool answering = true;
    // Gone before the ports: the last message it plays still finds them.
    OutgoingQueue outgoing;
};
