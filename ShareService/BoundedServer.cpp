#include "BoundedServer.h"
#include "ConnectionPool.h"
#include "ConnectionStreams.h"
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
    // The answer has gone; closing on bytes the client is still sending would reset the
    // connection, and the client could lose the answer with it. So the service reads and drops
    // a little more, for a moment, before it closes.
    void closeAfterAMoment (int sock, int stopSignal)
    {
        shutdown (sock, SHUT_WR);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (1);
        char dropped[4096];
        for (std::size_t total = 0; total < 64 * 1024;)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (until - std::chrono::steady_clock::now()).count();
            pollfd watched[] = { { sock, POLLIN, 0 }, { stopSignal, POLLIN, 0 } };
            if (left <= 0 || poll (watched, 2, (int) left) <= 0 || watched[1].revents != 0)
                break;
            const auto n = recv (sock, dropped, sizeof (dropped), 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                break;
            total += n > 0 ? (std::size_t) n : 0;
        }
        close (sock);
    }
}

ConnectionBounds::ConnectionBounds (Limits l, Notice n)
    : limits (l), notice (std::move (n)), stopSignal (eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

ConnectionBounds::~ConnectionBounds()
{
    if (stopSignal >= 0)
        close (stopSignal);
}

void ConnectionBounds::interrupt()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write (stopSignal, &one, sizeof (one));
}

bool ConnectionBounds::serve (int sock, SSL_CTX* tls, const ProcessOne& processRequest)
{
    const auto peer = remoteAddressOf (sock);
    if (ConnectionPool::runsOverflow())
    {
        notice (peer, "too many connections at once (at most " + std::to_string (limits.maxConnections) + ")");
        close (sock);
        return false;
    }

    fcntl (sock, F_SETFL, fcntl (sock, F_GETFL) | O_NONBLOCK);
    const ConnectionStream::Bounds bounds { limits.maxBytes, ConnectionStream::Clock::now() + limits.requestTime,
                                            limits.writeTime, stopSignal };
    auto stream = tls != nullptr ? tlsConnection (sock, tls, bounds) : plainConnection (sock, bounds);

    const bool served = stream->open() && processRequest (*stream);

    if (stream->overBudget())
        notice (peer, "the request was larger than " + std::to_string (limits.maxBytes) + " bytes");
    else if (stream->timedOut())
        notice (peer, "the request took longer than " + std::to_string (limits.requestTime.count()) + " s to arrive");

    stream = nullptr;
    closeAfterAMoment (sock, stopSignal);
    return served;
}

//==============================================================================
namespace
{
    void takeWorkersFromPool (httplib::Server& server, const ConnectionBounds& bounds)
    {
        const auto workers = bounds.limits.maxConnections;
        server.new_task_queue = [workers] { return new ConnectionPool (workers); };
    }
}

BoundedServer::BoundedServer (ConnectionBounds& b) : bounds (b)
{
    takeWorkersFromPool (*this, bounds);
}

bool BoundedServer::process_and_close_socket (socket_t sock)
{
    return bounds.serve (sock, nullptr, [this] (httplib::Stream& stream)
    {
        bool closed = false;
        return process_request (stream, true, closed, nullptr);
    });
}

BoundedTlsServer::BoundedTlsServer (ConnectionBounds& b, const std::string& certificateFile, const std::string& privateKeyFile)
    : httplib::SSLServer (certificateFile.c_str(), privateKeyFile.c_str()), bounds (b)
{
    takeWorkersFromPool (*this, bounds);
}

bool BoundedTlsServer::process_and_close_socket (socket_t sock)
{
    return bounds.serve (sock, ssl_context(), [this] (httplib::Stream& stream)
    {
        bool closed = false;
        return process_request (stream, true, closed, nullptr);
    });
}
