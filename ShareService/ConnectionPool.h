#pragma once

#include <httplib.h>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/** The server's workers, one connection each. A connection that finds every worker taken is not
    queued (a queue would let a crowd of idle connections keep everyone else waiting): its job runs
    at once on the accepting thread, which the job can tell by runsOverflow(), and closes it. */
class ConnectionPool : public httplib::TaskQueue
{
public:
    explicit ConnectionPool (int workers);
    ~ConnectionPool() override;

    void enqueue (std::function<void()> job) override;
    /** Lets the workers finish the connections they have and ends them. */
    void shutdown() override;

    /** True on the thread that runs a job that found no free worker, while it runs it. */
    static bool runsOverflow();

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
