#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include "Storage/LibraryFolders.h"

/** Points the application-data folder (HOME and XDG_CONFIG_HOME) at a fresh temporary folder
    for the life of the object, so no test ever touches the user's own files. */
class ScopedTempDataFolder
{
public:
    ScopedTempDataFolder();
    ~ScopedTempDataFolder();

    juce::File home() const { return root; }
    juce::File applicationData() const { return root.getChildFile (".config"); }
    LibraryFolders folders() const { return LibraryFolders::under (applicationData()); }

private:
    juce::File root;
    juce::String oldHome, oldXdg;
    bool hadXdg = false;
};

/** Points the system's temporary folder (TMPDIR) at a fresh folder for the life of the object, so
    a test that counts what the code leaves there sees only its own process's files, never those
    of the tests that run beside it. */
class ScopedTemporaryFolder
{
public:
    explicit ScopedTemporaryFolder (const juce::File& folder);
    ~ScopedTemporaryFolder();

private:
    juce::File folder;
    juce::String oldValue;
    bool hadValue = false;
};

/** A test fixture with its own temporary data folder. */
class TempDataFolderTest : public testing::Test
{
protected:
    ScopedTempDataFolder data;
};
