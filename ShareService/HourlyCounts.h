#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <string>

/** How often each key (a client, a mailbox, the whole service) did something within the last
    hour, against one cap for every key. Not locked: its owner holds the lock. */
class HourlyCounts
{
public:
    using Clock = std::chrono::steady_clock;

    explicit HourlyCounts (int maxPerHour) : cap (maxPerHour) {}

    /** True when the key is below the cap within the hour up to now. */
    bool hasRoom (const std::string& key, Clock::time_point now);
    void count (const std::string& key, Clock::time_point now);

    /** Counts one for the key and says yes, or says no (and counts nothing) at the cap. */
    bool tryTake (const std::string& key, Clock::time_point now);

    const int cap;

private:
    void forgetBefore (Clock::time_point now);

    std::map<std::string, std::deque<Clock::time_point>> times;
    std::deque<std::pair<Clock::time_point, std::string>> inOrder;   // every counted event, oldest first
};
