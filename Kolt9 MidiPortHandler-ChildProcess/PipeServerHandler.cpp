#include "PipeServerHandler.h"
#include "Midi/PipeServerMessages.h"
#include "Storage/PrivateFolder.h"

PipeServerHandler::PipeServerHandler (MidiBackend& backend, std::function<void()> quitFunction, Timings t)
    : timings (t),
      quitProgram (std::move (quitFunction)),
      pipe (HandlerFrames::pipeServerMagic, t.sendTimeoutMs, *this),
      ports (backend, *this, t.retryBudgetMs, t.clock)
{
}

PipeServerHandler::~PipeServerHandler()
{
    stopTimer (keepAlive);
    stopTimer (quitAfterBrokenPipe);
    pipe.close();
    alive.reset();
}

bool PipeServerHandler::start (const juce::String& pipePath)
{
    // Only a pipe in the user's own folder: no one else may reach the ports through it.
    const auto folder = juce::File (pipePath).getParentDirectory().getFullPathName();
    if (! juce::File::isAbsolutePath (pipePath) || ! PrivateFolder::isPrivate (folder))
        return false;

    pipe.create (pipePath);
    startTimer (keepAlive, timings.keepAliveMs);
    return true;
}

void PipeServerHandler::frameReceived (const juce::MemoryBlock& payload)
{
    juce::MessageManager::callAsync ([this, token = std::weak_ptr<bool> (alive), payload]
    {
        if (token.lock() != nullptr)
            messageReceived (payload);
    });
}

void PipeServerHandler::connectionBroken (const juce::String&)
{
    juce::MessageManager::callAsync ([this, token = std::weak_ptr<bool> (alive)]
    {
        if (token.lock() == nullptr)
            return;
        pipe.close();
        startTimer (quitAfterBrokenPipe, timings.quitAfterBrokenPipeMs);
    });
}

void PipeServerHandler::messageReceived (const juce::MemoryBlock& payload)
{
    if (leaving)
        return;

    const auto received = PipeServerMessages::split (payload);

    if (received.type == PipeServerMessages::Type::midi || received.type == PipeServerMessages::Type::midiAlso)
    {
        if (auto message = PipeServerMessages::midiMessageFrom (received.data, received.size))
            ports.sendToOutput (*message);
        return;
    }

    if (received.type != PipeServerMessages::Type::text)
        return;

    using Kind = PipeServerMessages::Command::Kind;
    using Reply = PipeServerMessages::Reply;
    const auto command = PipeServerMessages::parseCommand (received.text());

    switch (command.kind)
    {
        case Kind::quit:
            quitProgram();
            break;
        case Kind::init:
            answerOnceCarried();
            break;
        case Kind::openOutput:
            reply (ports.openMidiOutput (command.deviceName) ? Reply::outputOpened : Reply::outputFailed);
            break;
        case Kind::openInput:
            reply (ports.openMidiInput (command.deviceName, command.role) ? Reply::inputOpened : Reply::inputFailed);
            break;
        case Kind::ignored:
            break;
    }
}

void PipeServerHandler::systemRequestedQuit()
{
    ports.closeInstrumentInputAndOutput();
    quitProgram();
}

void PipeServerHandler::reply (PipeServerMessages::Reply answer)
{
    // The editor takes each answer for its oldest request still open: one that does not reach
    // it would make every later answer its neighbour's. The connection ends instead, and the
    // editor, seeing the handler go, counts its ports as closed. (Without a pipe there is no
    // editor to answer.)
    if (! pipe.isOpen() || pipe.send (PipeServerMessages::textPayload (PipeServerMessages::replyText (answer))))
        return;
    leaving = true;
    pipe.close();
    quitProgram();
}

void PipeServerHandler::answerOnceCarried()
{
    // The editor counts what went before an "init" as on the instrument's cable only once this
    // answer comes; like a reply, one that does not reach it would make every later answer its
    // neighbour's, so the handler leaves instead.
    ports.whenCarried ([this, token = std::weak_ptr<bool> (alive)]
    {
        juce::MessageManager::callAsync ([this, token]
        {
            if (token.lock() == nullptr || leaving || ! pipe.isOpen() || pipe.send (PipeServerMessages::keepAlivePayload()))
                return;
            leaving = true;
            pipe.close();
            quitProgram();
        });
    });
}

bool PipeServerHandler::sendText (const juce::String& text)
{
    const auto payload = PipeServerMessages::textPayload (text);
    return pipe.isOpen() && pipe.send (payload);
}

void PipeServerHandler::relayMessage (const juce::MidiMessage& message)
{
    if (pipe.isOpen())
        pipe.send (PipeServerMessages::midiPayload (message));
}

void PipeServerHandler::relayPartialSysex (int numBytesSoFar)
{
    sendText (PipeServerMessages::partialCountText (numBytesSoFar));
}

void PipeServerHandler::timerCallback (int timerId)
{
    if (timerId == quitAfterBrokenPipe)
    {
        stopTimer (quitAfterBrokenPipe);
        quitProgram();
    }
    else if (timerId == keepAlive)
    {
        // The send waits a moment for an editor: none joined, or it has gone. An empty frame,
        // which the editor's end drops: the keep-alive itself answers "init".
        if (! pipe.isOpen() || ! pipe.send (juce::MemoryBlock()))
        {
            stopTimer (keepAlive);
            quitProgram();
        }
    }
}
