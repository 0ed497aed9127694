#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

/** The uploaded presets waiting to be mailed, each filed under the client that sent it and the
    name it gave. The files on disk have names of the store's own making, so no name from a
    request ever reaches a path; each is removed once mailed or after its lifetime. */
class UploadStore
{
public:
    using Clock = std::chrono::steady_clock;

    struct Limits
    {
        std::chrono::seconds lifetime { 3600 };
        int maxPerClient = 64;
        int maxTotal = 5000;
    };

    struct StoredFile
    {
        std::string name;                 // as the client named it
        std::filesystem::path path;
        std::string bytes;
    };

    /** The folder must exist and be the store's alone: every file in it is the store's. */
    UploadStore (std::filesystem::path folder, Limits limits);
    ~UploadStore();

    enum class StoreResult { stored, full, failed };

    /** Keeps the bytes under the client and name; a second upload of that name replaces the first. */
    StoreResult store (const std::string& client, const std::string& name, const std::string& bytes,
                       Clock::time_point now = Clock::now());

    /** The client's files of these names (each once) with their bytes, or nothing when any of
        them is not the client's or can no longer be read. */
    std::optional<std::vector<StoredFile>> find (const std::string& client, const std::vector<std::string>& names,
                                                 Clock::time_point now = Clock::now());

    /** Forgets the client's files of these names and deletes them. */
    void remove (const std::string& client, const std::vector<StoredFile>& files);

    /** Deletes every file older than its lifetime. */
    void expire (Clock::time_point now = Clock::now());

    int size() const;

private:
    struct Entry
    {
        std::filesystem::path path;
        Clock::time_point storedAt;
    };

    using Key = std::pair<std::string, std::string>;   // client, name

    std::filesystem::path newPath();
    void expireLocked (Clock::time_point now);
    int countOf (const std::string& client) const;

    const std::filesystem::path folder;
    const Limits limits;
    mutable std::mutex lock;
    std::map<Key, Entry> entries;
    unsigned long long counter = 0;
    std::string prefix;
};
