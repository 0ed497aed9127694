#pragma once

#include "ConnectionStreams.h"
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

/** Where every connection ends. It sends the connection its answer where it has one (a refusal
    the library did not write), then closes it gently: closing on bytes the client is still
    sending would reset the connection, and the client could lose the answer with it, so it reads
    and drops a little more, for a moment, first. One thread does this for every connection, so
    that neither the accepting thread nor a worker waits for a client that is slow to go. It holds
    a bounded number at once; past that the oldest is closed at once. */
class ConnectionCloser
{
public:
    using Clock = std::chrono::steady_clock;

    explicit ConnectionCloser (std::size_t capacity = 256);
    /** Closes every connection still held, at once. */
    ~ConnectionCloser();

    /** Takes the connection and its socket over. With an answer, a connection not started yet
        (a TLS connection refused before its handshake) is started first. */
    void close (std::shared_ptr<ConnectionStream> connection, std::string answer = {});

private:
    struct Closing
    {
        std::shared_ptr<ConnectionStream> stream;   // until the answer has gone
        int socket = -1;
        std::string answer;
        std::size_t sent = 0, dropped = 0;
        enum class Phase { starting, answering, draining } phase = Phase::draining;
        ConnectionStream::Wait wait = ConnectionStream::Wait::readable;
        Clock::time_point until;
    };

    void run();
    /** Moves the closing on as far as it goes now; true once its socket is closed. */
    static bool advance (Closing&, Clock::time_point now);
    static void startDraining (Closing&, Clock::time_point now);
    static void finish (Closing&);

    const std::size_t capacity;
    std::mutex lock;
    std::deque<Closing> arrived;
    bool quitting = false;
    int wake = -1;
    std::thread thread;
};
