#pragma once

#include <string>

/** A test's own TLS client of the service on 127.0.0.1, from a loopback address of its choice,
    trusting any certificate. */
namespace TlsClient
{
    /** The first message of a TLS handshake, as a client sends it for "localhost". */
    std::string clientHello();

    struct Exchange
    {
        bool shookHands = false;
        std::string reply;              // what came until the service closed, or the time ran out
        bool closedInOrder = false;     // the service closed the connection, without a reset
    };

    /** Connects, shakes hands, sends the request and reads until the service closes the
        connection, all within the time. */
    Exchange exchange (int port, const std::string& fromAddress, const std::string& request, int timeoutMs);
}
