#pragma once

#include <string>

/** A TCP socket connected to the service on 127.0.0.1 from a loopback address, or -1. Its port is
    chosen as it connects, so that the ports that a test's many closes leave waiting never run out. */
int connectToService (int port, const std::string& fromAddress);

/** A test's own TCP connection to the service on 127.0.0.1, from a loopback address of its
    choice, for requests that an HTTP client would not send. */
class RawConnection
{
public:
    RawConnection (int port, const std::string& fromAddress = "127.0.0.1");
    ~RawConnection();

    /** False once the service has closed the connection (or reset it). */
    bool send (const std::string& bytes);

    /** What the service sent until it closed the connection, or until the time ran out;
        closedByService() tells which. */
    std::string receiveUntilClosed (int timeoutMs = 30000);
    bool closedByService() const { return closed; }
    /** True when the service's close was a reset rather than an orderly end. */
    bool wasReset() const { return reset; }

    /** True when the service has neither sent anything nor closed the connection by now. */
    bool isQuiet();

    /** Ends the sending side, as a body without a length ends. */
    void endSending();

    /** A small send buffer, so that the bytes the service never reads stay few. */
    void useSmallSendBuffer();

private:
    int fd = -1;
    bool closed = false, reset = false;
};
