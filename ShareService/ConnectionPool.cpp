/*
 * Runs jobs on a fixed set of threads, which share the job queue and the count taken under one
 * lock.
 */
#include "ConnectionPool.h"

ConnectionPool::ConnectionPool (int n) : workers (n)
{
    for (int i = 0; i < workers; ++i)
        threads.emplace_back ([this] { work(); });
}

ConnectionPool::~ConnectionPool()
{
    shutdown();
}

bool ConnectionPool::tryRun (std::function<void()> job)
{
    std::lock_guard<std::mutex> guard (lock);
    if (taken >= workers || stopping)
        return false;
    ++taken;
    jobs.push_back (std::move (job));
    wake.notify_one();
    return true;
}

void ConnectionPool::shutdown()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }
    wake.notify_all();
    for (auto& thread : threads)
        if (thread.joinable())
            thread.join();
}

void ConnectionPool::work()
{
    std::unique_lock<std::mutex> guard (lock);
    for (;;)
    {
        wake.wait (guard, [this] { return stopping || ! jobs.empty(); });
        // Stopping alone does not end a worker: jobs already accepted are run first, so their
        // connections are still seen through.
        if (jobs.empty())
            return;

        auto job = std::move (jobs.front());
        jobs.pop_front();
        guard.unlock();
        job();
        guard.lock();
        // Lowered only after the job has returned, so a queued job can count on a worker coming to
        // it.
        --taken;
    }
}
