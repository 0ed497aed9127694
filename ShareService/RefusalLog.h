#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

/** The refusals of the service as its log shows them, so that a flood cannot fill the log: a
    client's first refusal of one kind is written at once; more of that kind within the window
    are only counted, and written as one line when the window ends, and so on for each window in
    which more come. Clients count by their counting key (ClientAddress), and are shown as
    ClientAddress::forLog shows them. */
class RefusalCounts
{
public:
    using Clock = std::chrono::steady_clock;

    /** maxClients: the client and kind pairs counted apart at once; refusals of any others are
        counted together. */
    RefusalCounts (Clock::duration window, std::size_t maxClients = 10000);

    /** The line to write now for this refusal, or nothing when it is only counted. */
    std::optional<std::string> refused (const std::string& clientKey, const std::string& reason,
                                        const std::string& detail, Clock::time_point now);

    /** The lines of the windows that have ended by now (every window, with `all`). */
    std::vector<std::string> ended (Clock::time_point now, bool all = false);

    const Clock::duration window;

private:
    struct Window
    {
        Clock::time_point end;
        long more = 0;
    };

    std::string countedLine (const std::string& who, long more, const std::string& reason) const;

    const std::size_t maxClients;
    std::map<std::pair<std::string, std::string>, Window> windows;    // by client key and reason
    std::optional<Window> others;
};

/** RefusalCounts on the real clock, writing the counted lines from a thread of its own as their
    windows end, and the rest when it goes. Safe to call from any thread. */
class RefusalLog
{
public:
    using Log = std::function<void (const std::string& line)>;

    RefusalLog (std::chrono::seconds window, Log log);
    ~RefusalLog();

    void refused (const std::string& clientKey, const std::string& reason, const std::string& detail = {});

private:
    void writeWhileRunning();

    const Log log;
    std::mutex lock;
    std::condition_variable wake;
    RefusalCounts counts;
    bool stopping = false;
    std::thread writer;
};
