/*
 * Ends connections on one background thread. Callers put a Closing into arrived under the lock and
 * write to the wake eventfd; run() swaps arrived into its own list and polls those sockets.
 * advance() takes a closing through two phases: it sends the answer, then drops what the client
 * still sends until the client ends, 64 KB have gone or the time is up. held and heldPerClient,
 * shared under the lock, count a connection until its socket is closed, and take() closes on the
 * caller's thread what finds no room.
 */
#include "ConnectionCloser.h"
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{
    // An answer goes within this time; what the client still sends after it is dropped for a
    // second, up to 64 KB.
    constexpr auto answerTime = std::chrono::seconds (2);
    constexpr auto lingerTime = std::chrono::seconds (1);
    constexpr std::size_t maxDropped = 64 * 1024;
}

// The thread starts in the initialiser list, so it must stay the last member: run() uses the lock,
// arrived and wake, which have to exist before it.
ConnectionCloser::ConnectionCloser (std::size_t c, std::size_t s)
    : capacity (c), share (s), wake (eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK)), thread ([this] { run(); })
{
}

ConnectionCloser::~ConnectionCloser()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        quitting = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write (wake, &one, sizeof (one));
    thread.join();
    // run() leaves without taking arrived once quitting is set, so what came in after its last
    // swap is closed here, after the join.
    for (auto& closing : arrived)
        finish (closing);
    ::close (wake);
}

void ConnectionCloser::closeAtOnce (int socket)
{
    char dropped[4096];
    for (std::size_t total = 0; total < maxDropped;)
    {
        const auto n = recv (socket, dropped, sizeof (dropped), MSG_DONTWAIT);
        if (n <= 0)
            break;
        total += (std::size_t) n;
    }
    ::close (socket);
}

void ConnectionCloser::close (std::shared_ptr<ConnectionStream> connection, const std::string& clientKey, std::string answer)
{
    Closing closing;
    closing.socket = connection->socket();
    closing.stream = std::move (connection);
    closing.clientKey = clientKey;
    closing.answer = std::move (answer);
    take (std::move (closing));
}

void ConnectionCloser::refuse (int socket, const std::string& clientKey, const std::string& answer)
{
    Closing closing;
    closing.socket = socket;
    closing.clientKey = clientKey;
    closing.answer = answer;
    take (std::move (closing));
}

void ConnectionCloser::take (Closing&& closing)
{
    std::unique_lock<std::mutex> guard (lock);
    auto& ofClient = heldPerClient[closing.clientKey];
    if (quitting || held >= capacity || ofClient >= share)
    {
        // The lookup above made an entry of 0 for a new client; without this, each such client
        // turned away would leave one behind.
        if (ofClient == 0)
            heldPerClient.erase (closing.clientKey);
        guard.unlock();
        if (! closing.answer.empty())
        {
            auto wait = ConnectionStream::Wait::none;
            sendSome (closing, wait);
        }
        closing.stream = nullptr;
        shutdown (closing.socket, SHUT_WR);
        closeAtOnce (closing.socket);
        return;
    }
    ++ofClient;
    ++held;
    arrived.push_back (std::move (closing));
    guard.unlock();

    // The closing is queued before this write, so the thread finds it when it wakes. Several
    // writes add up in the eventfd, and one read clears them.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write (wake, &one, sizeof (one));
}

ssize_t ConnectionCloser::sendSome (Closing& c, ConnectionStream::Wait& wait)
{
    const auto* from = c.answer.data() + c.sent;
    const auto size = c.answer.size() - c.sent;
    if (c.stream != nullptr)
        return c.stream->sendSome (from, size, wait);

    // MSG_NOSIGNAL turns a client that has gone into an error instead of a SIGPIPE, which by
    // default ends the process.
    const auto n = ::send (c.socket, from, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0)
        wait = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? ConnectionStream::Wait::writable : ConnectionStream::Wait::none;
    return n;
}

// Called once the socket is closed, so that held does not fall below the number of sockets still
// open.
void ConnectionCloser::forget (const std::string& clientKey)
{
    std::lock_guard<std::mutex> guard (lock);
    --held;
    const auto it = heldPerClient.find (clientKey);
    if (it != heldPerClient.end() && --it->second == 0)
        heldPerClient.erase (it);
}

