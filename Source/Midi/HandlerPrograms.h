#pragma once

#include <juce_core/juce_core.h>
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

    /** Why a handler in that folder is not started, in words for the user: others may change
        the folder. Empty when the folder is the current user's and writable by no one else. */
    juce::String folderProblem (const juce::File& folder);

    /** Checks the copy and its folder, then starts exactly the file it checked (not whatever
        the name holds by then) with these arguments, each passed as one argument whatever
        blanks it holds; null when the copy is not intact, its folder is open to others, or it
        does not start. */
    std::unique_ptr<juce::ChildProcess> start (const juce::File& file, const HandlerProgram& program,
                                               const juce::StringArray& arguments);
}
