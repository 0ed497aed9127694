#pragma once

#include <juce_events/juce_events.h>
#include "HandlerPorts.h"
#include "Midi/FramedPipe.h"
#include "Midi/PipeServerMessages.h"

/** The pipe-server handler: makes the pipe its editor named, opens the ports the editor asks
    for, relays MIDI both ways, answers each "init" with the keep-alive once its cable has
    carried what came before it, and quits on "quit", when its look for the editor every few
    seconds (an empty frame) finds none, when an answer cannot be written, or ten seconds after
    its pipe broke. Frames are handled on the message thread, one at a time. */
class PipeServerHandler : private FramedPipe::Listener,
                          private HandlerPorts::Relay,
                          private juce::MultiTimer
{
public:
    struct Timings
    {
        int keepAliveMs = 4000;
        int quitAfterBrokenPipeMs = 10000;
        int sendTimeoutMs = 50;
        int retryBudgetMs = HandlerPorts::defaultRetryBudgetMs;
        std::shared_ptr<PacingClock> clock = PacingClock::steady();   // the output's pace
    };

    PipeServerHandler (MidiBackend& backend, std::function<void()> onQuit, Timings timings);
    PipeServerHandler (MidiBackend& backend, std::function<void()> onQuit) : PipeServerHandler (backend, std::move (onQuit), Timings {}) {}
    PipeServerHandler (MidiBackend& backend, std::function<void()> onQuit, std::shared_ptr<PacingClock> clock)
        : PipeServerHandler (backend, std::move (onQuit), Timings { .clock = std::move (clock) }) {}
    ~PipeServerHandler() override;

    /** Makes the pipe, which must lie in a folder only this user can enter, and starts the
        keep-alive; false (and nothing started) for any other path. A pipe that cannot be made is
        only noticed by the first keep-alive. Message thread. */
    bool start (const juce::String& pipePath);

    /** One payload from the editor (message thread). */
    void messageReceived (const juce::MemoryBlock& payload);

    /** The system asks the program to end. */
    void systemRequestedQuit();

private:
    enum TimerIds { quitAfterBrokenPipe = 1, keepAlive = 2 };

    void frameReceived (const juce::MemoryBlock& payload) override;
    void connectionBroken (const juce::String& why) override;
    void relayMessage (const juce::MidiMessage& message) override;
    void relayPartialSysex (int numBytesSoFar) override;
    void timerCallback (int timerId) override;
    /** Answers a request, or ends the connection when the answer cannot be written. */
    void reply (PipeServerMessages::Reply answer);
    /** The keep-alive, once the cable has carried what the editor sent before. */
    void answerOnceCarried();
    bool sendText (const juce::String& text);

    const Timings timings;
    std::function<void()> quitProgram;
    FramedPipe pipe;
    HandlerPorts ports;
    bool leaving = false;   // an answer could not be written: nothing more is done for the editor
    // Frames posted to the message thread find the handler gone once this is.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
