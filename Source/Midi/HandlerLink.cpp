#include "HandlerLink.h"
#include "ChildProcessMessages.h"
#include "PipeServerMessages.h"
#include "Storage/PrivateFolder.h"
#include "Presets/Alerts.h"

namespace
{
    constexpr int pipeWriteTimeoutMs = 50;
    constexpr int connectWaitBudgetMs = 1000;   // counted in the 10 ms waits between tries
    constexpr int connectTimeLimitMs = 5000;    // and however long the tries themselves take
    constexpr int processEndWaitMs = 1000;

    int slotIndex (PortRoute::Input slot) { return slot == PortRoute::Input::instrument ? 0 : 1; }
    int roleOf (PortRoute::Input slot) { return slot == PortRoute::Input::instrument ? 1 : 2; }

    juce::String newPipePath()
    {
        const auto folder = PrivateFolder::forCurrentUser();
        if (folder == juce::File())
            return {};
        return folder.getChildFile ("p" + juce::String::toHexString (juce::Random().nextInt64())).getFullPathName();
    }
}

//==============================================================================
TransportMode HandlerLink::chooseMode (juce::PropertiesFile& properties, bool standalone, bool abletonLive)
{
    if (standalone)
        return TransportMode::directAccess;

    if (! properties.containsKey (propertyKey))
    {
        properties.setValue (propertyKey, "directAccess");
        properties.saveIfNeeded();
        return TransportMode::directAccess;
    }

    const auto value = properties.getValue (propertyKey);
    if (value == "pipeConnection")
        return TransportMode::pipeConnection;
    if (value == "childProcess")
        return abletonLive ? TransportMode::pipeConnection : TransportMode::childProcess;
    return TransportMode::directAccess;
}

bool HandlerLink::installPipeServer (const juce::File& dataFolder, const HandlerPrograms& programs)
{
    return ! programs.pipeServer.isEmpty() && HandlerFiles::install (HandlerFiles::pipeServerFile (dataFolder), programs.pipeServer);
}

HandlerLink::HandlerLink (Settings s, Owner& o)
    : juce::Thread ("Kolt9 handler watch"),
      settings (std::move (s)),
      owner (o),
      pipe (HandlerFrames::pipeServerMagic, pipeWriteTimeoutMs, *this),
      child (*this)
{
}

HandlerLink::~HandlerLink()
{
    ending = true;
    sendQuit();
    signalThreadShouldExit();
    notify();
    stopThread (-1);
    pipe.close();
    child.close();
    endProcess (true);
}

juce::File HandlerLink::getProgramFile() const
{
    return settings.mode == TransportMode::childProcess ? HandlerFiles::childProcessFile (settings.dataFolder)
                                                        : HandlerFiles::pipeServerFile (settings.dataFolder);
}

bool HandlerLink::start()
{
    if (settings.mode == TransportMode::directAccess)
        return false;

    connected = settings.mode == TransportMode::pipeConnection ? startPipeServer() : startChildProcess();
    if (connected)
        startThread();
    return connected;
}

bool HandlerLink::startPipeServer()
{
    const auto file = getProgramFile();
    pipePath = newPipePath();

    if (pipePath.isNotEmpty() && HandlerFiles::install (file, settings.programs.pipeServer))
        process = HandlerFiles::start (file, settings.programs.pipeServer, { pipePath });

    // The handler needs a moment to make its pipe: join it as soon as it is there, then prove
    // the connection with a message the handler ignores. A try to join waits a little for the
    // pipe by itself, so a slow start is not taken for a missing handler.
    const auto init = PipeServerMessages::textPayload (PipeServerMessages::initText);
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) connectTimeLimitMs;

    for (int waited = 0; process != nullptr; waited += 10)
    {
        if (! pipe.isOpen())
            pipe.connect (pipePath);
        if (pipe.isOpen() && pipe.send (init))
            return true;
        if (! process->isRunning() || waited >= connectWaitBudgetMs || juce::Time::getMillisecondCounter() > deadline)
            break;
        juce::Thread::sleep (10);
    }

    pipe.close();
    endProcess (false);
    if (settings.warnings)
        Alerts::showMessage (AlertIcon::warning, "Zorv Kolt 9 : Could not connect to Kolt 9 MidiPortHandler !",
                             "Please make sure that the file \n" + file.getFullPathName() + " is present on your computer."
                             "\n\nThis warning can be disabled in preferences, by clicking on the Zorv logo.");
    return false;
}

