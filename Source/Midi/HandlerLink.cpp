#include "HandlerLink.h"
#include "ChildProcessMessages.h"
#include "PipeServerMessages.h"
#include "Storage/PrivateFolder.h"
#include "Presets/Alerts.h"
#include <algorithm>

namespace
{
    constexpr int pipeWriteTimeoutMs = 50;
    constexpr int connectWaitBudgetMs = 1000;   // counted in the 10 ms waits between tries
    constexpr int connectTimeLimitMs = 5000;    // and however long the tries themselves take
    constexpr int processEndWaitMs = 1000;
    constexpr int goodbyeWaitMs = 1000;   // for what is still to be written, the goodbye last, and the handler's end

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
    end (juce::Time::getMillisecondCounter() + (juce::uint32) goodbyeWaitMs);
}

void HandlerLink::end (juce::uint32 goneBy)
{
    if (ending.exchange (true))
        return;
    // The watch never waits on a write: it ends a lost handler before it closes anything.
    signalThreadShouldExit();
    notify();
    stopThread (-1);

    // The handler has until then to take its leave: what is still to be written, the quit last,
    // and its own end. One that stopped reading holds a write until its time-out (8 s for a
    // child); ended, it lets go of that write and of any other at once, so the threads that
    // write to it are stopped only once it is gone, and an unloading host waits no longer.
    const auto left = [goneBy] { return juce::jmax (0, (int) (goneBy - juce::Time::getMillisecondCounter())); };
    sayGoodbye();
    writer.finish (left(), [this] { endProcess (0); });
    endProcess (left());

    pipe.close();
    child.close();
    removePipeFiles();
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

void HandlerLink::warn (const juce::String& title, const juce::String& text) const
{
    if (settings.warnings)
        Alerts::showMessage (AlertIcon::warning, title, text);
}

bool HandlerLink::canStartHandler (const juce::File& program)
{
    if (const auto report = PrivateFolder::problemReport ("The plug-in cannot start its MIDI port handler, so no MIDI port opens.");
        report.isNotEmpty())
    {
        warn (PrivateFolder::problemTitle, report);
        return false;
    }

    if (const auto problem = HandlerFiles::folderProblem (program.getParentDirectory()); problem.isNotEmpty())
    {
        warn ("Zorv Kolt 9 : Could not start Kolt 9 MidiPortHandler !", problem);
        return false;
    }
    return true;
}

bool HandlerLink::startPipeServer()
{
    const auto file = getProgramFile();
    if (! canStartHandler (file))
        return false;
    pipePath = newPipePath();

    if (pipePath.isNotEmpty() && HandlerFiles::install (file, settings.programs.pipeServer))
        process = HandlerFiles::start (file, settings.programs.pipeServer, HandlerNames::pipeServer, { pipePath });

    // The handler needs a moment to make its pipe: join it as soon as it is there, then prove
    // the connection with a message the handler ignores. A try to join waits a little for the
    // pipe by itself, so a slow start is not taken for a missing handler.
    const auto init = PipeServerMessages::textPayload (PipeServerMessages::initText);
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) connectTimeLimitMs;

    for (int waited = 0; process != nullptr; waited += 10)
    {
        if (! pipe.isOpen())
            pipe.connect (pipePath);
        if (pipe.isOpen())
        {
            // The handler answers it as it answers every request for a receipt.
            receipts.requestWriting (0);
            if (pipe.send (init))
                return true;
            receipts.requestNotWritten (0);
        }
        if (! process->isRunning() || waited >= connectWaitBudgetMs || juce::Time::getMillisecondCounter() > deadline)
            break;
        juce::Thread::sleep (10);
    }

    pipe.close();
    endProcess (0);
    removePipeFiles();
    warn ("Zorv Kolt 9 : Could not connect to Kolt 9 MidiPortHandler !",
          "Please make sure that the file \n" + file.getFullPathName() + " is present on your computer."
          "\n\nThis warning can be disabled in preferences, by clicking on the Zorv logo.");
    return false;
}

