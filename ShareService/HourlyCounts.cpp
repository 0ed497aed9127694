/*
 * Keeps each counted event twice, by key and in one queue of all keys, so that hasRoom can drop
 * expired events from the oldest end before it compares a key's count with the cap.
 */
#include "HourlyCounts.h"

void HourlyCounts::forgetBefore (Clock::time_point now)
{
    // Events leave in the order they came, so a key without events left is forgotten too.
    while (! inOrder.empty() && now - inOrder.front().first >= std::chrono::hours (1))
    {
        const auto it = times.find (inOrder.front().second);
        if (it != times.end())
        {
            // Both queues were filled in the same order, so the key's front entry is the event
            // leaving inOrder.
            it->second.pop_front();
            if (it->second.empty())
                times.erase (it);
        }
        inOrder.pop_front();
    }
}

bool HourlyCounts::hasRoom (const std::string& key, Clock::time_point now)
{
    forgetBefore (now);
    const auto it = times.find (key);
    return it == times.end() || (int) it->second.size() < cap;
}

void HourlyCounts::count (const std::string& key, Clock::time_point now)
{
    times[key].push_back (now);
    inOrder.emplace_back (now, key);
}

bool HourlyCounts::tryTake (const std::string& key, Clock::time_point now)
{
    if (! hasRoom (key, now))
        return false;
    count (key, now);
    return true;
}
