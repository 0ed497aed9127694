#include "HandlerProcess.h"
#include "PipeServerHandler.h"

/** "Kolt 9 MidiPortHandler": the pipe-server handler that an editor in the "pipeConnection"
    mode starts, with the path of the pipe to make as its one argument. */
class Kolt9MidiPortHandlerApplication : public HandlerApplication<PipeServerHandler>
{
public:
    static constexpr const char* programName = HandlerNames::pipeServer;
    const juce::String getApplicationName() override { return programName; }

    void initialise (const juce::String&) override
    {
        if (! makeHandler().start (getCommandLineParameterArray()[0]))
            quit();
    }
};

KOLT9_HANDLER_MAIN (Kolt9MidiPortHandlerApplication)
