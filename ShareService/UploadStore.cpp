/*
 * Keeps uploads as files on disk and tracks them in entries, while shares counts the files held
 * under each counting key. Operations called from outside take the lock; the private helpers
 * expect it to be held already, as this mutex cannot be locked twice by one thread. store and find
 * sweep out expired files before they look anything up. Until the store is destroyed, entries
 * leave through erase alone, so that file, entry and count go together.
 */
#include "UploadStore.h"
#include <fstream>
#include <random>
#include <set>

UploadStore::UploadStore (std::filesystem::path f, Limits l) : folder (std::move (f)), limits (l)
{
    std::random_device random;
    static const char* hex = "0123456789abcdef";
    for (int i = 0; i < 16; ++i)
        prefix += hex[random() % 16];
}

UploadStore::~UploadStore()
{
    std::error_code ignored;
    for (auto& [key, entry] : entries)
        std::filesystem::remove (entry.path, ignored);
}

std::filesystem::path UploadStore::newPath()
{
    return folder / (prefix + "-" + std::to_string (++counter) + ".syx");
}

int UploadStore::shareOf (const std::string& countingKey) const
{
    const auto it = shares.find (countingKey);
    return it == shares.end() ? 0 : it->second;
}

// The share is lowered before the entry goes, since the counting key lives in the entry. A share
// that reaches zero is dropped, so shares lists only clients with files. The returned next entry
// lets expireLocked erase while it walks the map.
UploadStore::Entries::iterator UploadStore::erase (Entries::iterator entry)
{
    std::error_code ignored;
    std::filesystem::remove (entry->second.path, ignored);
    if (const auto share = shares.find (entry->second.countingKey); share != shares.end() && --share->second <= 0)
        shares.erase (share);
    return entries.erase (entry);
}

std::optional<UploadStore::Entries::iterator> UploadStore::placeToTake (const std::string& uploaderKey)
{
    int fullest = 0;
    for (const auto& [key, held] : shares)
        fullest = std::max (fullest, held);
    // With 3 files held by the uploader, a fullest share of 4 is left alone, but one of 5 gives up
    // a file, leaving 4 and 4. Without this margin two clients could keep taking places from each
    // other.
    if (fullest < shareOf (uploaderKey) + 2)
        return std::nullopt;

    std::optional<Entries::iterator> oldest;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (shareOf (it->second.countingKey) == fullest && (! oldest || it->second.storedAt < (*oldest)->second.storedAt))
            oldest = it;
    return oldest;
}

UploadStore::StoreResult UploadStore::store (const Uploader& uploader, const std::string& name,
                                             const std::string& bytes, Clock::time_point now)
{
    std::lock_guard<std::mutex> guard (lock);
    expireLocked (now);

    const Key key { uploader.address, name };
    auto existing = entries.find (key);
    std::optional<Entries::iterator> displaced;
    // Only a new name is checked against the limits; replacing a file leaves the counts as they
    // were.
    if (existing == entries.end())
    {
        if (shareOf (uploader.countingKey) >= limits.maxPerClient)
            return StoreResult::clientFull;
        if ((int) entries.size() >= limits.maxTotal && ! (displaced = placeToTake (uploader.countingKey)))
            return StoreResult::storeFull;
    }

    // The new file is written before the replaced or displaced one goes, so a failed write costs
    // no other upload its place.
    const auto path = newPath();
    {
        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        out.write (bytes.data(), (std::streamsize) bytes.size());
        // Pushes the buffered bytes out now, so that a full disk shows in the check below.
        out.flush();
        if (! out)
        {
            std::error_code ignored;
            std::filesystem::remove (path, ignored);
            return StoreResult::failed;
        }
    }

    if (existing != entries.end())
    {
        std::error_code ignored;
        std::filesystem::remove (existing->second.path, ignored);
        existing->second.path = path;
        existing->second.storedAt = now;
        return StoreResult::stored;
    }

    if (displaced)
        erase (*displaced);
    entries.emplace (key, Entry { path, now, uploader.countingKey });
    ++shares[uploader.countingKey];
    return displaced ? StoreResult::storedInPlaceOfAnother : StoreResult::stored;
}

std::optional<std::vector<UploadStore::StoredFile>> UploadStore::find (const std::string& address,
                                                                       const std::vector<std::string>& names,
                                                                       Clock::time_point now)
{
    std::lock_guard<std::mutex> guard (lock);
    expireLocked (now);

    std::vector<StoredFile> files;
    std::set<std::string> seen;
    for (const auto& name : names)
    {
        const auto it = entries.find ({ address, name });
        if (it == entries.end())
            return std::nullopt;
        if (! seen.insert (name).second)
            continue;

        std::ifstream in (it->second.path, std::ios::binary);
        std::string bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        // The iterators read the buffer directly and set no stream flags; a file that would not
        // open shows here as a failed stream without end-of-file.
        if (! in && ! in.eof())
            return std::nullopt;
        files.push_back ({ name, it->second.path, std::move (bytes) });
    }
    return files;
}

void UploadStore::remove (const std::string& address, const std::vector<StoredFile>& files)
{
    std::lock_guard<std::mutex> guard (lock);
    for (const auto& file : files)
    {
        const auto it = entries.find ({ address, file.name });
        // The lock is free between find and remove, so the name may have been uploaded again
        // meanwhile. Each upload gets a new path, so a differing path marks a newer file, which
        // stays.
        if (it != entries.end() && it->second.path == file.path)
            erase (it);
    }
}

void UploadStore::expire (Clock::time_point now)
{
    std::lock_guard<std::mutex> guard (lock);
    expireLocked (now);
}

void UploadStore::expireLocked (Clock::time_point now)
{
    for (auto it = entries.begin(); it != entries.end();)
        it = now - it->second.storedAt >= limits.lifetime ? erase (it) : std::next (it);
}

int UploadStore::size() const
{
    std::lock_guard<std::mutex> guard (lock);
    return (int) entries.size();
}
