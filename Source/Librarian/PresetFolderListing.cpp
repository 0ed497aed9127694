#include "PresetFolderListing.h"
#include <algorithm>
#include <unordered_set>

bool PresetFolderListing::qualifies (const juce::File& file, juce::int64 size)
{
    return size == SysexReader::presetDumpSize && file.hasFileExtension (".syx") && file.getFileName().length() > 4;
}

std::vector<PresetFolderListing::Entry> PresetFolderListing::list (const juce::File& folder, bool withSubfolders)
{
    if (! folder.isDirectory())
        return {};

    const auto prefix = folder.getFullPathName() + juce::File::getSeparatorString();
    std::unordered_set<juce::String, PathHash> seen;
    std::vector<std::pair<juce::String, Entry>> named;

    for (const auto& found : juce::RangedDirectoryIterator (folder, withSubfolders, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::noCycles))
    {
        const auto& file = found.getFile();
        if (! qualifies (file, found.getFileSize()))
            continue;

        const auto path = file.getFullPathName();
        auto cached = cache.find (path);
        if (cached == cache.end() || cached->second.size != found.getFileSize()
            || cached->second.modified != found.getModificationTime())
        {
            cached = cache.insert_or_assign (path, Cached { found.getFileSize(), found.getModificationTime(),
                                                            std::make_shared<const SysexReader> (file) }).first;
        }
        named.push_back ({ file.getFileName(), { file, cached->second.preset } });
        seen.insert (path);
    }

    // Files that went away below this folder are forgotten; the rest of the library is kept.
    for (auto it = cache.begin(); it != cache.end();)
        it = (it->first.startsWith (prefix) && seen.find (it->first) == seen.end()) ? cache.erase (it) : std::next (it);

    std::sort (named.begin(), named.end(), [] (const auto& a, const auto& b)
    {
        return a.first.compareNatural (b.first, false) < 0;
    });

    std::vector<Entry> entries;
    entries.reserve (named.size());
    for (auto& n : named)
        entries.push_back (std::move (n.second));
    return entries;
}

void PresetFolderListing::forget (const juce::File& file)
{
    cache.erase (file.getFullPathName());
}
