#include "ChildProcessHandler.h"
#include "HandlerProcess.h"

/** "Kolt9 MidiPortHandlerChild": the child-process handler that an editor in the "childProcess"
    mode launches with one argument, "--Kolt9EditorUID:" and its pipe's path. One runs at a time for a user: a
    second one ends at once. (JUCE's own rule would be one for every user of the machine.) */
class Kolt9MidiPortHandlerApplication : public HandlerApplication<ChildProcessHandler>
{
public:
    static constexpr const char* programName = HandlerNames::childProcess;
    const juce::String getApplicationName() override { return programName; }

    void initialise (const juce::String&) override
    {
        // The argument as the editor passed it: the command line that JUCE joins from the
        // arguments puts quotes around one that holds a blank.
        const auto argument = getCommandLineParameterArray()[0];
        const auto pipePath = ChildProcessHandler::pipePathFrom (argument);
        if (pipePath.isEmpty())
            return quit();

        lock = std::make_unique<SingleUserInstanceLock> (juce::File (pipePath).getSiblingFile (getApplicationName() + ".lock"));
        if (! lock->isHeld() || ! makeHandler().start (argument))
            quit();
    }

    void shutdown() override
    {
        HandlerApplication::shutdown();
        lock.reset();
    }

private:
    std::unique_ptr<SingleUserInstanceLock> lock;
};

KOLT9_HANDLER_MAIN (Kolt9MidiPortHandlerApplication)
