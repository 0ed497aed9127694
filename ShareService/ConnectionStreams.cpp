/*
 * Carries one connection's bytes between its socket and the HTTP library within limits of time and
 * size. PlainConnection and TlsConnection make single attempts and say through Wait what to wait
 * for; ConnectionStream repeats the attempts, waiting in waitFor() on the socket and the stop
 * signal together. The order is open(), then headArrivedInTime(), which stores the first bytes in
 * head, then read(), which hands out head before it turns to the socket again. taken counts what
 * both receive against maxBytes, and pastHeadDeadline, pastDeadline and pastBudget record why a
 * stream was cut short.
 */
#include "ConnectionStreams.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

namespace
{
    // Leaves ip and port as they were when the address cannot be had. The numeric flags keep
    // getnameinfo from looking up names, which could block the accepting thread.
    void addressOf (bool peer, int sock, std::string& ip, int& port)
    {
        sockaddr_storage address {};
        socklen_t length = sizeof (address);
        const auto found = peer ? getpeername (sock, reinterpret_cast<sockaddr*> (&address), &length)
                                : getsockname (sock, reinterpret_cast<sockaddr*> (&address), &length);
        char host[NI_MAXHOST] = {}, service[NI_MAXSERV] = {};
        if (found != 0 || getnameinfo (reinterpret_cast<sockaddr*> (&address), length, host, sizeof (host),
                                       service, sizeof (service), NI_NUMERICHOST | NI_NUMERICSERV) != 0)
            return;
        ip = host;
        port = std::atoi (service);
    }

    // Looks without waiting. The mask means that a socket with only an error or a hang-up to
    // report does not count as ready.
    bool socketReady (int sock, short events)
    {
        pollfd one { sock, events, 0 };
        return poll (&one, 1, 0) > 0 && (one.revents & events) != 0;
    }

    class PlainConnection : public ConnectionStream
    {
    public:
        using ConnectionStream::ConnectionStream;

        ssize_t receiveSome (char* into, size_t size, Wait& wait) override
        {
            if (start == end)
            {
                // A read of a buffer's worth or more goes straight in; the buffer, made at the
                // first small read, is for the library's reads of a byte at a time.
                const bool direct = size >= bufferSize;
                if (! direct && buffer == nullptr)
                    buffer = std::make_unique<char[]> (bufferSize);
                const auto n = ::recv (sock, direct ? into : buffer.get(), direct ? size : bufferSize, 0);
                if (n <= 0)
                {
                    wait = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? Wait::readable : Wait::none;
                    return n;
                }
                if (direct)
                    return n;
                start = 0;
                end = (std::size_t) n;
            }
            // With 300 bytes buffered, a read of 1 byte moves start to 1 and leaves 299 for later
            // reads, with no further recv.
            const auto n = std::min (size, end - start);
            std::memcpy (into, buffer.get() + start, n);
            start += n;
            return (ssize_t) n;
        }

        ssize_t sendSome (const char* from, size_t size, Wait& wait) override
        {
            const auto n = ::send (sock, from, size, MSG_NOSIGNAL);
            if (n < 0)
                wait = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? Wait::writable : Wait::none;
            return n;
        }

    protected:
        // poll does not see bytes that have already left the socket, so is_readable() has to ask
        // for these as well.
        bool hasBuffered() const override { return start < end; }

    private:
        static constexpr std::size_t bufferSize = 4096;
        std::unique_ptr<char[]> buffer;
        std::size_t start = 0, end = 0;
    };

    class TlsConnection : public ConnectionStream
    {
    public:
        TlsConnection (int socket, SSL_CTX* context, Bounds b) : ConnectionStream (socket, b), ssl (SSL_new (context))
        {
            // A null ssl makes openSome() fail with nothing to wait for, so open() gives up at
            // once.
            if (ssl != nullptr && SSL_set_fd (ssl, socket) != 1)
            {
                SSL_free (ssl);
                ssl = nullptr;
            }
        }

