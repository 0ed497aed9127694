#pragma once

#include <juce_core/juce_core.h>
#include <sys/stat.h>
#include <unistd.h>

/** For the life of the object the user has no private folder for the editor's pipes: no runtime
    folder of the user's own, and in the folder for temporary files (TMPDIR, here inside the
    given folder) a kolt9-editor-<uid> that others may enter, as one that someone else made
    would be. Puts the two settings back at the end. */
class ScopedNoPrivateFolder
{
public:
    explicit ScopedNoPrivateFolder (const juce::File& inside)
        : temporary (inside.getChildFile ("tmp")),
          fallback (temporary.getChildFile ("kolt9-editor-" + juce::String ((int) getuid()))),
          oldRuntime (juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {})),
          hadTemporary (std::getenv ("TMPDIR") != nullptr),
          oldTemporary (juce::SystemStats::getEnvironmentVariable ("TMPDIR", {}))
    {
        fallback.createDirectory();
        chmod (fallback.getFullPathName().toRawUTF8(), 0755);
        setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_RUNTIME_DIR", temporary.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedNoPrivateFolder()
    {
        setenv ("XDG_RUNTIME_DIR", oldRuntime.toRawUTF8(), 1);
        if (hadTemporary)
            setenv ("TMPDIR", oldTemporary.toRawUTF8(), 1);
        else
            unsetenv ("TMPDIR");
    }

    /** What the user is told of the folder, before the consequence. */
    juce::String problem() const
    {
        return "The folder " + fallback.getFullPathName() + ", where the editor keeps the pipes that only you may reach, is open to other users.";
    }

    const juce::File temporary, fallback;

private:
    const juce::String oldRuntime;
    const bool hadTemporary;
    const juce::String oldTemporary;
};
