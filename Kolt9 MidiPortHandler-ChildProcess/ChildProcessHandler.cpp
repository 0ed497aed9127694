#include "ChildProcessHandler.h"
#include "Midi/ChildProcessMessages.h"
#include "Storage/PrivateFolder.h"
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ChildProcessHandler::ChildProcessHandler (MidiBackend& backend, std::function<void()> quitFunction,
                                          int retryBudgetMs, int timeoutMs, int pingIntervalMs,
                                          std::shared_ptr<PacingClock> clock)
    : quitProgram (std::move (quitFunction)),
      connection (*this, timeoutMs, pingIntervalMs),
      ports (backend, *this, retryBudgetMs, std::move (clock))
{
}

ChildProcessHandler::~ChildProcessHandler()
{
    alive.reset();
    // What the editor sent before its goodbye is played first; what the inputs hand on until
    // they are closed still reaches the editor.
    ports.finish();
    connection.close();
}

juce::String ChildProcessHandler::pipePathFrom (const juce::String& argument)
{
    const auto path = ChildProcessConnection::pipePathFromCommandLine (argument, identifier);
    if (! juce::File::isAbsolutePath (path) || ! PrivateFolder::isPrivate (juce::File (path).getParentDirectory().getFullPathName()))
        return {};
    return path;
}

bool ChildProcessHandler::start (const juce::String& argument)
{
    const auto path = pipePathFrom (argument);
    return path.isNotEmpty() && connection.connect (path);
}

void ChildProcessHandler::systemRequestedQuit()
{
    ports.closeInstrumentInputAndOutput();
    quitProgram();
}

void ChildProcessHandler::connectionStarted()
{
    // Each start message after the first follows a message the editor counts as on the
    // instrument's cable only once this answer comes; like a reply, one that does not reach it
    // would make every later answer its neighbour's, so the handler leaves instead. Sent from the
    // message thread, so no reader or queue thread waits on the pipe.
    ports.whenCarried ([this, token = std::weak_ptr<bool> (alive)]
    {
        juce::MessageManager::callAsync ([this, token]
        {
            if (token.lock() == nullptr || leaving)
                return;
            if (connection.send (ChildProcessMessages::slaveConnected()))
                return;
            leaving = true;
            quitProgram();
        });
    });
}

void ChildProcessHandler::messageReceived (const juce::MemoryBlock& payload)
{
    if (leaving)
        return;

    const auto tree = ChildProcessMessages::fromPayload (payload);
    const auto type = tree.getType().toString();

    if (type == "MidiMessage")
    {
        if (auto message = ChildProcessMessages::midiMessageFrom (tree, true))
            ports.sendToOutput (*message);
    }
    else if (type.startsWith (ChildProcessMessages::openInputPrefix))
    {
        const auto name = type.substring ((int) std::strlen (ChildProcessMessages::openInputPrefix));
        const auto& which = tree.getProperty ("whichInput");
        const auto role = which.isInt() ? (int) which : 0;
        const auto opened = ports.openMidiInput (name, role);
        reply (ChildProcessMessages::inputReplyText (opened, role));
    }
    else if (type.startsWith (ChildProcessMessages::openOutputPrefix))
    {
        const auto name = type.substring ((int) std::strlen (ChildProcessMessages::openOutputPrefix));
        const auto opened = ports.openMidiOutput (name);
        reply (ChildProcessMessages::outputReplyText (opened));
    }
}

void ChildProcessHandler::reply (const juce::String& text)
{
    // The editor takes each answer for its oldest request still open: one that does not reach
    // it would make every later answer its neighbour's. The handler leaves instead, and the
    // editor, seeing it go, counts its ports as closed.
    if (connection.send (ChildProcessMessages::reply (text)))
        return;
    leaving = true;
    quitProgram();
}

void ChildProcessHandler::connectionLost()
{
    quitProgram();
}

void ChildProcessHandler::relayMessage (const juce::MidiMessage& message)
{
    connection.send (ChildProcessMessages::midiMessage (message, false));
}

void ChildProcessHandler::relayPartialSysex (int numBytesSoFar)
{
    connection.send (ChildProcessMessages::partialSysex (numBytesSoFar));
}

//==============================================================================
SingleUserInstanceLock::SingleUserInstanceLock (const juce::File& lockFile)
{
    descriptor = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor >= 0 && flock (descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        ::close (descriptor);
        descriptor = -1;
    }
}

SingleUserInstanceLock::~SingleUserInstanceLock()
{
    if (descriptor >= 0)
        ::close (descriptor);
}