        ~TlsConnection() override
        {
            if (ssl == nullptr)
                return;
            if (shookHands)
                SSL_shutdown (ssl);         // one try: the socket does not wait
            // The socket stays open here, since SSL_set_fd does not pass on its ownership;
            // ConnectionCloser closes it afterwards.
            SSL_free (ssl);
        }

        bool openSome (Wait& wait) override
        {
            wait = Wait::none;
            if (ssl == nullptr)
                return false;
            const auto result = SSL_accept (ssl);
            if (result == 1)
                return shookHands = true;
            wait = waitOf (SSL_get_error (ssl, result));
            return false;
        }

        ssize_t receiveSome (char* into, size_t size, Wait& wait) override
        {
            const auto n = SSL_read (ssl, into, (int) std::min<size_t> (size, INT_MAX));
            if (n > 0)
                return n;
            const auto error = SSL_get_error (ssl, n);
            // The client's orderly TLS close is reported as 0, the end of the stream, just as a
            // plain socket reports it.
            if (error == SSL_ERROR_ZERO_RETURN)
                return 0;
            wait = waitOf (error);
            return -1;
        }

        ssize_t sendSome (const char* from, size_t size, Wait& wait) override
        {
            const auto n = SSL_write (ssl, from, (int) std::min<size_t> (size, INT_MAX));
            if (n > 0)
                return n;
            wait = waitOf (SSL_get_error (ssl, n));
            return -1;
        }

    protected:
        bool hasBuffered() const override { return SSL_pending (ssl) > 0; }

    private:
        // What to wait for is OpenSSL's choice and not the direction of the call: a read may first
        // need room to send, and a write may first need to receive.
        static Wait waitOf (int error)
        {
            return error == SSL_ERROR_WANT_READ ? Wait::readable : error == SSL_ERROR_WANT_WRITE ? Wait::writable : Wait::none;
        }

        SSL* ssl;
        bool shookHands = false;
    };
}

ConnectionStream::ConnectionStream (int socket, Bounds b) : sock (socket), bounds (b)
{
}

// Works out the time left afresh each round, so an interrupted poll neither lengthens nor ends the
// wait. Time left is rounded up, so that the last fraction of a millisecond is slept and not spun
// through.
ConnectionStream::Waited ConnectionStream::waitFor (Wait wait, Clock::time_point until)
{
    for (;;)
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds> (until - Clock::now()).count();
        if (left <= 0)
            return Waited::late;

        pollfd watched[] = { { sock, (short) (wait == Wait::readable ? POLLIN : POLLOUT), 0 },
                             { bounds.stopSignal, POLLIN, 0 } };
        const auto ready = poll (watched, 2, (int) std::min<long long> (left, INT_MAX));
        if (ready < 0 && errno != EINTR)
            return Waited::failed;
        // Checked before the socket, so that stopping wins over data that is ready. The signal is
        // polled but not read here, so one write by interrupt() ends the waits of all connections,
        // later ones too.
        if (watched[1].revents != 0)
            return Waited::failed;
        if (ready > 0 && watched[0].revents != 0)
            return Waited::ready;
    }
}

bool ConnectionStream::open()
{
    for (;;)
    {
        auto wait = Wait::none;
        if (openSome (wait))
            return true;
        if (wait == Wait::none)
            return false;
        const auto waited = waitFor (wait, bounds.headDeadline);
        if (waited != Waited::ready)
        {
            // Only running out of time counts as late; a failed poll or the stop signal leaves the
            // flag false.
            pastHeadDeadline = waited == Waited::late;
            return false;
        }
    }
}

