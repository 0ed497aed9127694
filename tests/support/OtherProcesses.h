#pragma once

#include <juce_core/juce_core.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

/** Programs that a test starts beside itself and watches by their process ids. */
namespace OtherProcesses
{
    /** Starts a program with this process's environment and every descriptor it holds open
        without close-on-exec; its process id, 0 when it did not start. */
    inline pid_t spawn (const juce::StringArray& command)
    {
        std::vector<std::string> words;
        for (auto& word : command)
            words.push_back (word.toStdString());
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back (word.data());
        argv.push_back (nullptr);
        pid_t pid = 0;
        return posix_spawnp (&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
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

    /** Whether the process shows a window of exactly that title (on the display, through xdotool). */
    inline bool showsWindow (pid_t pid, const juce::String& title)
    {
        juce::ChildProcess search;
        return search.start (juce::StringArray { "xdotool", "search", "--all", "--pid", juce::String (pid), "--name", "^" + title + "$" })
            && search.readAllProcessOutput().trim().isNotEmpty();
    }
}
