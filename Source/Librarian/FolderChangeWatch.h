#pragma once

#include <juce_core/juce_core.h>
#include <string>

/** Tells whether anything changed in a set of folders since they were added: a file made,
    written, touched, renamed or deleted in one of them, or one of them moved or deleted. Where
    the system cannot tell (another platform, or no watch left), it always says that something
    may have changed. */
class FolderChangeWatch
{
public:
    FolderChangeWatch() = default;
    ~FolderChangeWatch();

    /** Forgets every folder: the next ones added start a new watch. */
    void restart();
    /** Watches one more folder (its own entries, not those of its subfolders). */
    void add (const std::string& folder);
    /** True when something changed, or when the watch cannot tell. Reads what the system
        reported so far, so it says so once per change. */
    bool hasChanged();

private:
    int handle = -1;
    bool watching = false;

    JUCE_DECLARE_NON_COPYABLE (FolderChangeWatch)
};
