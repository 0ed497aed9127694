#include "BoundedServer.h"
#include "ClientAddress.h"
#include "ConnectionStreams.h"
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
    std::string unavailable (const std::string& text)
    {
        const auto body = text + "\n";
        return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: "
               + std::to_string (body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    // The library's accepting thread hands each connection straight to the bounds, which give it
    // a worker or refuse it.
    class OnTheAcceptingThread : public httplib::TaskQueue
    {
    public:
        void enqueue (std::function<void()> job) override { job(); }
        void shutdown() override {}
    };
}

ConnectionBounds::ConnectionBounds (Limits l, Notice n)
    : limits (l), notice (std::move (n)),
      pastClientsShare { "too many connections from one client at once (at most " + std::to_string (limits.maxConnectionsPerClient) + ")",
                         unavailable ("Too many connections from this computer at once. Please try again later.") },
      pastAllConnections { "too many connections at once (at most " + std::to_string (limits.maxConnections) + ")",
                           unavailable ("The share service is busy. Please try again later.") },
      stopSignal (eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK)),
      closer ((std::size_t) limits.maxConnections, (std::size_t) limits.maxConnectionsPerClient),
      pool (limits.maxConnections)
{
}

ConnectionBounds::~ConnectionBounds()
{
    interrupt();
    pool.shutdown();
    if (stopSignal >= 0)
        close (stopSignal);
}

void ConnectionBounds::interrupt()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write (stopSignal, &one, sizeof (one));
}

void ConnectionBounds::admit (int sock, SSL_CTX* tls, const ProcessOne& processRequest)
{
    const auto key = ClientAddress::countingKey (remoteAddressOf (sock));
    fcntl (sock, F_SETFL, fcntl (sock, F_GETFL) | O_NONBLOCK);

    // Decided before anything is read or a handshake begins, so that a refusal costs next to nothing.
    bool clientHasItsShare = false;
    {
        std::lock_guard<std::mutex> guard (countLock);
        auto& open = openPerClient[key];
        clientHasItsShare = open >= limits.maxConnectionsPerClient;
        if (! clientHasItsShare)
            ++open;
    }

    if (clientHasItsShare)
        return refuse (sock, tls != nullptr, key, pastClientsShare);

    const auto now = ConnectionStream::Clock::now();
    const ConnectionStream::Bounds bounds { limits.maxBytes, now + std::min (limits.headTime, limits.requestTime),
                                            now + limits.requestTime, limits.writeTime, stopSignal };
    // The job holds the stream's only reference, and hands it on to the closer: a TLS stream says
    // goodbye as its last reference goes, which must come before its socket is closed.
    std::shared_ptr<ConnectionStream> stream = tls != nullptr ? tlsConnection (sock, tls, bounds) : plainConnection (sock, bounds);
    if (! pool.tryRun ([this, stream = std::move (stream), key, processRequest]() mutable { serve (std::move (stream), key, processRequest); }))
    {
        release (key);
        refuse (sock, tls != nullptr, key, pastAllConnections);
    }
}

void ConnectionBounds::serve (std::shared_ptr<ConnectionStream> stream, const std::string& key, const ProcessOne& processRequest)
{
    const auto lateReason = limits.headTime < limits.requestTime
                                ? "the request's head took longer than " + std::to_string (limits.headTime.count()) + " s to arrive"
                                : "the request took longer than " + std::to_string (limits.requestTime.count()) + " s to arrive";

    std::string answer;
    const bool opened = stream->open();
    if (opened && ! stream->headArrivedInTime())
    {
        notice (key, lateReason);
        answer = unavailable ("The request did not arrive in time. Please try again.");
    }
    else if (opened)
        processRequest (*stream);
    else if (stream->headLate())
        notice (key, lateReason);

    if (stream->overBudget())
        notice (key, "the request was larger than " + std::to_string (limits.maxBytes) + " bytes");
    else if (stream->timedOut())
        notice (key, "the request took longer than " + std::to_string (limits.requestTime.count()) + " s to arrive");

    // Counted as the client's until the closer has it, so that the client's connections on
    // workers and in the closer never exceed their shares together.
    closer.close (std::move (stream), key, std::move (answer));
    release (key);
}

void ConnectionBounds::refuse (int sock, bool tls, const std::string& key, const Refusal& refusal)
{
    notice (key, refusal.reason);
    // A TLS connection would need a handshake to be told anything: it is closed as it is.
    if (tls)
        ConnectionCloser::closeAtOnce (sock);
    else
        closer.refuse (sock, key, refusal.answer);
}

void ConnectionBounds::release (const std::string& key)
{
    std::lock_guard<std::mutex> guard (countLock);
    const auto it = openPerClient.find (key);
    if (it != openPerClient.end() && --it->second <= 0)
        openPerClient.erase (it);
}

//==============================================================================
namespace
{
    void admitThroughBounds (httplib::Server& server)
    {
        server.new_task_queue = [] { return new OnTheAcceptingThread(); };
    }
}

BoundedServer::BoundedServer (ConnectionBounds& b) : bounds (b)
{
    admitThroughBounds (*this);
}

bool BoundedServer::process_and_close_socket (socket_t sock)
{
    bounds.admit (sock, nullptr, [this] (httplib::Stream& stream)
    {
        bool closed = false;
        return process_request (stream, true, closed, nullptr);
    });
    return true;
}

BoundedTlsServer::BoundedTlsServer (ConnectionBounds& b, const std::string& certificateFile, const std::string& privateKeyFile)
    : httplib::SSLServer (certificateFile.c_str(), privateKeyFile.c_str()), bounds (b)
{
    admitThroughBounds (*this);
}

bool BoundedTlsServer::process_and_close_socket (socket_t sock)
{
    bounds.admit (sock, ssl_context(), [this] (httplib::Stream& stream)
    {
        bool closed = false;
        return process_request (stream, true, closed, nullptr);
    });
    return true;
}

int bindWithRoomForBursts (httplib::Server& server, const std::string& host, int port)
{
    // The library shows its listening socket only to the options it sets on it before binding.
    socket_t listening = INVALID_SOCKET;
    server.set_socket_options ([&listening] (socket_t sock)
    {
        httplib::default_socket_options (sock);
        listening = sock;
    });
    const auto bound = port == 0 ? server.bind_to_any_port (host) : (server.bind_to_port (host, port) ? port : -1);
    server.set_socket_options (httplib::default_socket_options);

    if (bound > 0 && listening != INVALID_SOCKET)
        ::listen (listening, SOMAXCONN);
    return bound;
}
