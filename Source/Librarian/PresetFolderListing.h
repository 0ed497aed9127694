#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include <unordered_map>
#include <vector>
#include "Presets/SysexReader.h"

/** The preset files of a library folder, as the preset table lists them: every ".syx" file of
    exactly 756 bytes whose name is longer than ".syx", directly in the folder or, with
    subfolders, anywhere below it (symbolic links followed, loops not), in natural name order
    without regard to case, each with its decoded preset.

    The table lists on every keystroke of a search. A file whose size and modification time are
    those of the last listing is not read again: its decoded preset is kept. */
class PresetFolderListing
{
public:
    struct Entry
    {
        juce::File file;
        std::shared_ptr<const SysexReader> preset;
    };

    /** Nothing for a folder that does not exist. */
    std::vector<Entry> list (const juce::File& folder, bool withSubfolders);

    /** Reads the file again at the next listing (for files this program has just written). */
    void forget (const juce::File& file);

    /** Whether a file of that name and size is listed at all. */
    static bool qualifies (const juce::File& file, juce::int64 size);

private:
    struct Cached
    {
        juce::int64 size;
        juce::Time modified;
        std::shared_ptr<const SysexReader> preset;
    };

    struct PathHash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };

    std::unordered_map<juce::String, Cached, PathHash> cache;   // by full path
};