bool HandlerLink::startChildProcess()
{
    const auto file = getProgramFile();
    if (! canStartHandler (file))
        return false;
    pipePath = newPipePath();

    if (pipePath.isEmpty() || ! HandlerFiles::install (file, settings.programs.childProcess) || ! child.create (pipePath))
        return false;

    process = HandlerFiles::start (file, settings.programs.childProcess, HandlerNames::childProcess,
                                   { ChildProcessConnection::commandLineArgument (childIdentifier, pipePath) });
    // The handler answers the start message as it answers every request for a receipt.
    receipts.requestWriting (0);
    if (process != nullptr && child.startWorker ([this] { return process->isRunning(); }))
        return true;

    child.close();
    endProcess (0);
    return false;
}

void HandlerLink::sayGoodbye()
{
    if (! isConnected())
        return;

    writer.post (openRequest (PipeServerMessages::quitText, ChildProcessMessages::quit()));
    if (settings.mode == TransportMode::childProcess)
        writer.post ([this] { return child.sendKill(); });
}

void HandlerLink::endProcess (int waitMs)
{
    if (process == nullptr)
        return;

    // One handler per instance, and none left behind it: a handler that does not take its leave
    // in time, or that never answered, is ended here.
    process->waitForProcessToFinish (waitMs);
    process->kill();
    process->waitForProcessToFinish (processEndWaitMs);
}

void HandlerLink::removePipeFiles()
{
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
            // A handler that broke its side of the pipe, or went quiet, goes too, ports and all;
            // ended first, it holds none of the writes to it that closing the pipe waits for.
            if (process != nullptr)
                process->kill();
            pipe.close();
            child.close();
            return;
        }
        wait (50);
    }
}

void HandlerLink::reportLost()
{
    if (ending || lost.exchange (true))
        return;

    juce::StringArray lostPorts;
    {
        std::scoped_lock guard (stateLock);
        const char* kinds[] = { "MIDI input", "MIDI input", "MIDI output" };
        for (int i = 0; i < 3; ++i)
        {
            if (ports[i].open)
                lostPorts.add (juce::String (kinds[i]) + " '" + ports[i].name + "'");
            ports[i] = {};
        }
    }
    {
        // Nothing will be answered any more.
        std::scoped_lock guard (replyLock);
        requests.clear();
        replyChanged.notify_all();
    }
    receipts.voidAll();
    notify();

    owner.handlerLost (lostPorts);
}

//==============================================================================
bool HandlerLink::hasAnswersToCome() const
{
    std::scoped_lock guard (replyLock);
    return ! requests.empty() || lateAnswersOnTheirWay > 0;
}

void HandlerLink::setPortState (Port port, juce::uint64 number, const juce::String& name, bool opening, bool open)
{
    std::scoped_lock guard (stateLock);
    auto& state = ports[port];
    if (number < state.latestRequest)
        return;
    state = { open || opening ? name : juce::String(), opening, open, number };
}

PortRoute::Answer HandlerLink::request (Port port, const juce::String& name, bool closes,
                                        PipeWriter::Write sendIt, LateAnswer lateAnswer)
{
    if (! isConnected())
        return Answer::failed;

    // Replies carry no name: the handler answers every request once, in order. The reply lock is
    // not held while the request is handed to the writer, nor while it is written, so the
    // connection's thread can always take an answer in.
    juce::uint64 number;
    bool waitsBehindAnother;
    {
        std::scoped_lock ordered (requestLock);
        {
            std::scoped_lock guard (replyLock);
            number = ++requestsSent;
            // Behind another answer, or behind writes to a handler that may have stopped reading.
            waitsBehindAnother = ! requests.empty() || writer.isBusy();
            requests[number] = { port, name, closes, std::move (lateAnswer), ! closes, {} };
        }
        // The handler lets go of the port its role held before it tries the new one, and of
        // what it had still to play on an output.
        setPortState (port, number, name, ! closes, false);
        if (port == output)
            receipts.voidAll();
        writer.post (std::move (sendIt), [this, number] { requestNotWritten (number); });
    }

    std::unique_lock guard (replyLock);
    auto waiting = [&] { auto found = requests.find (number); return found != requests.end() && ! found->second.answer.has_value(); };
    if (! closes && ! waitsBehindAnother)
        replyChanged.wait_for (guard, std::chrono::milliseconds (settings.replyWaitMs), [&] { return lost || ! waiting(); });

    auto found = requests.find (number);
    if (found == requests.end())
        return Answer::failed;   // the handler is gone

    if (found->second.answer.has_value())
    {
        const auto opened = *found->second.answer;
        requests.erase (found);
        return opened ? Answer::opened : Answer::failed;
    }

    // The answer comes later: replyArrived hands it over.
    found->second.requesterWaits = false;
    return Answer::toCome;
}