bool HandlerLink::startChildProcess()
{
    const auto file = getProgramFile();
    pipePath = newPipePath();

    if (pipePath.isEmpty() || ! HandlerFiles::install (file, settings.programs.childProcess) || ! child.create (pipePath))
        return false;

    process = HandlerFiles::start (file, settings.programs.childProcess,
                                   { ChildProcessConnection::commandLineArgument (childIdentifier, pipePath) });
    if (process != nullptr && child.startWorker ([this] { return process->isRunning(); }))
        return true;

    child.close();
    endProcess (false);
    return false;
}

void HandlerLink::sendQuit()
{
    if (! isConnected())
        return;

    if (settings.mode == TransportMode::pipeConnection)
        sendText (PipeServerMessages::quitText);
    else
        sendMessageToPipe (ChildProcessMessages::quit());
}

void HandlerLink::endProcess (bool letItTakeItsLeave)
{
    if (process == nullptr)
        return;

    // One handler per instance, and none left behind it: a handler that does not take its leave
    // in time, or that never answered, is ended here.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) (letItTakeItsLeave ? processEndWaitMs : 0);
    while (process->isRunning() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (5);
    if (process->isRunning())
        process->kill();
    process->waitForProcessToFinish (processEndWaitMs);
    process.reset();

    // A handler that was ended cannot tidy up its pipe.
    if (settings.mode == TransportMode::pipeConnection && pipePath.isNotEmpty())
    {
        juce::File (pipePath + "_in").deleteFile();
        juce::File (pipePath + "_out").deleteFile();
    }
}

void HandlerLink::run()
{
    while (! threadShouldExit())
    {
        if (lost || process == nullptr || ! process->isRunning())
        {
            reportLost();
            // A handler that broke its side of the pipe goes too, ports and all.
            pipe.close();
            child.close();
            if (process != nullptr && process->isRunning())
                process->kill();
            return;
        }
        wait (50);
    }
}

void HandlerLink::reportLost()
{
    if (ending || lost.exchange (true))
        return;

    juce::StringArray ports;
    {
        std::scoped_lock guard (namesLock);
        if (inputOpen[0])
            ports.add ("MIDI input '" + inputNames[0] + "'");
        if (inputOpen[1])
            ports.add ("MIDI input '" + inputNames[1] + "'");
        if (outputOpen)
            ports.add ("MIDI output '" + outputName + "'");
    }
    inputOpen[0] = inputOpen[1] = outputOpen = false;
    {
        std::scoped_lock guard (replyLock);
        replyChanged.notify_all();
    }
    notify();

    owner.handlerLost (ports);
}

//==============================================================================
bool HandlerLink::request (const std::function<bool()>& sendIt, bool fireAndForget)
{
    if (! isConnected())
        return false;

    // Replies carry no name: the handler answers every request once, in order. The reply lock is
    // not held while sending, so the connection's thread can always take an answer in.
    juce::uint64 number;
    {
        std::scoped_lock ordered (requestLock);
        if (! sendIt())
            return false;
        std::scoped_lock guard (replyLock);
        number = ++requestsSent;
    }
    if (fireAndForget)
        return true;

    std::unique_lock guard (replyLock);
    const auto answered = replyChanged.wait_for (guard, std::chrono::milliseconds (settings.replyTimeoutMs),
                                                 [&] { return lost || replies.count (number) > 0; });
    const auto opened = answered && ! lost && replies[number];
    replies.erase (replies.begin(), replies.upper_bound (number));
    return opened;
}

void HandlerLink::replyArrived (bool opened)
{
    {
        std::scoped_lock guard (replyLock);
        replies[++repliesReceived] = opened;
        // Answers nobody waits for any more do not pile up.
        while (replies.size() > 64)
            replies.erase (replies.begin());
    }
    replyChanged.notify_all();
}

bool HandlerLink::openInput (Input slot, const juce::String& name)
{
    const auto role = roleOf (slot);
    const auto opened = request ([&] { return sendOpenRequest (PipeServerMessages::openInputText (name, role),
                                                               ChildProcessMessages::openInput (name, role)); }, false);

    // The handler lets go of the port it held in that role whether or not the new one opens.
    {
        std::scoped_lock guard (namesLock);
        inputNames[slotIndex (slot)] = opened ? name : juce::String();
    }
    inputOpen[slotIndex (slot)] = opened;
    if (opened && slot == Input::instrument)
        inputStopped = false;
    return opened;
}

bool HandlerLink::openOutput (const juce::String& name)
{
    const auto opened = request ([&] { return sendOpenRequest (PipeServerMessages::openOutputText (name),
                                                               ChildProcessMessages::openOutput (name)); }, false);
    {
        std::scoped_lock guard (namesLock);
        outputName = opened ? name : juce::String();
    }
    outputOpen = opened;
    return opened;
}

void HandlerLink::closeInput (Input slot)
{
    // The protocol has no close: a request for "None" closes the port of that role (and, for the
    // instrument's input, fails once the handler has looked for such a device).
    const auto role = roleOf (slot);
    request ([&] { return sendOpenRequest (PipeServerMessages::openInputText ("None", role),
                                           ChildProcessMessages::openInput ("None", role)); }, true);
    {
        std::scoped_lock guard (namesLock);
        inputNames[slotIndex (slot)].clear();
    }
    inputOpen[slotIndex (slot)] = false;
}

void HandlerLink::closeOutput()
{
    // The handler keeps its output; nothing more is sent to it from here.
    outputOpen = false;
}

void HandlerLink::stopInput (Input slot)
{
    // Waits for a message being handed on, so none arrives once this returns.
    if (slot == Input::instrument)
    {
        std::unique_lock guard (deliveryLock);
        inputStopped = true;
    }
}

bool HandlerLink::isInputOpen (Input slot) const
{
    return isConnected() && inputOpen[slotIndex (slot)];
}

bool HandlerLink::isOutputOpen() const
{
    return isConnected() && outputOpen;
}

void HandlerLink::send (const juce::MidiMessage& message)
{
    if (! isOutputOpen())
        return;

    if (settings.mode == TransportMode::pipeConnection)
        sendMessageToPipe (PipeServerMessages::Type::midi, juce::MemoryBlock (message.getRawData(), (size_t) message.getRawDataSize()));
    else
        sendMessageToPipe (ChildProcessMessages::midiMessage (message, true));
}

//==============================================================================
bool HandlerLink::sendOpenRequest (const juce::String& pipeText, const juce::ValueTree& childTree)
{
    return settings.mode == TransportMode::pipeConnection ? sendText (pipeText) : sendMessageToPipe (childTree);
}

bool HandlerLink::sendText (const juce::String& text)
{
    return sendMessageToPipe (PipeServerMessages::Type::text, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

bool HandlerLink::sendMessageToPipe (juce::uint8 type, const juce::MemoryBlock& data)
{
    return settings.mode == TransportMode::pipeConnection && ! lost
           && pipe.send (PipeServerMessages::payload (type, data.getData(), data.getSize()));
}

bool HandlerLink::sendMessageToPipe (const juce::ValueTree& tree)
{
    return settings.mode == TransportMode::childProcess && ! lost && child.send (tree);
}

void HandlerLink::deliver (const std::function<void()>& handOn)
{
    std::shared_lock guard (deliveryLock);
    if (! inputStopped)
        handOn();
}

void HandlerLink::pipeMessageReceived (const juce::MemoryBlock& payload)
{
    const auto received = PipeServerMessages::split (payload);

    if (received.type == PipeServerMessages::Type::midi)
    {
        if (auto message = PipeServerMessages::midiMessageFrom (received.data, received.size))
            deliver ([&] { owner.midiFromHandler (*message); });
        return;
    }

    // The keep-alive has no type byte: its first letter is no type of ours.
    if (received.type != PipeServerMessages::Type::text)
        return;

    const auto text = received.text();
    if (auto count = PipeServerMessages::parsePartialCount (text))
    {
        deliver ([&] { owner.partialSysexFromHandler (*count); });
        return;
    }

    switch (PipeServerMessages::parseReply (text))
    {
        case PipeServerMessages::Reply::inputOpened:
        case PipeServerMessages::Reply::outputOpened:  replyArrived (true); break;
        case PipeServerMessages::Reply::inputFailed:
        case PipeServerMessages::Reply::outputFailed:  replyArrived (false); break;
        case PipeServerMessages::Reply::none:          break;
    }
}

void HandlerLink::childMessageReceived (const juce::MemoryBlock& payload)
{
    const auto tree = ChildProcessMessages::fromPayload (payload);

    if (tree.hasType ("MidiMessage"))
    {
        if (auto message = ChildProcessMessages::midiMessageFrom (tree, false))
            deliver ([&] { owner.midiFromHandler (*message); });
    }
    else if (tree.hasType ("MidiMessagePartial"))
    {
        const auto& count = tree.getProperty ("numBytesSoFar");
        if (count.isInt())
            deliver ([&] { owner.partialSysexFromHandler ((int) count); });
    }
    else if (tree.hasType ("SLAVE"))
    {
        const auto type = tree.getProperty ("Type").toString();
        if (type.startsWith ("openMidiIn-") || type.startsWith ("openMidiOut-"))
            replyArrived (type.endsWith ("-OK"));
    }
}
