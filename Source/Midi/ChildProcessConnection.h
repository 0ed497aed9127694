#pragma once

#include "FramedPipe.h"
#include <juce_data_structures/juce_data_structures.h>
#include <functional>

/** The child-process connection between an editor (the coordinator, which creates the pipe) and
    its child handler (the worker, which joins it), in the form of JUCE's ChildProcessCoordinator
    and ChildProcessWorker: the start, ping and kill messages and the application payloads in
    frames with the magic 0x712BAF04.

    Both ends ping about every second; every frame received rewinds a countdown, and a countdown
    that runs out or a ping that cannot be sent means the connection is lost, as does a broken
    pipe and, at the worker's end, the kill message. */
class ChildProcessConnection : private FramedPipe::Listener, private juce::Thread
{
public:
    /** Every call comes on the connection's own threads (reader or ping), never the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Worker: the coordinator's start message arrived. */
        virtual void connectionStarted() {}
        virtual void messageReceived (const juce::MemoryBlock& payload) = 0;
        /** Called at most once, and never once close() has begun. */
        virtual void connectionLost() = 0;
    };

    static constexpr int defaultTimeoutMs = 8000;
    /** The command-line argument that carries the pipe's path: "--" + identifier + ":" + path. */
    static juce::String commandLineArgument (const juce::String& identifier, const juce::String& pipePath);
    /** The pipe's path in such an argument, or empty when the text does not start with it. */
    static juce::String pipePathFromCommandLine (const juce::String& argument, const juce::String& identifier);

    ChildProcessConnection (Listener& listener, int timeoutMs = defaultTimeoutMs, int pingIntervalMs = 1000);
    ~ChildProcessConnection() override;

    /** Coordinator: creates the pipe; then startWorker once the worker's process runs. */
    bool create (const juce::String& pipePath);
    /** Coordinator: sends the start message as soon as the worker has joined, within the time-out;
        gives up early once workerAlive says the worker is gone. Starts the pings on success. */
    bool startWorker (const std::function<bool()>& workerAlive);

    /** Worker: joins the coordinator's pipe and starts pinging. */
    bool connect (const juce::String& pipePath);

    bool send (const juce::MemoryBlock& payload);
    bool send (const juce::ValueTree& tree);

    /** Coordinator: the start message once more, which the worker answers as it answered the
        first; whether it was written. */
    bool sendStart();

    /** Coordinator: tells the worker to end (the kill message), once; whether it was written. */
    bool sendKill();

    /** Ends the connection; the coordinator tells the worker first with the kill message, unless
        sendKill did. */
    void close();

    bool isOpen() const { return pipe.isOpen() && ! lost; }

private:
    void frameReceived (const juce::MemoryBlock& payload) override;
    void connectionBroken (const juce::String& why) override;
    void run() override;
    void reportLost();

    Listener& listener;
    const int timeoutMs, pingIntervalMs;
    FramedPipe pipe;
    bool isCoordinator = false;
    std::atomic<int> countdown { 0 };
    std::atomic<bool> lost { false }, closing { false }, killSent { false };
};