// Returns false only for a late head. The end of the stream, an error, the stop signal and a spent
// byte budget return true, so that the library meets them through read() and they are not taken
// for lateness.
bool ConnectionStream::headArrivedInTime()
{
    // The head ends with its first empty line; the library takes lines that end in CRLF only.
    auto complete = [this] (std::size_t from)
    {
        return head.rfind ("\r\n", 0) == 0 || head.find ("\n\r\n", from) != std::string::npos;
    };

    char chunk[4096];
    // With a maxBytes of 10000, full chunks bring 4096, 4096 and 1808 bytes and the loop ends;
    // read() then hands these out and sets pastBudget if the library asks for more.
    while (taken < bounds.maxBytes)
    {
        auto wait = Wait::none;
        const auto n = receiveSome (chunk, std::min (sizeof (chunk), bounds.maxBytes - taken), wait);
        if (n > 0)
        {
            // The empty line may be split between chunks, so the search starts 2 bytes back. If
            // 100 bytes end in "\n\r" and the next chunk begins with "\n", from is 98 and the
            // match is found there.
            const auto from = head.size() < 2 ? 0 : head.size() - 2;
            head.append (chunk, (std::size_t) n);
            taken += (std::size_t) n;
            if (complete (from))
                return true;
            continue;
        }
        if (n == 0 || wait == Wait::none)
            return true;
        const auto waited = waitFor (wait, bounds.headDeadline);
        if (waited == Waited::late)
        {
            pastHeadDeadline = true;
            return false;
        }
        if (waited == Waited::failed)
            return true;
    }
    return true;
}

bool ConnectionStream::is_readable() const
{
    return headPassed < head.size() || hasBuffered() || socketReady (sock, POLLIN);
}

bool ConnectionStream::is_writable() const
{
    return socketReady (sock, POLLOUT);
}

ssize_t ConnectionStream::read (char* into, size_t size)
{
    if (size == 0)
        return 0;
    // These bytes were counted in taken when they arrived, so they are not counted again. They can
    // include the start of the body.
    if (headPassed < head.size())
    {
        const auto n = std::min (size, head.size() - headPassed);
        std::memcpy (into, head.data() + headPassed, n);
        headPassed += n;
        return (ssize_t) n;
    }
    // A request of exactly maxBytes passes as long as the library asks for nothing beyond it.
    if (taken >= bounds.maxBytes)
    {
        pastBudget = true;
        return -1;
    }

    size = std::min (size, bounds.maxBytes - taken);
    for (;;)
    {
        auto wait = Wait::none;
        const auto n = receiveSome (into, size, wait);
        if (n >= 0)
        {
            taken += (std::size_t) n;
            return n;
        }
        if (wait == Wait::none)
            return -1;
        // readDeadline is a fixed moment set when the stream was made, so a client that sends a
        // byte now and then does not gain time by it.
        const auto waited = waitFor (wait, bounds.readDeadline);
        if (waited != Waited::ready)
        {
            pastDeadline = waited == Waited::late;
            return -1;
        }
    }
}

// Each call gets a fresh writeTime, unlike reads, so a long answer may go on while the client
// keeps taking it. It can return after sending less than size. A retry passes the same bytes
// again, which OpenSSL by default requires of a write that had to wait.
ssize_t ConnectionStream::write (const char* from, size_t size)
{
    const auto deadline = Clock::now() + bounds.writeTime;
    for (;;)
    {
        auto wait = Wait::none;
        const auto n = sendSome (from, size, wait);
        if (n >= 0)
            return n;
        if (wait == Wait::none || waitFor (wait, deadline) != Waited::ready)
            return -1;
    }
}

void ConnectionStream::get_remote_ip_and_port (std::string& ip, int& port) const
{
    addressOf (true, sock, ip, port);
}

void ConnectionStream::get_local_ip_and_port (std::string& ip, int& port) const
{
    addressOf (false, sock, ip, port);
}

// Empty when the peer's address cannot be had, as can happen when the client has already gone;
// countingKey returns such text unchanged, so those connections share one key.
std::string remoteAddressOf (int socket)
{
    std::string ip;
    int port = 0;
    addressOf (true, socket, ip, port);
    return ip;
}

std::unique_ptr<ConnectionStream> plainConnection (int socket, ConnectionStream::Bounds bounds)
{
    return std::make_unique<PlainConnection> (socket, bounds);
}

std::unique_ptr<ConnectionStream> tlsConnection (int socket, SSL_CTX* context, ConnectionStream::Bounds bounds)
{
    return std::make_unique<TlsConnection> (socket, context, bounds);
}
