#pragma once

#include "ConnectionStreams.h"
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

/** Where every connection ends. It sends the connection its answer where it has one (a refusal
    the library did not write), then closes it gently: closing on bytes the client is still
    sending would reset the connection, and the client could lose the answer with it, so it reads
    and drops a little more, for a moment, first. One thread does this, so that neither the
    accepting thread nor a worker waits for a client that is slow to go.

    It holds at most `capacity` connections at once, and at most `share` of one client (counted
    by ClientAddress::countingKey), so that a flood of closings from one address neither piles up
    nor takes the room of others. A connection beyond those is closed at once, on the caller's
    thread: its answer goes if it goes at once, and what the client has already sent is read
    first, so that it is reset only when it goes on sending. */
class ConnectionCloser
{
public:
    using Clock = std::chrono::steady_clock;

    ConnectionCloser (std::size_t capacity, std::size_t share);
    /** Closes every connection still held, at once. */
    ~ConnectionCloser();

    /** Takes the connection (an open one, or one that has failed) and its socket over. */
    void close (std::shared_ptr<ConnectionStream> connection, const std::string& clientKey, std::string answer = {});

    /** Takes over a plain socket refused before anything was read from it, with its answer. */
    void refuse (int socket, const std::string& clientKey, const std::string& answer);

    /** Closes the socket at once, after reading what it has brought, so that those bytes do not
        reset it. */
    static void closeAtOnce (int socket);

    const std::size_t capacity, share;

private:
    struct Closing
    {
        std::shared_ptr<ConnectionStream> stream;   // until the answer has gone; none for a plain refusal
        int socket = -1;
        std::string clientKey;
        std::string answer;
        std::size_t sent = 0, dropped = 0;
        enum class Phase { answering, draining } phase = Phase::answering;
        ConnectionStream::Wait wait = ConnectionStream::Wait::readable;
        Clock::time_point until;
    };

    /** Holds the closing, or closes it at once when there is no room for it. */
    void take (Closing&&);
    void run();
    /** Moves the closing on as far as it goes now; true once its socket is closed. */
    static bool advance (Closing&, Clock::time_point now);
    static ssize_t sendSome (Closing&, ConnectionStream::Wait&);
    static void startDraining (Closing&, Clock::time_point now);
    static void finish (Closing&);
    void forget (const std::string& clientKey);

    std::mutex lock;
    std::deque<Closing> arrived;
    std::map<std::string, std::size_t> heldPerClient;  // arrived or held by the thread
    std::size_t held = 0;
    bool quitting = false;
    int wake = -1;
    std::thread thread;
};
