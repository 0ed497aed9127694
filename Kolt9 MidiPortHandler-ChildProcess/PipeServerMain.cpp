#include "HandlerProcess.h"
#include "PipeServerHandler.h"

/** "Kolt 9 MidiPortHandler": the pipe-server handler that an editor in the "pipeConnection"
    mode starts, with the path of the pipe to make as its one argument. */
class Kolt9MidiPortHandlerApplication : public HandlerApplication<PipeServerHandler>
{
public:
    const juce::String getApplicationName() override { return "Kolt 9 MidiPortHandler"; }

    void initialise (const juce::String&) override
    {
        if (! makeHandler().start (getCommandLineParameterArray()[0]))
            quit();
    }
};

KOLT9_HANDLER_MAIN (Kolt9MidiPortHandlerApplication)
