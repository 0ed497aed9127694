#include "ChildProcessHandler.h"
#include "HandlerProcess.h"

/** "Kolt9 MidiPortHandlerChild": the child-process handler that an editor in the "childProcess"
    mode launches with "--Kolt9EditorUID:" and its pipe's path. One runs at a time for a user: a
    second one ends at once. */
class Kolt9MidiPortHandlerApplication : public juce::JUCEApplicationBase
{
public:
    const juce::String getApplicationName() override { return "Kolt9 MidiPortHandlerChild"; }
    const juce::String getApplicationVersion() override { return HandlerProcess::version; }
    // JUCE's own lock would be one for every user of the machine: the lock below is the user's.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        const auto pipePath = ChildProcessHandler::pipePathFrom (commandLine);
        if (pipePath.isEmpty())
            return quit();

        lock = std::make_unique<SingleUserInstanceLock> (juce::File (pipePath).getSiblingFile (getApplicationName() + ".lock"));
        if (! lock->isHeld())
            return quit();

        backend = createHandlerMidiBackend();
        handler = std::make_unique<ChildProcessHandler> (*backend, [] { quit(); });
        if (! handler->start (commandLine))
            quit();
    }

    void shutdown() override
    {
        handler.reset();
        backend.reset();
        lock.reset();
    }

    void systemRequestedQuit() override
    {
        if (handler != nullptr)
            handler->systemRequestedQuit();
        else
            quit();
    }

    void anotherInstanceStarted (const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}
    void unhandledException (const std::exception*, const juce::String&, int) override { quit(); }

private:
    std::unique_ptr<SingleUserInstanceLock> lock;
    std::unique_ptr<MidiBackend> backend;
    std::unique_ptr<ChildProcessHandler> handler;
};

KOLT9_HANDLER_MAIN (Kolt9MidiPortHandlerApplication)
