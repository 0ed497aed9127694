#include <gtest/gtest.h>
#include "OtherProcesses.h"

// Tests stop handler programs while other programs run on the same machine, among them the same
// programs started by other tests: a stop reaches only the processes of that one file.

namespace
{
    /** A process that sleeps until the object goes. */
    struct Sleeper
    {
        explicit Sleeper (const juce::String& program) : pid (OtherProcesses::spawn ({ program, "600" })) {}
        ~Sleeper()
        {
            if (pid > 0)
            {
                kill (pid, SIGKILL);
                waitpid (pid, nullptr, 0);
            }
        }
        const pid_t pid;
    };

    /** A folder of its own, gone with the object. */
    struct ScratchFolder
    {
        ScratchFolder() { folder.createDirectory(); }
        ~ScratchFolder() { folder.deleteRecursively(); }
        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile ("kolt9-stop-" + juce::Uuid().toString());
    };
}

TEST (StoppingAProgram, StopsEveryProcessOfThatFileAndNoOtherCopyOfIt)
{
    const ScratchFolder scratch;
    const auto system = juce::File ("/usr/bin/sleep");
    const auto copy = scratch.folder.getChildFile ("sleep");
    ASSERT_TRUE (system.copyFileTo (copy) && copy.setExecutePermission (true));

    EXPECT_FALSE (OtherProcesses::stopProgram (copy, 200)) << "nothing ran it yet";

    const Sleeper first (copy.getFullPathName()), second (copy.getFullPathName()), other (system.getFullPathName());
    ASSERT_TRUE (first.pid > 0 && second.pid > 0 && other.pid > 0);
    // Started, but perhaps not yet running that file.
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (OtherProcesses::runningProgram (copy).size() < 2 && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (5);

    ASSERT_TRUE (OtherProcesses::stopProgram (copy));
    EXPECT_TRUE (OtherProcesses::everyThreadStopped (first.pid));
    EXPECT_TRUE (OtherProcesses::everyThreadStopped (second.pid));
    EXPECT_FALSE (OtherProcesses::everyThreadStopped (other.pid)) << "the same program from another file runs on";
}
