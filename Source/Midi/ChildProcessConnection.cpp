#include "ChildProcessConnection.h"
#include "ChildProcessMessages.h"

juce::String ChildProcessConnection::commandLineArgument (const juce::String& identifier, const juce::String& pipePath)
{
    return "--" + identifier + ":" + pipePath;
}

juce::String ChildProcessConnection::pipePathFromCommandLine (const juce::String& argument, const juce::String& identifier)
{
    const auto prefix = "--" + identifier + ":";
    const auto text = argument.trim();
    return text.startsWith (prefix) ? text.substring (prefix.length()).trim() : juce::String();
}

ChildProcessConnection::ChildProcessConnection (Listener& l, int timeout, int pingInterval)
    : juce::Thread ("Kolt9 IPC ping"),
      listener (l),
      timeoutMs (timeout),
      pingIntervalMs (pingInterval),
      pipe (HandlerFrames::childProcessMagic, timeout, *this)
{
}

ChildProcessConnection::~ChildProcessConnection()
{
    close();
}

bool ChildProcessConnection::create (const juce::String& pipePath)
{
    isCoordinator = true;
    return pipe.create (pipePath);
}

bool ChildProcessConnection::startWorker (const std::function<bool()>& workerAlive)
{
    const auto start = ChildProcessMessages::controlMessage (ChildProcessMessages::startMessage);
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The write waits for the worker to open its end; short tries notice a worker that died.
    while (pipe.isOpen() && juce::Time::getMillisecondCounter() < deadline)
    {
        if (pipe.send (start.getData(), start.getSize(), 50))
        {
            countdown = timeoutMs / pingIntervalMs + 1;
            startThread();
            return true;
        }
        if (workerAlive != nullptr && ! workerAlive())
            return false;
    }
    return false;
}

bool ChildProcessConnection::connect (const juce::String& pipePath)
{
    isCoordinator = false;
    if (! pipe.connect (pipePath))
        return false;
    countdown = timeoutMs / pingIntervalMs + 1;
    startThread();
    return true;
}

bool ChildProcessConnection::send (const juce::MemoryBlock& payload)
{
    return ! lost && pipe.send (payload);
}

bool ChildProcessConnection::send (const juce::ValueTree& tree)
{
    return send (ChildProcessMessages::toPayload (tree));
}

void ChildProcessConnection::frameReceived (const juce::MemoryBlock& payload)
{
    countdown = timeoutMs / pingIntervalMs + 1;

    if (ChildProcessMessages::isControlMessage (payload, ChildProcessMessages::pingMessage))
        return;

    // The coordinator never receives the other two; at its end they are ordinary payloads.
    if (! isCoordinator)
    {
        if (ChildProcessMessages::isControlMessage (payload, ChildProcessMessages::killMessage))
            return reportLost();
        if (ChildProcessMessages::isControlMessage (payload, ChildProcessMessages::startMessage))
            return listener.connectionStarted();
    }

    listener.messageReceived (payload);
}

void ChildProcessConnection::connectionBroken (const juce::String&)
{
    reportLost();
}

void ChildProcessConnection::run()
{
    const auto ping = ChildProcessMessages::controlMessage (ChildProcessMessages::pingMessage);

    while (! threadShouldExit())
    {
        // The countdown runs whatever the pipe is doing, so a peer that has gone quiet is lost
        // in its time however much waits to be written to it. A ping never waits behind a write
        // under way (that frame tells the peer as much), and its own write waits no longer than
        // the countdown has left.
        const auto ticksLeft = --countdown;
        if (ticksLeft <= 0
            || pipe.sendUnlessBusy (ping.getData(), ping.getSize(), juce::jmin (timeoutMs, ticksLeft * pingIntervalMs))
                   == FramedPipe::SendResult::failed)
        {
            if (! threadShouldExit())
                reportLost();
            return;
        }
        wait (pingIntervalMs);
    }
}

void ChildProcessConnection::reportLost()
{
    if (closing || lost.exchange (true))
        return;
    listener.connectionLost();
}

bool ChildProcessConnection::sendStart()
{
    const auto start = ChildProcessMessages::controlMessage (ChildProcessMessages::startMessage);
    return isCoordinator && ! lost && pipe.send (start.getData(), start.getSize());
}

bool ChildProcessConnection::sendKill()
{
    if (! isCoordinator || killSent.exchange (true) || lost)
        return false;
    const auto kill = ChildProcessMessages::controlMessage (ChildProcessMessages::killMessage);
    return pipe.send (kill.getData(), kill.getSize(), 1000);
}

void ChildProcessConnection::close()
{
    if (closing.exchange (true))
        return;

    if (pipe.isOpen())
        sendKill();

    signalThreadShouldExit();
    notify();
    if (juce::Thread::getCurrentThreadId() != getThreadId())
        stopThread (-1);
    pipe.close();
}
