/*
 * Points process-wide environment variables at throwaway folders for an object's lifetime: the
 * constructors save the old values, the destructors put them back and delete the folder. Objects
 * that overlap must end in reverse order, or a stale path is restored.
 */
#include "TempDataFolder.h"
#include <cstdlib>

ScopedTempDataFolder::ScopedTempDataFolder()
{
    // A name of its own: tests run as parallel processes, and a "next free name" can be taken twice.
    root = juce::File::getSpecialLocation (juce::File::tempDirectory)
               .getChildFile ("kolt9-test-home-" + juce::Uuid().toString());
    root.createDirectory();
    root.getChildFile (".config").createDirectory();

    oldHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    // The string read below is empty both for an unset and for an empty variable; this flag lets
    // the destructor unset it again.
    hadXdg = std::getenv ("XDG_CONFIG_HOME") != nullptr;
    oldXdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", applicationData().getFullPathName().toRawUTF8(), 1);
}

ScopedTempDataFolder::~ScopedTempDataFolder()
{
    setenv ("HOME", oldHome.toRawUTF8(), 1);
    if (hadXdg)
        setenv ("XDG_CONFIG_HOME", oldXdg.toRawUTF8(), 1);
    else
        unsetenv ("XDG_CONFIG_HOME");
    root.deleteRecursively();
}

ScopedTemporaryFolder::ScopedTemporaryFolder (const juce::File& f) : folder (f)
{
    folder.createDirectory();
    hadValue = std::getenv ("TMPDIR") != nullptr;
    oldValue = juce::SystemStats::getEnvironmentVariable ("TMPDIR", {});
    setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
}

ScopedTemporaryFolder::~ScopedTemporaryFolder()
{
    if (hadValue)
        setenv ("TMPDIR", oldValue.toRawUTF8(), 1);
    else
        unsetenv ("TMPDIR");
    // Deletes what the folder held before construction too, so pass one that may be lost.
    folder.deleteRecursively();
}
