/*
 * Opens plain TCP sockets to the service and passes raw bytes, so that a test can see exactly how
 * a connection ends. The constructor turns a failed connect into an exception, so a constructed
 * object starts with an open socket, which its destructor closes. Only receiveUntilClosed()
 * records the end of the connection; until it has run, closedByService() and wasReset() stay
 * false.
 */
#include "RawConnection.h"
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

int connectToService (int port, const std::string& fromAddress)
{
    const int fd = socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    // Without this option, bind() with port 0 would reserve a port before the destination is
    // known. With it, connect() picks one that need only be unique for this pair of addresses and
    // the service's port.
    setsockopt (fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof (one));
    sockaddr_in local {}, service {};
    local.sin_family = service.sin_family = AF_INET;
    inet_pton (AF_INET, fromAddress.c_str(), &local.sin_addr);
    inet_pton (AF_INET, "127.0.0.1", &service.sin_addr);
    service.sin_port = htons ((uint16_t) port);
    if (bind (fd, reinterpret_cast<sockaddr*> (&local), sizeof (local)) != 0
        || connect (fd, reinterpret_cast<sockaddr*> (&service), sizeof (service)) != 0)
    {
        close (fd);
        return -1;
    }
    return fd;
}

RawConnection::RawConnection (int port, const std::string& fromAddress) : fd (connectToService (port, fromAddress))
{
    if (fd < 0)
        throw std::runtime_error ("cannot connect to the service from " + fromAddress);
}

RawConnection::~RawConnection()
{
    close (fd);
}

bool RawConnection::send (const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();)
    {
        // The kernel may take only a part: if 1500 of 2000 bytes go, the next round sends the 500
        // from offset 1500. MSG_NOSIGNAL turns a write to a closed connection into an error
        // instead of a SIGPIPE that would end the test program.
        const auto n = ::send (fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += (std::size_t) n;
    }
    return true;
}

std::string RawConnection::receiveUntilClosed (int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    std::string received;
    while (! closed)
    {
        // One look at least, however short the time.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (end - std::chrono::steady_clock::now()).count();
        pollfd one { fd, POLLIN, 0 };
        // Only a look that finds nothing after the time is up ends the loop, so bytes already
        // waiting are still collected then.
        if (poll (&one, 1, (int) std::max<long long> (left, 0)) <= 0)
        {
            if (left <= 0)
                break;
            continue;
        }
        char buffer[4096];
        const auto n = recv (fd, buffer, sizeof (buffer), 0);
        if (n > 0)
            received.append (buffer, (std::size_t) n);
        else if (n == 0 || errno != EINTR)
        {
            // An orderly end gives 0 and a reset gives -1 with ECONNRESET. Later calls return an
            // empty string at once.
            closed = true;
            reset = n < 0 && errno == ECONNRESET;
        }
    }
    return received;
}

bool RawConnection::isQuiet()
{
    pollfd one { fd, POLLIN, 0 };
    // An end of the stream makes the socket readable just as bytes do, so 0 rules out both. The
    // zero timeout keeps the call from waiting.
    return poll (&one, 1, 0) == 0;
}

void RawConnection::endSending()
{
    // The receiving side stays open, so the reply can still be read.
    shutdown (fd, SHUT_WR);
}

void RawConnection::useSmallSendBuffer()
{
    const int size = 64 * 1024;
    setsockopt (fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof (size));
}
