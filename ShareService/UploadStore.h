#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

/** The uploaded presets waiting to be mailed, each filed under the address that sent it and the
    name it gave. The files on disk have names of the store's own making, so no name from a
    request ever reaches a path; each is removed once mailed or, never mailed, after its lifetime.
    Each client (counted as ClientAddress counts) holds a small share of the store, and once the
    store is full a newcomer takes the place of the oldest file of whoever holds the most, so
    that no client can keep the others out. */
class UploadStore
{
public:
    using Clock = std::chrono::steady_clock;

    struct Limits
    {
        std::chrono::seconds lifetime { 600 };
        int maxPerClient = 32;
        int maxTotal = 5000;
    };

    /** Who uploads: the address whose names the files are, the key its share is counted under. */
    struct Uploader
    {
        std::string address, countingKey;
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

    enum class StoreResult
    {
        stored,
        storedInPlaceOfAnother,     // the store was full: the oldest file of the fullest share went
        clientFull,                 // the client's share is full
        storeFull,                  // full, and no share holds more than the client's would
        failed
    };

    /** Keeps the bytes under the uploader and name; a second upload of that name replaces the first. */
    StoreResult store (const Uploader& uploader, const std::string& name, const std::string& bytes,
                       Clock::time_point now = Clock::now());

    /** The address's files of these names (each once) with their bytes, or nothing when any of
        them is not the address's or can no longer be read. */
    std::optional<std::vector<StoredFile>> find (const std::string& address, const std::vector<std::string>& names,
                                                 Clock::time_point now = Clock::now());

    /** Forgets the address's files of these names and deletes them. */
    void remove (const std::string& address, const std::vector<StoredFile>& files);

    /** Deletes every file older than its lifetime. */
    void expire (Clock::time_point now = Clock::now());

    int size() const;

private:
    struct Entry
    {
        std::filesystem::path path;
        Clock::time_point storedAt;
        std::string countingKey;
    };

    using Key = std::pair<std::string, std::string>;   // address, name
    using Entries = std::map<Key, Entry>;

    std::filesystem::path newPath();
    void expireLocked (Clock::time_point now);
    Entries::iterator erase (Entries::iterator entry);
    int shareOf (const std::string& countingKey) const;
    /** The oldest file of the fullest share, when that share holds at least two more than the
        uploader's: after the swap it still holds no fewer than the uploader. */
    std::optional<Entries::iterator> placeToTake (const std::string& uploaderKey);

    const std::filesystem::path folder;
    const Limits limits;
    mutable std::mutex lock;
    Entries entries;
    std::map<std::string, int> shares;                 // counting key, files held
    unsigned long long counter = 0;
    std::string prefix;
};
