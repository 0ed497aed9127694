#pragma once

#include <httplib.h>
#include <chrono>
#include <memory>
#include <openssl/ssl.h>

/** One connection as cpp-httplib reads and writes it, held to a number of bytes it may take in,
    a time by which the request's head must have arrived and one by which the whole request must
    have. When the bytes or the request's time run out, or the service stops, reading fails as it
    would on a broken connection: the library then stops reading, however the request is framed.
    The socket is non-blocking; every wait is a poll that also watches the service's stop signal. */
class ConnectionStream : public httplib::Stream
{
public:
    using Clock = std::chrono::steady_clock;

    struct Bounds
    {
        std::size_t maxBytes;
        Clock::time_point headDeadline;     // no later than the request's
        Clock::time_point readDeadline;
        std::chrono::seconds writeTime;
        int stopSignal;                 // readable once the service stops
    };

    ConnectionStream (int socket, Bounds bounds);

    /** Starts the connection (a TLS handshake within the time of the head); false when it
        could not be started. */
    bool open();

    /** Reads ahead until the request's head has come whole, for the library to parse; false
        only when its time ran out first (the bytes running out or the connection ending are
        left for the library to find). */
    bool headArrivedInTime();

    bool overBudget() const { return pastBudget; }
    bool headLate() const { return pastHeadDeadline; }
    bool timedOut() const { return pastDeadline; }

    enum class Wait { none, readable, writable };

    /** Non-blocking steps, for one thread that drives many connections: each moves what it can
        at once and says what to wait for before trying again (Wait::none and false or -1: the
        connection failed). openSome is true once the connection has started; the others give
        the bytes moved, 0 at the end of the stream, or -1. */
    virtual bool openSome (Wait& wait) { wait = Wait::none; return true; }
    virtual ssize_t receiveSome (char* into, size_t size, Wait& wait) = 0;
    virtual ssize_t sendSome (const char* from, size_t size, Wait& wait) = 0;

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read (char* into, size_t size) override;
    ssize_t write (const char* from, size_t size) override;
    void get_remote_ip_and_port (std::string& ip, int& port) const override;
    void get_local_ip_and_port (std::string& ip, int& port) const override;
    socket_t socket() const override { return sock; }

protected:
    virtual bool hasBuffered() const = 0;

    enum class Waited { ready, late, failed };

    /** Waits until the socket is ready, the time has come or the service stops (failed). */
    Waited waitFor (Wait wait, Clock::time_point until);

    const int sock;
    const Bounds bounds;

private:
    std::size_t taken = 0;
    std::string head;                   // read ahead, not yet passed on
    std::size_t headPassed = 0;
    bool pastBudget = false, pastHeadDeadline = false, pastDeadline = false;
};

/** The numeric address of the socket's peer, empty when it has none. */
std::string remoteAddressOf (int socket);

/** A plain TCP connection, read through a small buffer (the library reads a request's head a
    byte at a time). */
std::unique_ptr<ConnectionStream> plainConnection (int socket, ConnectionStream::Bounds bounds);

/** A TLS connection over the socket with a session of the context; opening it shakes hands. */
std::unique_ptr<ConnectionStream> tlsConnection (int socket, SSL_CTX* context, ConnectionStream::Bounds bounds);
