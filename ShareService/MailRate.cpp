#include "MailRate.h"

bool MailRate::tryTake (const std::string& client, Clock::time_point now)
{
    std::lock_guard<std::mutex> guard (lock);

    // Forget every client whose last mail is older than an hour, so the map stays small.
    for (auto it = sent.begin(); it != sent.end();)
    {
        auto& times = it->second;
        while (! times.empty() && now - times.front() >= std::chrono::hours (1))
            times.pop_front();
        it = times.empty() ? sent.erase (it) : std::next (it);
    }

    auto& times = sent[client];
    if ((int) times.size() >= maxPerHour)
        return false;

    times.push_back (now);
    return true;
}
