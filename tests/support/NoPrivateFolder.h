#pragma once

#include <juce_core/juce_core.h>
#include <sys/stat.h>
#include <unistd.h>

/** For the life of the object the user has no private folder for the editor's pipes: the
    user's runtime folder (XDG_RUNTIME_DIR, here inside the given folder) holds a kolt9-editor
    that others may enter, as one that someone else made would be. Puts the setting back at
    the end. */
class ScopedNoPrivateFolder
{
public:
    explicit ScopedNoPrivateFolder (const juce::File& inside)
        : runtime (inside.getChildFile ("runtime-with-an-open-folder")),
          folder (runtime.getChildFile ("kolt9-editor")),
          hadRuntime (std::getenv ("XDG_RUNTIME_DIR") != nullptr),
          oldRuntime (juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {}))
    {
        folder.createDirectory();
        chmod (runtime.getFullPathName().toRawUTF8(), 0700);
        chmod (folder.getFullPathName().toRawUTF8(), 0755);
        setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedNoPrivateFolder()
    {
        if (hadRuntime)
            setenv ("XDG_RUNTIME_DIR", oldRuntime.toRawUTF8(), 1);
        else
            unsetenv ("XDG_RUNTIME_DIR");
    }

    /** What the user is told of the folder, before the consequence. */
    juce::String problem() const
    {
        return "The folder " + folder.getFullPathName() + ", where the editor keeps the pipes that only you may reach, is open to other users.";
    }

    const juce::File runtime, folder;

private:
    const bool hadRuntime;
    const juce::String oldRuntime;
};