void HandlerLink::replyArrived (bool opened)
{
    // The answer is the oldest request's that has none yet: the handler answers in order, and
    // a request that was never written is gone by the time a later one is.
    std::scoped_lock guard (replyLock);
    auto found = std::find_if (requests.begin(), requests.end(), [] (auto& r) { return ! r.second.answer.has_value(); });
    if (found != requests.end())
        answer (found, opened);
}

void HandlerLink::requestNotWritten (juce::uint64 number)
{
    std::scoped_lock guard (replyLock);
    auto found = requests.find (number);
    if (found != requests.end() && ! found->second.answer.has_value())
        answer (found, false);
}

void HandlerLink::answer (std::map<juce::uint64, Request>::iterator found, bool opened)
{
    auto& answered = found->second;
    setPortState (answered.port, found->first, answered.name, false, opened && ! answered.closes);

    if (answered.requesterWaits)
    {
        answered.answer = opened;
        replyChanged.notify_all();
        return;
    }

    if (answered.lateAnswer != nullptr)
    {
        ++lateAnswersOnTheirWay;
        owner.answerArrivedLate ([this, handOver = std::move (answered.lateAnswer), opened]
        {
            --lateAnswersOnTheirWay;
            handOver (opened);
        });
    }
    requests.erase (found);
    replyChanged.notify_all();
}

PortRoute::Answer HandlerLink::openInput (Input slot, const juce::String& name, LateAnswer lateAnswer)
{
    // What the instrument's input relays reaches the instance again once it is asked for.
    if (slot == Input::instrument)
        inputStopped = false;

    const auto role = slot == Input::instrument ? 1 : 2;
    return request (portOf (slot), name, false,
                    openRequest (PipeServerMessages::openInputText (name, role), ChildProcessMessages::openInput (name, role)),
                    std::move (lateAnswer));
}

PortRoute::Answer HandlerLink::openOutput (const juce::String& name, LateAnswer lateAnswer)
{
    return request (output, name, false,
                    openRequest (PipeServerMessages::openOutputText (name), ChildProcessMessages::openOutput (name)),
                    std::move (lateAnswer));
}

void HandlerLink::closeInput (Input slot)
{
    // The protocol has no close: a request for "None" closes the port of that role (and, for the
    // instrument's input, fails once the handler has looked for such a device).
    const auto role = slot == Input::instrument ? 1 : 2;
    request (portOf (slot), {}, true,
             openRequest (PipeServerMessages::openInputText ("None", role), ChildProcessMessages::openInput ("None", role)),
             {});
}

void HandlerLink::closeOutput()
{
    // No device has an empty name: the handler lets go of its output, then finds nothing to open.
    request (output, {}, true,
             openRequest (PipeServerMessages::openOutputText ({}), ChildProcessMessages::openOutput ({})),
             {});
}

void HandlerLink::stopInput (Input slot)
{
    if (slot == Input::keyboardController)
        return closeInput (slot);

    // Waits for a message being handed on, so none arrives once this returns.
    std::unique_lock guard (deliveryLock);
    inputStopped = true;
}

bool HandlerLink::isInputOpen (Input slot) const
{
    std::scoped_lock guard (stateLock);
    return isConnected() && ports[portOf (slot)].open;
}

bool HandlerLink::isOutputOpen() const
{
    std::scoped_lock guard (stateLock);
    return isConnected() && ports[output].open;
}

juce::String HandlerLink::getOpenInputName (Input slot) const
{
    std::scoped_lock guard (stateLock);
    return isConnected() ? ports[portOf (slot)].name : juce::String();
}

juce::String HandlerLink::getOpenOutputName() const
{
    std::scoped_lock guard (stateLock);
    return isConnected() ? ports[output].name : juce::String();
}

bool HandlerLink::outputTakesMessages() const
{
    // A message sent while the output is being opened is played once it is: the handler takes
    // its requests and messages in order.
    std::scoped_lock guard (stateLock);
    return isConnected() && (ports[output].open || ports[output].opening);
}

