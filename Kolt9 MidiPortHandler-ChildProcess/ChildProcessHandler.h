#pragma once

#include "HandlerPorts.h"
#include "Midi/ChildProcessConnection.h"

/** The child-process handler: joins the pipe its editor named on the command line, answers
    each of the editor's start messages with "SlaveConnected" once its cable has carried what
    came before it, opens the ports the editor asks for, relays
    MIDI both ways and quits when the connection is lost (the editor's kill message, a broken
    pipe, or no frame for about nine seconds) or an answer cannot be written. Requests are
    handled on the connection's thread. */
class ChildProcessHandler : private ChildProcessConnection::Listener, private HandlerPorts::Relay
{
public:
    static constexpr const char* identifier = "Kolt9EditorUID";

    ChildProcessHandler (MidiBackend& backend, std::function<void()> onQuit,
                         int retryBudgetMs = HandlerPorts::defaultRetryBudgetMs,
                         int timeoutMs = ChildProcessConnection::defaultTimeoutMs, int pingIntervalMs = 1000,
                         std::shared_ptr<PacingClock> clock = PacingClock::steady());
    ChildProcessHandler (MidiBackend& backend, std::function<void()> onQuit, std::shared_ptr<PacingClock> clock)
        : ChildProcessHandler (backend, std::move (onQuit), HandlerPorts::defaultRetryBudgetMs,
                               ChildProcessConnection::defaultTimeoutMs, 1000, std::move (clock)) {}
    ~ChildProcessHandler() override;

    /** The pipe named by the argument "--Kolt9EditorUID:" + path (the argument as the editor
        passed it, blanks and all), when it lies in a folder only this user can enter; empty
        otherwise. */
    static juce::String pipePathFrom (const juce::String& argument);

    /** Joins the editor's pipe; false when the argument names none or it cannot be joined. */
    bool start (const juce::String& argument);

    void systemRequestedQuit();

private:
    void connectionStarted() override;
    void messageReceived (const juce::MemoryBlock& payload) override;
    void connectionLost() override;
    /** Answers a request, or leaves when the answer cannot be written. */
    void reply (const juce::String& text);
    void relayMessage (const juce::MidiMessage& message) override;
    void relayPartialSysex (int numBytesSoFar) override;

    std::function<void()> quitProgram;
    std::atomic<bool> leaving { false };   // an answer could not be written: nothing more is done for the editor
    // Declared after the connection, so destroyed before it: a MIDI message that arrives
    // while the ports close still finds the connection it is relayed on.
    ChildProcessConnection connection;
    HandlerPorts ports;
    // Answers posted to the message thread find the handler gone once this is.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};

/** The child's rule of one at a time, for the current user only: an exclusive lock on a file in
    the user's private folder, held while the object lives. */
class SingleUserInstanceLock
{
public:
    explicit SingleUserInstanceLock (const juce::File& lockFile);
    ~SingleUserInstanceLock();
    bool isHeld() const { return descriptor >= 0; }

private:
    int descriptor = -1;
};
