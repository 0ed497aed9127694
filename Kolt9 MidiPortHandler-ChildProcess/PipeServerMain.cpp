#include "HandlerProcess.h"
#include "PipeServerHandler.h"

/** "Kolt 9 MidiPortHandler": the pipe-server handler that an editor in the "pipeConnection"
    mode starts, with the path of the pipe to make as its one argument. */
class Kolt9MidiPortHandlerApplication : public juce::JUCEApplicationBase
{
public:
    const juce::String getApplicationName() override { return "Kolt 9 MidiPortHandler"; }
    const juce::String getApplicationVersion() override { return HandlerProcess::version; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        backend = createHandlerMidiBackend();
        handler = std::make_unique<PipeServerHandler> (*backend, [] { quit(); });
        if (! handler->start (getCommandLineParameterArray()[0]))
            quit();
    }

    void shutdown() override
    {
        handler.reset();
        backend.reset();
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
    std::unique_ptr<MidiBackend> backend;
    std::unique_ptr<PipeServerHandler> handler;
};

KOLT9_HANDLER_MAIN (Kolt9MidiPortHandlerApplication)
