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

int UploadStore::countOf (const std::string& client) const
{
    int n = 0;
    for (auto it = entries.lower_bound ({ client, {} }); it != entries.end() && it->first.first == client; ++it)
        ++n;
    return n;
}

UploadStore::StoreResult UploadStore::store (const std::string& client, const std::string& name,
                                             const std::string& bytes, Clock::time_point now)
{
    std::lock_guard<std::mutex> guard (lock);
    expireLocked (now);

    const Key key { client, name };
    const auto existing = entries.find (key);
    if (existing == entries.end()
        && (countOf (client) >= limits.maxPerClient || (int) entries.size() >= limits.maxTotal))
        return StoreResult::full;

    const auto path = newPath();
    {
        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        out.write (bytes.data(), (std::streamsize) bytes.size());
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
        existing->second = { path, now };
    }
    else
    {
        entries.emplace (key, Entry { path, now });
    }
    return StoreResult::stored;
}

std::optional<std::vector<UploadStore::StoredFile>> UploadStore::find (const std::string& client,
                                                                       const std::vector<std::string>& names,
                                                                       Clock::time_point now)
{
    std::lock_guard<std::mutex> guard (lock);
    expireLocked (now);

    std::vector<StoredFile> files;
    std::set<std::string> seen;
    for (const auto& name : names)
    {
        const auto it = entries.find ({ client, name });
        if (it == entries.end())
            return std::nullopt;
        if (! seen.insert (name).second)
            continue;

        std::ifstream in (it->second.path, std::ios::binary);
        std::string bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        if (! in && ! in.eof())
            return std::nullopt;
        files.push_back ({ name, it->second.path, std::move (bytes) });
    }
    return files;
}

void UploadStore::remove (const std::string& client, const std::vector<StoredFile>& files)
{
    std::lock_guard<std::mutex> guard (lock);
    for (const auto& file : files)
    {
        const auto it = entries.find ({ client, file.name });
        if (it == entries.end() || it->second.path != file.path)
            continue;
        std::error_code ignored;
        std::filesystem::remove (it->second.path, ignored);
        entries.erase (it);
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
    {
        if (now - it->second.storedAt >= limits.lifetime)
        {
            std::error_code ignored;
            std::filesystem::remove (it->second.path, ignored);
            it = entries.erase (it);
        }
        else
        {
            ++it;
        }
    }
}

int UploadStore::size() const
{
    std::lock_guard<std::mutex> guard (lock);
    return (int) entries.size();
}
