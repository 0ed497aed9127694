#pragma once

#include <httplib.h>
#include <chrono>
#include <functional>
#include <string>

/** What every connection to the service is held to, whatever the library would take: one request
    per connection, no more than maxBytes of it read (head, body and framing together), all of it
    within requestTime of the connection, and no more than maxConnections at once.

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
        std::chrono::seconds requestTime, writeTime;
        int maxConnections;
    };

    /** Told of every connection the bounds end, with the peer's address and why. */
    using Notice = std::function<void (const std::string& remoteAddress, const std::string& reason)>;

    ConnectionBounds (Limits limits, Notice notice);
    ~ConnectionBounds();

    /** Ends every connection under way at once, and every one still to come: the service stops. */
    void interrupt();

    /** Serves one connection of the library's through a bounded stream, then closes it. */
    using ProcessOne = std::function<bool (httplib::Stream&)>;
    bool serve (int socket, SSL_CTX* tls, const ProcessOne& processRequest);

    const Limits limits;

private:
    const Notice notice;
    int stopSignal = -1;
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
