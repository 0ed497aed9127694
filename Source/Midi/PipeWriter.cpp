/*
 * Runs queued writes one after another on a single thread. Callers add jobs under the lock and
 * wake run, which takes the front job and executes it with the lock released. Finishing closes the
 * queue to new jobs, gives the waiting ones their time, then stops and joins the thread.
 */
#include "PipeWriter.h"

PipeWriter::PipeWriter()
{
    thread = std::thread ([this] { run(); });
}

PipeWriter::~PipeWriter()
{
    finish (0);
}

void PipeWriter::post (Write write, std::function<void()> notWritten)
{
    {
        std::scoped_lock guard (lock);
        if (finishing)
            return;
        waiting.push_back ({ std::move (write), std::move (notWritten), false });
    }
    changed.notify_all();
}

void PipeWriter::postMessage (Write write)
{
    {
        std::scoped_lock guard (lock);
        // Only droppable jobs are counted, so a full backlog of MIDI does not keep out what post
        // hands in.
        if (finishing || waitingMessages >= maxWaitingMessages)
            return;
        waiting.push_back ({ std::move (write), {}, true });
        ++waitingMessages;
    }
    changed.notify_all();
}

bool PipeWriter::isBusy() const
{
    std::scoped_lock guard (lock);
    return writing || ! waiting.empty();
}

void PipeWriter::run()
{
    std::unique_lock guard (lock);
    for (;;)
    {
        changed.wait (guard, [this] { return stopped || ! waiting.empty() || finishing; });
        if (stopped || waiting.empty())
            return;

        auto job = std::move (waiting.front());
        waiting.pop_front();
        if (job.droppable)
            --waitingMessages;
        // Set before the lock is released, so isBusy and finish still see the job that has left
        // the queue.
        writing = true;

        // Writing without the lock lets callers queue more while this write blocks.
        guard.unlock();
        const auto written = job.write();
        if (! written && job.notWritten != nullptr)
            job.notWritten();
        guard.lock();

        writing = false;
        changed.notify_all();
    }
}

void PipeWriter::finish (int timeoutMs, const std::function<void()>& unblockWrite)
{
    std::unique_lock guard (lock);
    if (! thread.joinable())
        return;
    finishing = true;
    changed.notify_all();

    // What was handed in goes out while there is time; a write under way is never cut off.
    changed.wait_for (guard, std::chrono::milliseconds (juce::jmax (0, timeoutMs)), [this] { return waiting.empty() && ! writing; });
    stopped = true;
    waiting.clear();
    const auto stuck = writing;
    // The writer needs the lock to end its loop, so joining while holding it would deadlock.
    guard.unlock();
    changed.notify_all();

    if (stuck && unblockWrite != nullptr)
        unblockWrite();
    thread.join();
}
