#pragma once

#include <httplib.h>
#include <chrono>
#include <memory>
#include <openssl/ssl.h>

/** One connection as cpp-httplib reads and writes it, held to a number of bytes it may take in
    and a time by which the request must have arrived. When either runs out, or the service
    stops, reading fails as it would on a broken connection: the library then stops reading,
    however the request is framed. The socket is non-blocking; every wait is a poll that also
    watches the service's stop signal. */
class ConnectionStream : public httplib::Stream
{
public:
    using Clock = std::chrono::steady_clock;

    struct Bounds
    {
        std::size_t maxBytes;
        Clock::time_point readDeadline;
        std::chrono::seconds writeTime;
        int stopSignal;                 // readable once the service stops
    };

    ConnectionStream (int socket, Bounds bounds);

    /** Starts the connection (a TLS handshake within the time of the request); false when it
        could not be started. */
    virtual bool open() { return true; }

    bool overBudget() const { return pastBudget; }
    bool timedOut() const { return pastDeadline; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read (char* into, size_t size) override;
    ssize_t write (const char* from, size_t size) override;
    void get_remote_ip_and_port (std::string& ip, int& port) const override;
    void get_local_ip_and_port (std::string& ip, int& port) const override;
    socket_t socket() const override { return sock; }

protected:
    enum class Wait { none, readable, writable };

    /** One non-blocking step: bytes moved, 0 at the end of the stream, or -1 with what to wait
        for before trying again (Wait::none: the connection failed). */
    virtual ssize_t receiveSome (char* into, size_t size, Wait& wait) = 0;
    virtual ssize_t sendSome (const char* from, size_t size, Wait& wait) = 0;
    virtual bool hasBuffered() const = 0;

    /** Waits until the socket is ready, the time has come or the service stops. */
    bool waitFor (Wait wait, Clock::time_point until);

    const int sock;
    const Bounds bounds;

private:
    std::size_t taken = 0;
    bool pastBudget = false, pastDeadline = false;
};

/** The numeric address of the socket's peer, empty when it has none. */
std::string remoteAddressOf (int socket);

/** A plain TCP connection, read through a small buffer (the library reads a request's head a
    byte at a time). */
std::unique_ptr<ConnectionStream> plainConnection (int socket, ConnectionStream::Bounds bounds);

/** A TLS connection over the socket with a session of the context; open() shakes hands. */
std::unique_ptr<ConnectionStream> tlsConnection (int socket, SSL_CTX* context, ConnectionStream::Bounds bounds);
