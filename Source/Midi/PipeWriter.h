#pragma once

#include <juce_core/juce_core.h>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

/** Writes to the MIDI port handler's pipe from a thread of its own, in the order the writes were
    handed in: no caller (the audio thread with a host's automation, the message thread with a
    port choice) ever waits for a handler that has stopped reading. Any thread. */
class PipeWriter
{
public:
    /** One write; false when it did not go through. */
    using Write = std::function<bool()>;

    /** A handler that stops reading leaves its MIDI behind after this many waiting writes. */
    static constexpr size_t maxWaitingMessages = 4096;

    PipeWriter();
    ~PipeWriter();

    /** A write that matters (a request, the goodbye): it is never dropped for the backlog, and
        notWritten runs on the writer's thread when it fails. */
    void post (Write write, std::function<void()> notWritten = {});
    /** MIDI to play: dropped while too many writes wait behind a handler that stopped reading. */
    void postMessage (Write write);

    /** Whether anything is waiting or being written. */
    bool isBusy() const;

    /** Writes what was handed in so far, for at most that long, and stops; later writes, and
        those still waiting then, are dropped without a word (the connection is ending). A write
        still under way then is never cut off here: unblockWrite, when given, runs at that point
        on the caller's thread so that the write ends (the peer is ended) before this returns. */
    void finish (int timeoutMs, const std::function<void()>& unblockWrite = {});

private:
    struct Job
    {
        Write write;
        std::function<void()> notWritten;
        bool droppable;
    };

    void run();

    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<Job> waiting;
    size_t waitingMessages = 0;
    bool writing = false, finishing = false, stopped = false;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (PipeWriter)
};
