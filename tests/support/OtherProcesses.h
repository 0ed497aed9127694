#pragma once

#include <gtest/gtest.h>
#include "Patience.h"
#include <juce_core/juce_core.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

/** Programs that a test starts beside itself and watches by their process ids. */
namespace OtherProcesses
{
    /** Starts a program with this process's environment and every descriptor it holds open
        without close-on-exec; its process id, 0 when it did not start. With an errorOutput
        file, what the program writes to its standard error goes there. The program ends with
        the thread that started it, however that thread's process ends: a test that fails
        badly leaves nothing running on the display for the next one, and nothing holding its
        output open. */
    inline pid_t spawn (const juce::StringArray& command, const juce::File& errorOutput = {})
    {
        // Everything the child needs is made before the fork: after it, in a child of a process
        // that runs threads, only the calls that are safe there.
        std::vector<std::string> words;
        for (auto& word : command)
            words.push_back (word.toStdString());
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back (word.data());
        argv.push_back (nullptr);
        const auto errorPath = errorOutput == juce::File() ? std::string() : errorOutput.getFullPathName().toStdString();

        // The child tells why it did not start through a pipe that its exec closes.
        int failure[2] {};
        if (pipe2 (failure, O_CLOEXEC) != 0)
            return 0;
        const auto parent = getpid();
        const auto pid = fork();
        if (pid == 0)
        {
            int why = 0;
            if (prctl (PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
                why = ECHILD;
            if (why == 0 && ! errorPath.empty())
            {
                const auto fd = open (errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                if (fd < 0 || dup2 (fd, STDERR_FILENO) < 0)
                    why = errno;
            }
            if (why == 0)
            {
                execvp (argv[0], argv.data());
                why = errno;
            }
            [[maybe_unused]] const auto written = write (failure[1], &why, sizeof (why));
            _exit (127);
        }
        close (failure[1]);
        int why = 0;
        ssize_t got = 0;
        do
            got = read (failure[0], &why, sizeof (why));
        while (got < 0 && errno == EINTR);
        close (failure[0]);
        if (pid < 0)
            return 0;
        if (got > 0)
        {
            waitpid (pid, nullptr, 0);
            return 0;
        }
        return pid;
    }

    /** Waits for the process to end; its exit code, or -1 when it did not end in time or a
        signal ended it. */
    inline int exitCodeOf (pid_t pid, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        for (int status = 0;; juce::Thread::sleep (10))
        {
            if (waitpid (pid, &status, WNOHANG) == pid)
                return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
            if (juce::Time::getMillisecondCounter() > end)
                return -1;
        }
    }

    /** The processes that run that program file now. */
    inline juce::Array<int> runningProgram (const juce::File& program)
    {
        juce::Array<int> found;
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        {
            const auto exe = entry.getFile().getChildFile ("exe");
            if (exe.isSymbolicLink() && exe.getLinkedTarget() == program)
                found.add (entry.getFile().getFileName().getIntValue());
        }
        return found;
    }

    /** The windows of exactly that title on the display, of that process (of any with 0), as
        xdotool finds them. Only the ids it prints count: what it says on its error output about
        windows that went while it looked is no window. */
    inline juce::Array<juce::int64> windowsTitled (const juce::String& title, pid_t pid = 0)
    {
        juce::StringArray command { "xdotool", "search", "--all" };
        if (pid != 0)
            command.addArray ({ "--pid", juce::String (pid) });
        command.addArray ({ "--name", "^" + title + "$" });

        juce::Array<juce::int64> windows;
        juce::ChildProcess search;
        if (search.start (command, juce::ChildProcess::wantStdOut))
            for (auto line : juce::StringArray::fromLines (search.readAllProcessOutput()))
                if (line = line.trim(); line.isNotEmpty() && line.containsOnly ("0123456789"))
                    windows.add (line.getLargeIntValue());
        return windows;
    }

    /** Whether the process shows a window of exactly that title (on the display, through xdotool). */
    inline bool showsWindow (pid_t pid, const juce::String& title) { return ! windowsTitled (title, pid).isEmpty(); }

    /** A thread of the process that has neither stopped (state T, or t under a tracer) nor
        ended, as "TID (state S)"; empty when there is none, or the process has gone. */
    inline std::string threadThatRuns (pid_t pid)
    {
        std::error_code error;
        std::filesystem::directory_iterator task ("/proc/" + std::to_string (pid) + "/task", error);
        for (; ! error && task != std::filesystem::directory_iterator(); task.increment (error))
        {
            std::ifstream file (task->path() / "stat");
            std::string stat;
            if (! std::getline (file, stat))
                continue;   // that thread ended while it was looked at

            // The state follows the command's name, which is in brackets and may hold anything.
            const auto nameEnd = stat.rfind (')');
            const auto state = nameEnd != std::string::npos && nameEnd + 2 < stat.size() ? stat[nameEnd + 2] : '?';
            if (state != 'T' && state != 't' && state != 'Z' && state != 'X')
                return task->path().filename().string() + " (state " + state + ")";
        }
        return {};
    }

    /** Whether no thread of the process runs: each has stopped or ended. A process that has gone
        counts too, since nothing of it can run. */
    inline bool everyThreadStopped (pid_t pid) { return threadThatRuns (pid).empty(); }

    /** Waits until that many processes run that program file (a program started a moment ago
        shows its file only once it has exec'd it), then stops every process that runs it
        (matched by its full path, so nothing else on the machine is touched), and waits until no
        thread of any of them runs: kill returns before the stop has reached each thread, and
        until it has, the process may still read and write. Fails, saying which, when fewer ran
        that program in the time, or a thread still ran at its end. */
    inline testing::AssertionResult stopProgram (const juce::File& program, int processesToCome = 1, int timeoutMs = Patience::ms)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        const auto timeLeft = [end] { return juce::Time::getMillisecondCounter() <= end; };

        auto processes = runningProgram (program);
        while (processes.size() < processesToCome)
        {
            if (! timeLeft())
                return testing::AssertionFailure() << (processes.isEmpty() ? "no process" : juce::String (processes.size()) + " of " + juce::String (processesToCome) + " processes")
                                                   << " ran " << program.getFullPathName() << " within " << timeoutMs << " ms";
            juce::Thread::sleep (5);
            processes = runningProgram (program);
        }

        for (auto pid : processes)
            ::kill (pid, SIGSTOP);
        for (auto pid : processes)
            for (auto thread = threadThatRuns (pid); ! thread.empty(); thread = threadThatRuns (pid))
            {
                if (! timeLeft())
                    return testing::AssertionFailure() << "thread " << thread << " of process " << pid << " of "
                                                       << program.getFullPathName() << " still ran " << timeoutMs
                                                       << " ms after the wait began";
                juce::Thread::sleep (1);
            }
        return testing::AssertionSuccess() << processes.size() << " processes of " << program.getFullPathName() << " stopped";
    }
}
