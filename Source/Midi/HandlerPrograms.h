#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>

/** The bytes of one handler program as the plug-in carries them. */
struct HandlerProgram
{
    const void* data = nullptr;
    size_t size = 0;

    bool isEmpty() const { return data == nullptr || size == 0; }
};

/** Both handler programs; a deliverable that carries none leaves them empty. */
struct HandlerPrograms
{
    HandlerProgram pipeServer, childProcess;
};

/** What the handler processes are called: their first argument, and the name that ps and top
    show (the first 15 bytes, all that Linux keeps). */
namespace HandlerNames
{
    constexpr const char* pipeServer = "Kolt 9 MidiPortHandler";
    constexpr const char* childProcess = "Kolt9 MidiPortHandlerChild";
}

/** A handler process that HandlerFiles::start started; it goes on running when this goes. */
class StartedHandler
{
public:
    explicit StartedHandler (int processId) : pid (processId) {}
    ~StartedHandler();

    int getProcessId() const { return pid; }
    bool isRunning();
    /** Ends it at once, without warning. */
    void kill();
    /** Whether it has ended within that time. */
    bool waitForProcessToFinish (int timeoutMs);

private:
    const int pid;
    std::atomic<bool> ended { false };

    JUCE_DECLARE_NON_COPYABLE (StartedHandler)
};

/** The handler programs' copies in the data folder, written from the carried bytes and checked
    against them before they are started: a file that merely claims to be the handler (its
    name, its size, a version text) is never run. */
namespace HandlerFiles
{
    juce::File pipeServerFile (const juce::File& dataFolder);
    juce::File childProcessFile (const juce::File& dataFolder);

    /** Whether the file is a regular file of the current user's, executable by its owner only
        and writable by no one else, holding exactly the program's bytes. */
    bool isIntact (const juce::File& file, const HandlerProgram& program);

    /** Leaves an intact copy alone; otherwise writes the program beside the file with owner-only
        permissions and moves it over the old one. False when the program is empty or the copy
        could not be made. */
    bool install (const juce::File& file, const HandlerProgram& program);

    /** Why a handler in that folder is not started, in words for the user: every user may
        change the folder. Empty when the folder is the current user's and others (outside its
        group) may not write to it. */
    juce::String folderProblem (const juce::File& folder);

    /** Checks the copy and its folder, then starts exactly the file it checked (not whatever
        the name holds by then) under that name (its first argument), with these arguments,
        each passed as one argument whatever blanks it holds; null when the copy is not intact,
        its folder is open to others, or it does not start. */
    std::unique_ptr<StartedHandler> start (const juce::File& file, const HandlerProgram& program,
                                           const juce::String& name, const juce::StringArray& arguments);
}
