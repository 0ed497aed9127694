#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <map>
#include <unistd.h>
#include <vector>
#include "Storage/LibraryFiles.h"

/** A name as a user types it or a preset brings it, and the file or folder name the library
    makes of it; an empty legal name means the name is refused. A file from disk keeps its own
    name (NamesFromDisk.h). */
struct NameThatAimsOutside
{
    juce::String name, legal;
};

/** Names that File::getChildFile reads as a path rather than a name: a home folder ("~" is the
    user's, "~nobody" a system user's, "~x" one relative to the working folder when no such user
    exists), a parent, a subfolder, a Windows separator, an overlong name and control characters. */
inline const std::vector<NameThatAimsOutside>& namesThatAimOutside()
{
    static const std::vector<NameThatAimsOutside> names {
        { "~", "#" },
        { "~x", "#x" },
        { "~nobody", "#nobody" },
        { "~/x", "##x" },
        { "~Tilde Pad", "#Tilde Pad" },
        { "x~", "x~" },
        { "..", {} },
        { "./x", "#x" },
        { "a/b", "a#b" },
        { "\\x", "x" },
        { juce::String::repeatedString ("l", 300), juce::String::repeatedString ("l", LibraryFiles::maxNameLength) },
        { juce::String ("Ctl") + juce::String::charToString (1) + juce::String::charToString (0x1f)
              + juce::String::charToString (0x7f) + "Name", "CtlName" },
    };
    return names;
}

/** For the life of the object the process works in a fresh folder of its own, outside the test's
    data folder; changes() lists what appeared, went or changed since in that folder, and which
    of the places that the "~" names point at when read as paths (a home folder, /nonexistent,
    a folder in the working folder) appeared or went. */
class OutsideTheDataFolder
{
public:
    OutsideTheDataFolder()
    {
        previous = juce::File::getCurrentWorkingDirectory();
        working = juce::File::createTempFile ("working-folder");
        working.createDirectory();
        working.setAsCurrentWorkingDirectory();
        for (auto& n : namesThatAimOutside())
            if (n.name.startsWithChar ('~'))
                pointedAt.add (juce::File::getCurrentWorkingDirectory().getChildFile (n.name));
        before = snapshot();
    }

    ~OutsideTheDataFolder()
    {
        previous.setAsCurrentWorkingDirectory();
        working.deleteRecursively();
    }

    juce::StringArray changes() const
    {
        juce::StringArray changed;
        const auto after = snapshot();
        for (auto& [path, state] : after)
            if (auto was = before.find (path); was == before.end() || was->second != state)
                changed.add (path);
        for (auto& [path, state] : before)
            if (after.count (path) == 0)
                changed.add (path + " (gone)");
        return changed;
    }

    juce::File workingFolder() const { return working; }

private:
    std::map<juce::String, juce::String> snapshot() const
    {
        std::map<juce::String, juce::String> state;
        auto note = [&state] (const juce::File& f)
        {
            state[f.getFullPathName()] = f.exists() ? juce::String (f.getSize()) + " " + juce::String (f.getLastModificationTime().toMilliseconds())
                                                    : juce::String ("absent");
        };
        note (working);
        for (auto& entry : juce::RangedDirectoryIterator (working, true, "*", juce::File::findFilesAndDirectories))
            note (entry.getFile());
        // A home folder changes as the test runs: only whether each place is there counts.
        for (auto& f : pointedAt)
            state[f.getFullPathName()] = f.exists() ? "there" : "absent";
        return state;
    }

    juce::File previous, working;
    juce::Array<juce::File> pointedAt;
    std::map<juce::String, juce::String> before;
};
