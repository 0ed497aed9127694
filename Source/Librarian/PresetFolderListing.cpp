/*
 * Finds the preset files of a folder, decodes them and remembers enough to make the next listing
 * cheap. A call to list() passes up to three gates: the watch on the folders, a comparison of a
 * fresh walk with the last one, and a cache that spares files of unchanged size and time a second
 * decoding. The walk registers folders with the watch as it enters them, so the watch is restarted
 * before the walk begins. Callers get a reference to lastEntries, which a later call may rewrite.
 */
#include "PresetFolderListing.h"
#include <algorithm>
#include <cstring>
#include <set>
#include <thread>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <dirent.h>
 #include <fcntl.h>
 #include <sys/stat.h>
#endif

namespace
{
    // The text is read from the fourth byte before the end up to its closing zero, so length must
    // be the full length of the name. "a.syx" has 5 bytes and passes; ".syx" alone has 4 and does
    // not.
    bool hasPresetName (const char* name, size_t length)
    {
        return length > 4 && juce::String (name + length - 4).equalsIgnoreCase (".syx");
    }

   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    // The seconds are widened to 64 bits before they are multiplied, as the product would overflow
    // 32 bits. With the nanoseconds added, two writes within one second can still be told apart.
    juce::int64 modificationNanoseconds (const struct stat& info)
    {
       #if JUCE_MAC
        return (juce::int64) info.st_mtimespec.tv_sec * 1000000000 + info.st_mtimespec.tv_nsec;
       #else
        return (juce::int64) info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec;
       #endif
    }

    /** One stat per entry and nothing else: the framework's iterator asks more of every file. */
    void walk (const std::string& folder, bool recursive, std::set<std::pair<dev_t, ino_t>>& visited,
               std::vector<PresetFolderListing::Found>& found, FolderChangeWatch& watch)
    {
        watch.add (folder);   // before reading it, so that no change slips between the two
        auto* dir = opendir (folder.c_str());
        if (dir == nullptr)
            return;

        // Subfolders are collected here and entered after closedir, so a deep tree does not hold
        // one open directory per level.
        std::vector<std::string> subfolders;
        while (auto* entry = readdir (dir))
        {
            const auto nameLength = std::strlen (entry->d_name);
            if (std::strcmp (entry->d_name, ".") == 0 || std::strcmp (entry->d_name, "..") == 0)
                continue;

            // Relative to the open folder, so the system does not walk the whole path each time;
            // through symbolic links.
            struct stat info;
            if (fstatat (dirfd (dir), entry->d_name, &info, 0) != 0)
                continue;

            auto path = folder + "/" + entry->d_name;

            if (S_ISDIR (info.st_mode))
            {
                // A folder is known by its device and inode, not by its path. A link that leads
                // back to a folder already seen fails to insert, which ends loops and lists a
                // folder reached by two paths once.
                if (recursive && visited.insert ({ info.st_dev, info.st_ino }).second)
                    subfolders.push_back (std::move (path));
            }
            else if (S_ISREG (info.st_mode) && PresetFolderListing::qualifies (entry->d_name, nameLength, info.st_size))
            {
                found.push_back ({ std::move (path), (juce::int64) info.st_size, modificationNanoseconds (info) });
            }
        }
        closedir (dir);

        for (auto& subfolder : subfolders)
            walk (subfolder, recursive, visited, found, watch);
    }
   #endif

    std::vector<PresetFolderListing::Found> findPresetFiles (const juce::File& folder, bool recursive, FolderChangeWatch& watch)
    {
        std::vector<PresetFolderListing::Found> found;
       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        std::set<std::pair<dev_t, ino_t>> visited;
        struct stat info;
        const auto root = folder.getFullPathName().toStdString();
        // The starting folder counts as visited too, or a link below it pointing back up would
        // list its files twice.
        if (stat (root.c_str(), &info) == 0)
            visited.insert ({ info.st_dev, info.st_ino });
        walk (root, recursive, visited, found, watch);
       #else
        juce::ignoreUnused (watch);
        for (const auto& entry : juce::RangedDirectoryIterator (folder, recursive, "*", juce::File::findFiles,
                                                                juce::File::FollowSymlinks::noCycles))
        {
            const auto name = entry.getFile().getFileName();
            if (PresetFolderListing::qualifies (name.toRawUTF8(), name.getNumBytesAsUTF8(), entry.getFileSize()))
                found.push_back ({ entry.getFile().getFullPathName().toStdString(), entry.getFileSize(),
                                   entry.getModificationTime().toMilliseconds() });
        }
       #endif
        return found;
    }
}

