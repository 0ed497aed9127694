#pragma once

#include "ConnectionCloser.h"
#include "ConnectionPool.h"
#include <httplib.h>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

/** What every connection to the service is held to, whatever the library would take: one request
    per connection, no more than maxBytes of it read (head, body and framing together), its head
    within headTime of the connection and all of it within requestTime, no more than
    maxConnections at once and no more than maxConnectionsPerClient of one client's (counted by
    ClientAddress::countingKey). The bounds of connections are applied as a connection is
    accepted, before anything is read from it: past them, a plain connection is answered
    "503 Service Unavailable" and closed, and a TLS connection is closed at once, without a
    handshake. A connection whose head is late is answered 503 too. Connections being closed are
    bounded alike (ConnectionCloser, as many as are served), so that the service's sockets number
    at most twice maxConnections, and one client's twice its share, however fast it connects.

    Debian's cpp-httplib 0.11 cannot do this itself: its payload bound holds only for a body with
    a Content-Length, and it reads a chunked body, a body without a length, a request line or a
    header line of any length into memory (and, on a kept-alive connection, takes whatever follows
    a body of a false length for the next request). So the servers below read each connection
    through a stream of the service's own (ConnectionStream) that stops at these bounds, and
    leave the parsing to the library. */
class ConnectionBounds
{
public:
    struct Limits
    {
        std::size_t maxBytes;
        std::chrono::seconds requestTime, headTime, writeTime;
        int maxConnections, maxConnectionsPerClient;
    };

    /** Told of every connection the bounds refuse or end, with the client's counting key and why. */
    using Notice = std::function<void (const std::string& clientKey, const std::string& reason)>;

    ConnectionBounds (Limits limits, Notice notice);
    /** Ends every connection. */
    ~ConnectionBounds();

    /** Ends every connection under way at once, and every one still to come: the service stops. */
    void interrupt();

    using ProcessOne = std::function<bool (httplib::Stream&)>;

    /** On the library's accepting thread: serves the connection on a worker of its own, through a
        bounded stream, or refuses it at once when every worker or the client's share is taken. */
    void admit (int socket, SSL_CTX* tls, const ProcessOne& processRequest);

    const Limits limits;

private:
    void serve (std::shared_ptr<ConnectionStream>, const std::string& clientKey, const ProcessOne&);
    /** What the log says of a refusal, and the whole answer that a plain connection is sent. */
    struct Refusal
    {
        std::string reason, answer;
    };

    void refuse (int socket, bool tls, const std::string& clientKey, const Refusal&);
    void release (const std::string& clientKey);

    const Notice notice;
    const Refusal pastClientsShare, pastAllConnections;     // made once: a flood meets them often
    int stopSignal = -1;
    std::mutex countLock;
    std::map<std::string, int> openPerClient;   // the connections on workers, by client
    ConnectionCloser closer;
    ConnectionPool pool;                        // after the closer, which the workers hand their connections to
};

/** A plain HTTP server of the library whose connections keep to the bounds. */
class BoundedServer : public httplib::Server
{
public:
    explicit BoundedServer (ConnectionBounds& bounds);

private:
    bool process_and_close_socket (socket_t sock) override;
    ConnectionBounds& bounds;
};

/** An HTTPS server of the library whose connections keep to the bounds. */
class BoundedTlsServer : public httplib::SSLServer
{
public:
    BoundedTlsServer (ConnectionBounds& bounds, const std::string& certificateFile, const std::string& privateKeyFile);

private:
    bool process_and_close_socket (socket_t sock) override;
    ConnectionBounds& bounds;
};

/** Binds the server to the address (port 0: any free port) with room for a burst of connections
    waiting to be accepted; the port, or -1. The library listens with room for 5, which a flood
    fills at once, and every connection after that, anyone's, waits a second to be tried again. */
int bindWithRoomForBursts (httplib::Server& server, const std::string& host, int port);