PipeWriter::Write HandlerLink::messageWrite (const juce::MidiMessage& message)
{
    // Made into its frame on the writer's thread, not the caller's.
    return [this, message] { return writeMidi (message); };
}

void HandlerLink::send (const juce::MidiMessage& message)
{
    if (outputTakesMessages())
        writer.postMessage (messageWrite (message));
}

void HandlerLink::sendEnding (const juce::MidiMessage& message)
{
    if (outputTakesMessages())
        writer.post (messageWrite (message));
}

bool HandlerLink::sendForReceipt (const juce::MidiMessage& message, Receipt receipt)
{
    {
        std::scoped_lock guard (stateLock);
        if (! isConnected() || ! ports[output].open)
            return false;
    }

    // In the order of the output's requests: one that comes after voids this receipt too.
    std::scoped_lock ordered (requestLock);
    const auto number = receipts.expect (std::move (receipt));
    // Never dropped for a backlog: a mark on the librarian page waits for it.
    writer.post ([this, message, number] { return writeForReceipt (message, number); },
                 [this, number] { receipts.notWritten (number); });
    return true;
}

//==============================================================================
PipeWriter::Write HandlerLink::openRequest (const juce::String& pipeText, const juce::ValueTree& childTree)
{
    if (settings.mode == TransportMode::pipeConnection)
        return [this, pipeText] { return writeText (pipeText); };
    return [this, childTree] { return writeTree (childTree); };
}

bool HandlerLink::writeText (const juce::String& text)
{
    return writePayload (PipeServerMessages::Type::text, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool HandlerLink::writePayload (juce::uint8 type, const void* data, size_t size)
{
    return ! lost && pipe.send (PipeServerMessages::payload (type, data, size));
}

bool HandlerLink::writeTree (const juce::ValueTree& tree)
{
    return ! lost && child.send (tree);
}

bool HandlerLink::writeMidi (const juce::MidiMessage& message)
{
    const auto written = settings.mode == TransportMode::pipeConnection
                             ? writePayload (PipeServerMessages::Type::midi, message.getRawData(), (size_t) message.getRawDataSize())
                             : writeTree (ChildProcessMessages::midiMessage (message, true));
    // A pipe server that has not read for a write's time has stopped (it is not reported lost:
    // it may go on later). What it has not shown carried is not counted as sent.
    if (! written)
        receipts.voidAll();
    return written;
}

bool HandlerLink::writeForReceipt (const juce::MidiMessage& message, juce::uint64 receipt)
{
    if (! writeMidi (message))
        return false;
    receipts.requestWriting (receipt);
    if (writeReceiptRequest())
        return true;
    receipts.requestNotWritten (receipt);
    receipts.voidAll();
    return false;
}

bool HandlerLink::writeReceiptRequest()
{
    if (settings.mode == TransportMode::pipeConnection)
        return writeText (PipeServerMessages::initText);
    return ! lost && child.sendStart();
}

bool HandlerLink::sendMessageToPipe (juce::uint8 type, const juce::MemoryBlock& data)
{
    if (settings.mode != TransportMode::pipeConnection || ! isConnected())
        return false;
    writer.post ([this, type, data] { return writePayload (type, data.getData(), data.getSize()); });
    return true;
}

bool HandlerLink::sendMessageToPipe (const juce::ValueTree& tree)
{
    if (settings.mode != TransportMode::childProcess || ! isConnected())
        return false;
    writer.post ([this, tree] { return writeTree (tree); });
    return true;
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

    // The keep-alive has no type byte: its first letter is no type of ours. It answers "init".
    if (received.type != PipeServerMessages::Type::text)
    {
        if (PipeServerMessages::isKeepAlive (payload))
            receipts.answerArrived();
        return;
    }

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
    else if (tree.hasType (ChildProcessMessages::slaveConnectedType))
    {
        // The answer to a start message.
        receipts.answerArrived();
    }
    else if (tree.hasType ("SLAVE"))
    {
        const auto type = tree.getProperty ("Type").toString();
        if (type.startsWith ("openMidiIn-") || type.startsWith ("openMidiOut-"))
            replyArrived (type.endsWith ("-OK"));
    }
}