void ConnectionCloser::startDraining (Closing& c, Clock::time_point now)
{
    c.stream = nullptr;                     // a TLS connection says goodbye here
    shutdown (c.socket, SHUT_WR);
    c.phase = Closing::Phase::draining;
    c.wait = ConnectionStream::Wait::readable;
    // This replaces what is left of the answer's time: once the thread has a closing, it lasts
    // about 3 s at most, up to 2 to answer and 1 to drain.
    c.until = now + lingerTime;
}

void ConnectionCloser::finish (Closing& c)
{
    c.stream = nullptr;
    closeAtOnce (c.socket);
}

// Goes on until the socket would block or is closed, so one call can send the answer, switch to
// draining and finish. The recv has no MSG_DONTWAIT and relies on the O_NONBLOCK that
// ConnectionBounds::admit set.
bool ConnectionCloser::advance (Closing& c, Clock::time_point now)
{
    using Wait = ConnectionStream::Wait;
    auto wait = Wait::none;
    for (;;)
    {
        wait = Wait::none;
        if (c.phase == Closing::Phase::answering)
        {
            // An empty answer (0 of 0 bytes sent) goes straight to draining, as after a request
            // the library has answered itself.
            if (c.sent == c.answer.size())
            {
                startDraining (c, now);
                continue;
            }
            const auto n = sendSome (c, wait);
            if (n < 0 && wait != Wait::none)
                break;
            c.sent += n > 0 ? (std::size_t) n : 0;
            // A send that fails for good gives up the rest of the answer, but the connection is
            // still drained.
            if (n <= 0 || c.sent == c.answer.size())
                startDraining (c, now);
        }
        else
        {
            char dropped[4096];
            const auto n = recv (c.socket, dropped, sizeof (dropped), 0);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            {
                wait = Wait::readable;
                break;
            }
            c.dropped += n > 0 ? (std::size_t) n : 0;
            if (n <= 0 || c.dropped >= maxDropped)
            {
                finish (c);
                return true;
            }
        }
    }
    c.wait = wait;
    return false;
}

void ConnectionCloser::run()
{
    std::deque<Closing> closings, still;    // oldest first
    std::vector<pollfd> watched;
    for (;;)
    {
        std::deque<Closing> taken;
        {
            std::lock_guard<std::mutex> guard (lock);
            if (quitting)
                break;
            taken.swap (arrived);
        }

        auto now = Clock::now();
        for (auto& closing : taken)
        {
            closing.until = now + answerTime;
            if (advance (closing, now))
                forget (closing.clientKey);
            else
                closings.push_back (std::move (closing));
        }

        // Entry 0 is the wake eventfd and closings[i] is at i + 1, so closings must keep its order
        // until the loop below has read the results.
        watched.assign (1, { wake, POLLIN, 0 });
        auto next = now + std::chrono::hours (1);
        for (const auto& closing : closings)
        {
            watched.push_back ({ closing.socket, (short) (closing.wait == ConnectionStream::Wait::writable ? POLLOUT : POLLIN), 0 });
            next = std::min (next, closing.until);
        }
        // Rounded up: 0.4 ms left gives a wait of 1 ms, where 0 would make the loop spin until the
        // deadline.
        const auto timeout = std::chrono::ceil<std::chrono::milliseconds> (next - now).count();
        if (poll (watched.data(), watched.size(), (int) std::max<long long> (timeout, 0)) < 0 && errno != EINTR)
            continue;

        if ((watched[0].revents & POLLIN) != 0)
        {
            // Reading sets the eventfd back to 0; left unread, it would make each later poll
            // return at once.
            std::uint64_t count = 0;
            [[maybe_unused]] const auto got = ::read (wake, &count, sizeof (count));
        }

        now = Clock::now();
        still.clear();
        for (std::size_t i = 0; i < closings.size(); ++i)
        {
            auto& closing = closings[i];
            // The deadline is checked before the socket, so a client that keeps sending cannot
            // stretch its time.
            if (now >= closing.until)
                finish (closing);
            else if (watched[i + 1].revents == 0 || ! advance (closing, now))
            {
                still.push_back (std::move (closing));
                continue;
            }
            forget (closing.clientKey);
        }
        closings.swap (still);
    }

    for (auto& closing : closings)
        finish (closing);
}
