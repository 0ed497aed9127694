#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include "Librarian/FolderChangeWatch.h"
#include "Presets/SysexReader.h"

/** The preset files of a library folder, as the preset table lists them: every ".syx" file of
    exactly 756 bytes whose name is longer than ".syx", directly in the folder or, with
    subfolders, anywhere below it (symbolic links followed, loops not), in natural name order
    without regard to case, each with its decoded preset.

    The table lists on every keystroke of a search. While the system reports no change in the
    folders of the last listing, that listing is given again without touching the disk; a file
    whose size and modification time are those it had is not read again. */
class PresetFolderListing
{
public:
    struct Entry
    {
        juce::File file;
        std::shared_ptr<const SysexReader> preset;
        juce::String name;   // the preset's name and category, read once
        int category = 0;
    };

    /** Nothing for a folder that does not exist. The entries stay valid until the next call. */
    const std::vector<Entry>& list (const juce::File& folder, bool withSubfolders);

    /** Changes whenever a listing gives other entries than the one before. */
    int getGeneration() const noexcept { return generation; }

    /** Reads the file again at the next listing (for files this program has just written). */
    void forget (const juce::File& file);

    /** Whether a file of that name (UTF-8 bytes) and size is listed at all. */
    static bool qualifies (const char* fileName, size_t nameLength, juce::int64 size);

    /** A listed file as the folder walk sees it. */
    struct Found
    {
        std::string path;
        juce::int64 size;
        juce::int64 modified;   // nanoseconds where the system tells them
        bool operator== (const Found& other) const { return size == other.size && modified == other.modified && path == other.path; }
    };

private:
    struct Cached
    {
        juce::int64 size;
        juce::int64 modified;
        Entry entry;
    };

    struct PathHash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };

    /** Reads and decodes the entries at these positions, which have their file only. */
    static void readPresets (std::vector<Entry>& entries, const std::vector<size_t>& unread);

    std::unordered_map<juce::String, Cached, PathHash> cache;   // by full path

    // The last listing, as it was found and as it was sorted, and the watch on its folders.
    juce::File lastFolder;
    bool lastWithSubfolders = false;
    std::vector<Found> lastFound;
    std::vector<Entry> lastEntries;
    FolderChangeWatch watch;
    int generation = 0;
};
