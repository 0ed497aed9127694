#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include "OtherProcesses.h"
#include <atomic>
#include <pthread.h>
#include <sched.h>
#include <thread>

// Tests stop handler programs while other programs run on the same machine, among them the same
// programs started by other tests: a stop waits for the program to run, reaches every thread of
// the processes of that one file, and no other copy of it.

// Named, not anonymous: the unit tests compile in batches, whose files share one anonymous namespace.
namespace Stopping
{
    constexpr int spinningThreads = 3;

    /** The lowest CPU this process may run on. */
    int firstCpu()
    {
        cpu_set_t cpus;
        CPU_ZERO (&cpus);
        if (sched_getaffinity (0, sizeof (cpus), &cpus) == 0)
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                if (CPU_ISSET ((size_t) cpu, &cpus))
                    return cpu;
        return 0;
    }

    /** The program of several threads run from that file, its spinning threads on that CPU,
        until the object goes. */
    struct Spinner
    {
        Spinner (const juce::File& program, int cpu)
            : pid (OtherProcesses::spawn ({ program.getFullPathName(), juce::String (cpu), juce::String (spinningThreads), "600" })) {}
        ~Spinner()
        {
            if (pid > 0)
            {
                kill (pid, SIGKILL);
                waitpid (pid, nullptr, 0);
            }
        }
        /** Every thread of it spins. */
        bool spins() const
        {
            return juce::File ("/proc/" + juce::String (pid) + "/comm").loadFileAsString().trim() == "spinning";
        }
        const pid_t pid;
    };

    /** A thread of normal priority that keeps that CPU busy until the object goes: beside it the
        spinning threads, at the idle priority, run seldom, and a stop reaches them late. */
    struct BusyCpu
    {
        explicit BusyCpu (int cpu)
            : thread ([this, cpu]
              {
                  cpu_set_t cpus;
                  CPU_ZERO (&cpus);
                  CPU_SET ((size_t) cpu, &cpus);
                  pinned = pthread_setaffinity_np (pthread_self(), sizeof (cpus), &cpus) == 0;
                  started = true;
                  while (! done)
                  {
                  }
              })
        {
            while (! started)
                std::this_thread::yield();
        }
        ~BusyCpu()
        {
            done = true;
            thread.join();
        }
        std::atomic<bool> started { false }, pinned { false }, done { false };
        std::thread thread;
    };

    /** A folder of its own, gone with the object, holding a copy of the program. */
    struct ScratchCopy
    {
        ~ScratchCopy() { folder.deleteRecursively(); }
        const juce::File built { KOLT9_SPINNING_THREADS };
        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile ("kolt9-stop-" + juce::Uuid().toString());
        const juce::File program = folder.getChildFile (built.getFileName());
        const bool made = folder.createDirectory() && built.copyFileTo (program) && program.setExecutePermission (true);
    };
}

TEST (StoppingAProgram, StopsEveryThreadOfEachProcessOfThatFileAndNoOtherCopyOfIt)
{
    const Stopping::ScratchCopy copy;
    ASSERT_TRUE (copy.made);
    const auto cpu = Stopping::firstCpu();
    const Stopping::Spinner first (copy.program, cpu), second (copy.program, cpu), other (copy.built, cpu);
    ASSERT_TRUE (first.pid > 0 && second.pid > 0 && other.pid > 0);
    ASSERT_TRUE (Patience::sleepUntil ([&]
    {
        return OtherProcesses::runningProgram (copy.program).size() == 2 && first.spins() && second.spins() && other.spins();
    })) << "both copies and the program's own file run, with all their threads";

    {
        // Beside a busy thread on their CPU the spinning threads reach the stop long after the
        // main thread has: a stop that waited for the main thread alone leaves them running.
        const Stopping::BusyCpu busy (cpu);
        ASSERT_TRUE (busy.pinned);
        ASSERT_TRUE (OtherProcesses::stopProgram (copy.program, 2));
        EXPECT_EQ (OtherProcesses::threadThatRuns (first.pid), "") << "the stop waited for every thread";
        EXPECT_EQ (OtherProcesses::threadThatRuns (second.pid), "") << "the stop waited for every thread";
    }
    EXPECT_FALSE (OtherProcesses::everyThreadStopped (other.pid)) << "the same program from another file runs on";
}

TEST (StoppingAProgram, WaitsForTheProgramToRunAndSaysWhenNoneDid)
{
    const Stopping::ScratchCopy copy;
    ASSERT_TRUE (copy.made);

    const auto none = OtherProcesses::stopProgram (copy.program, 1, 200);
    EXPECT_FALSE (none);
    EXPECT_THAT (none.message(), testing::HasSubstr ("no process ran"));

    // Started while the stop waits for it. A program a test starts ends with the thread that
    // started it, so that thread lives until the checks are done.
    std::unique_ptr<Stopping::Spinner> late;
    std::atomic<bool> started { false }, checked { false };
    std::thread starter ([&]
    {
        juce::Thread::sleep (300);
        late = std::make_unique<Stopping::Spinner> (copy.program, Stopping::firstCpu());
        started = true;
        while (! checked)
            juce::Thread::sleep (5);
    });
    const auto stopped = OtherProcesses::stopProgram (copy.program);
    while (! started)
        juce::Thread::sleep (5);
    EXPECT_TRUE (stopped);
    EXPECT_TRUE (late->pid > 0 && OtherProcesses::everyThreadStopped (late->pid));
    checked = true;
    starter.join();
}