bool PresetFolderListing::qualifies (const char* fileName, size_t nameLength, juce::int64 size)
{
    return size == SysexReader::presetDumpSize && hasPresetName (fileName, nameLength);
}

const std::vector<PresetFolderListing::Entry>& PresetFolderListing::list (const juce::File& folder, bool withSubfolders)
{
    const auto sameFolder = folder == lastFolder && withSubfolders == lastWithSubfolders;
    if (sameFolder && ! watch.hasChanged())
        return lastEntries;

    lastFolder = folder;
    lastWithSubfolders = withSubfolders;
    watch.restart();

    auto found = folder.isDirectory() ? findPresetFiles (folder, withSubfolders, watch) : std::vector<Found>();
    // The watch reported something, but the walk found the same files: the old entries stay and
    // the generation does not move, so users of the listing need not rebuild.
    if (sameFolder && found == lastFound)
        return lastEntries;

    std::vector<Entry> entries (found.size());
    std::vector<size_t> unread;
    for (size_t i = 0; i < found.size(); ++i)
    {
        const auto path = juce::String::fromUTF8 (found[i].path.c_str(), (int) found[i].path.size());
        auto cached = cache.find (path);
        if (cached != cache.end() && cached->second.size == found[i].size && cached->second.modified == found[i].modified)
            entries[i] = cached->second.entry;
        else
            entries[i].file = juce::File (path), unread.push_back (i);
    }
    // Fills in the entries the cache did not know; they must be complete before they are copied
    // into the cache below.
    readPresets (entries, unread);

    std::unordered_map<juce::String, Cached, PathHash> kept;
    for (size_t i = 0; i < found.size(); ++i)
        kept.insert_or_assign (entries[i].file.getFullPathName(), Cached { found[i].size, found[i].modified, entries[i] });

    // Files elsewhere in the library stay known; those that went away below this folder do not.
    const auto prefix = folder.getFullPathName() + juce::File::getSeparatorString();
    // The prefix ends in a separator, so listing "Bass" does not drop what is known of "Bass 2"
    // beside it.
    for (auto& [path, cached] : cache)
        if (! path.startsWith (prefix))
            kept.insert ({ path, cached });
    cache = std::move (kept);

    // Names are paired with positions so that each file name is worked out once and the sort moves
    // small pairs instead of entries.
    std::vector<std::pair<juce::String, size_t>> order;
    order.reserve (entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        order.push_back ({ entries[i].file.getFileName(), i });
    std::sort (order.begin(), order.end(), [] (const auto& a, const auto& b)
    {
        return a.first.compareNatural (b.first, false) < 0;
    });

    lastEntries.clear();
    // The entries are moved out here, which is why the cache took its copies earlier.
    for (auto& [name, index] : order)
        lastEntries.push_back (std::move (entries[index]));
    lastFound = std::move (found);
    ++generation;
    return lastEntries;
}

void PresetFolderListing::readPresets (std::vector<Entry>& entries, const std::vector<size_t>& unread)
{
    // Each thread starts at its own number and skips ahead by the thread count: with 4 threads,
    // thread 1 takes 1, 5, 9 and so on. No two touch the same entry, so no lock is needed.
    auto read = [&entries, &unread] (size_t first, size_t step)
    {
        for (auto i = first; i < unread.size(); i += step)
        {
            auto& entry = entries[unread[i]];
            auto preset = std::make_shared<const SysexReader> (entry.file);
            entry.name = preset->getPresetName();
            entry.category = preset->getPresetCategory();
            entry.preset = std::move (preset);
        }
    };

    // A library seen for the first time is read by a few threads at once; each reads its own files.
    const auto threads = unread.size() < 256 ? 1u : juce::jlimit (1u, 8u, std::thread::hardware_concurrency());
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t)
        helpers.emplace_back (read, (size_t) t, (size_t) threads);
    // The calling thread takes share 0 itself, then joins the helpers, which hold references to
    // the caller's vectors.
    read (0, threads);
    for (auto& helper : helpers)
        helper.join();
}

void PresetFolderListing::forget (const juce::File& file)
{
    cache.erase (file.getFullPathName());
    // Erasing from the cache is not enough: an unchanged walk would return the old entries.
    // Without a last folder, both early returns of list() are closed for the next real folder.
    lastFolder = juce::File();
}
