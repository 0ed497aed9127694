#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>

/** How many mails each client may send in any hour. */
class MailRate
{
public:
    using Clock = std::chrono::steady_clock;

    explicit MailRate (int maxMailsPerHour) : maxPerHour (maxMailsPerHour) {}

    /** Counts one mail for the client and says yes, or says no (and counts nothing) when the
        client already sent its share within the last hour. */
    bool tryTake (const std::string& client, Clock::time_point now = Clock::now());

private:
    const int maxPerHour;
    std::mutex lock;
    std::map<std::string, std::deque<Clock::time_point>> sent;
};
