#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/** The server's workers, one connection each. A connection that finds every worker taken is not
    queued (a queue would let a crowd of idle connections keep everyone else waiting): tryRun says
    no, and the caller refuses it. */
class ConnectionPool
{
public:
    explicit ConnectionPool (int workers);
    ~ConnectionPool();

    /** Hands the job to a free worker; false (and the job is dropped) when none is free. */
    bool tryRun (std::function<void()> job);

    /** Lets the workers finish the connections they have and ends them. */
    void shutdown();

private:
    void work();

    const int workers;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    int taken = 0;                          // workers given a job, running or about to
    bool stopping = false;
    std::vector<std::thread> threads;
};
