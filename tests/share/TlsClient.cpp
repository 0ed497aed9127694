/*
 * Acts as a TLS client through OpenSSL in two ways: it produces a ClientHello in memory without a
 * socket, and it carries one request and its reply over a real connection. Both take their
 * sessions from one shared context. The exchange shares a single deadline between handshake,
 * writing and reading, and its result tells how far it got.
 */
#include "TlsClient.h"
#include "RawConnection.h"
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace
{
    struct Context
    {
        // Without verification the handshake also succeeds against a self-signed certificate.
        Context() : context (SSL_CTX_new (TLS_client_method())) { SSL_CTX_set_verify (context, SSL_VERIFY_NONE, nullptr); }
        ~Context() { SSL_CTX_free (context); }
        SSL_CTX* context;
    };

    SSL_CTX* clientContext()
    {
        // Built on the first call and freed at program exit.
        static Context shared;
        return shared.context;
    }

    using Clock = std::chrono::steady_clock;

    /** Waits for the socket as the session asks; false once the time has run out. */
    bool waitAsAsked (int fd, SSL* ssl, int result, Clock::time_point until)
    {
        // The session, not the caller, decides the direction: a read may need the socket writable
        // and a write may need it readable. Any other error ends the wait at once.
        const auto error = SSL_get_error (ssl, result);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (until - Clock::now()).count();
        pollfd one { fd, (short) (error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0 };
        // The check for time left also keeps a negative number from poll, which would take it as
        // no limit.
        return left > 0 && poll (&one, 1, (int) left) > 0;
    }
}

namespace TlsClient
{
    std::string clientHello()
    {
        std::unique_ptr<SSL, decltype (&SSL_free)> ssl (SSL_new (clientContext()), SSL_free);
        BIO* incoming = BIO_new (BIO_s_mem());
        BIO* outgoing = BIO_new (BIO_s_mem());
        // The session now owns both BIOs and frees them with itself.
        SSL_set_bio (ssl.get(), incoming, outgoing);
        SSL_set_tlsext_host_name (ssl.get(), "localhost");
        SSL_connect (ssl.get());            // writes the hello, then wants the server's answer

        char* bytes = nullptr;
        const auto size = BIO_get_mem_data (outgoing, &bytes);
        if (size <= 0)
            throw std::runtime_error ("no ClientHello");
        // The bytes still belong to the BIO, so they are copied before the session is freed.
        return std::string (bytes, (std::size_t) size);
    }

    Exchange exchange (int port, const std::string& fromAddress, const std::string& request, int timeoutMs)
    {
        const auto until = Clock::now() + std::chrono::milliseconds (timeoutMs);
        Exchange result;

        const int fd = connectToService (port, fromAddress);
        if (fd < 0)
            return result;

        std::unique_ptr<SSL, decltype (&SSL_free)> ssl (SSL_new (clientContext()), SSL_free);
        // The session does not take over the descriptor, so each way out below closes it.
        SSL_set_fd (ssl.get(), fd);
        SSL_set_tlsext_host_name (ssl.get(), "localhost");
        // Non-blocking, so that every wait keeps to the time.
        SSL_set_mode (ssl.get(), SSL_MODE_ENABLE_PARTIAL_WRITE);
        fcntl (fd, F_SETFL, fcntl (fd, F_GETFL) | O_NONBLOCK);

        for (int r; (r = SSL_connect (ssl.get())) != 1;)
            if (! waitAsAsked (fd, ssl.get(), r, until))
            {
                // OpenSSL's error queue belongs to the thread; a leftover entry could mislead
                // SSL_get_error in a later exchange.
                ERR_clear_error();
                close (fd);
                return result;
            }
        result.shookHands = true;

        // A write may take only part of the request, so sent moves on by what was accepted. If
        // writing fails, the reading below still collects what the service sent.
        for (std::size_t sent = 0; sent < request.size();)
        {
            const auto n = SSL_write (ssl.get(), request.data() + sent, (int) (request.size() - sent));
            if (n > 0)
                sent += (std::size_t) n;
            else if (! waitAsAsked (fd, ssl.get(), n, until))
                break;
        }

        for (;;)
        {
            char buffer[4096];
            // Cleared so that a zero after SSL_ERROR_SYSCALL means the end of the stream, not an
            // older call's error.
            errno = 0;
            const auto n = SSL_read (ssl.get(), buffer, sizeof (buffer));
            if (n > 0)
            {
                result.reply.append (buffer, (std::size_t) n);
                continue;
            }
            const auto error = SSL_get_error (ssl.get(), n);
            // The service's close_notify, or its TCP close without one (an end, not a reset).
            if (error == SSL_ERROR_ZERO_RETURN || (error == SSL_ERROR_SYSCALL && errno == 0)
                || (error == SSL_ERROR_SSL && ERR_GET_REASON (ERR_peek_last_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING))
            {
                result.closedInOrder = true;
                break;
            }
            // On a reset or time-out the reply read so far is kept, but closedInOrder is not set.
            if (! waitAsAsked (fd, ssl.get(), n, until))
                break;
        }
        ERR_clear_error();
        close (fd);
        return result;
    }
}
