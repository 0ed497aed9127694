/*
 * Turns refusals into log lines, the first of a kind at once and its repeats as a count.
 * RefusalCounts decides what to write and takes the time from its caller; RefusalLog guards it
 * with a lock and passes its lines to log. A refusal opens a window or adds to one, and the writer
 * thread regularly calls ended to collect the windows that have run out. The log function is
 * called with the lock released, so it can be entered from several threads at once.
 */
#include "RefusalLog.h"
#include "ClientAddress.h"

RefusalCounts::RefusalCounts (Clock::duration w, std::size_t m) : window (w), maxClients (m)
{
}

std::string RefusalCounts::countedLine (const std::string& who, long more, const std::string& reason) const
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds> (window).count();
    return "refused " + who + " " + std::to_string (more) + " more times in " + std::to_string (seconds) + " s: " + reason;
}

std::optional<std::string> RefusalCounts::refused (const std::string& clientKey, const std::string& reason,
                                                   const std::string& detail, Clock::time_point now)
{
    const auto it = windows.find ({ clientKey, reason });
    if (it != windows.end())
    {
        // A window past its end still counts refusals here until ended collects it.
        ++it->second.more;
        return std::nullopt;
    }
    if (windows.size() >= maxClients)
    {
        // The shared window opens without a line of its own, so its first refusal goes into more
        // as well.
        if (! others)
            others = Window { now + window };
        ++others->more;
        return std::nullopt;
    }

    windows.emplace (std::make_pair (clientKey, reason), Window { now + window });
    return "refused " + ClientAddress::forLog (clientKey) + ": " + reason + (detail.empty() ? std::string() : " (" + detail + ")");
}

std::vector<std::string> RefusalCounts::ended (Clock::time_point now, bool all)
{
    std::vector<std::string> lines;
    for (auto it = windows.begin(); it != windows.end();)
    {
        auto& [clientAndReason, counted] = *it;
        if (! all && counted.end > now)
        {
            ++it;
            continue;
        }
        // A window without repeats is erased, which frees its place under maxClients and lets the
        // pair's next refusal be written at once.
        if (counted.more == 0)
        {
            it = windows.erase (it);
            continue;
        }
        // More came: the next window follows at once, so that a flood writes one line a window.
        lines.push_back (countedLine (ClientAddress::forLog (clientAndReason.first), counted.more, clientAndReason.second));
        counted = Window { now + window };
        ++it;
    }

    if (others && (all || others->end <= now))
    {
        lines.push_back (countedLine ("others", others->more, "clients beyond the " + std::to_string (maxClients)
                                                                 + " that the log counts apart"));
        others.reset();
    }
    return lines;
}

//==============================================================================
RefusalLog::RefusalLog (std::chrono::seconds window, Log l)
    : log (std::move (l)), counts (window), writer ([this] { writeWhileRunning(); })
{
}

RefusalLog::~RefusalLog()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }
    wake.notify_all();
    // The writer must have ended before counts is read below without the lock.
    writer.join();
    for (const auto& line : counts.ended (RefusalCounts::Clock::now(), true))
        log (line);
}

void RefusalLog::refused (const std::string& clientKey, const std::string& reason, const std::string& detail)
{
    std::unique_lock<std::mutex> guard (lock);
    if (auto line = counts.refused (clientKey, reason, detail, RefusalCounts::Clock::now()))
    {
        guard.unlock();
        log (*line);
    }
}

void RefusalLog::writeWhileRunning()
{
    // Windows are looked at a few times each, so that a line comes soon after its window ends.
    const auto tick = std::min<RefusalCounts::Clock::duration> (std::chrono::seconds (1), counts.window / 4);
    // A window of 60 s gives a tick of 1 s, one of 2 s a tick of 500 ms; stopping ends the wait
    // early.
    std::unique_lock<std::mutex> guard (lock);
    while (! wake.wait_for (guard, tick, [this] { return stopping; }))
    {
        const auto lines = counts.ended (RefusalCounts::Clock::now());
        guard.unlock();
        for (const auto& line : lines)
            log (line);
        guard.lock();
    }
}
