/*
 * Turns a client's address text into the key its connections are counted under, and that key into
 * the shorter form for the log.
 */
#include "ClientAddress.h"
#include <arpa/inet.h>
#include <cstring>

namespace ClientAddress
{
    std::string countingKey (const std::string& remoteAddress)
    {
        in_addr v4 {};
        if (inet_pton (AF_INET, remoteAddress.c_str(), &v4) == 1)
            return remoteAddress;

        // A link-local address names its interface after "%": the interface is no part of it.
        const auto address = remoteAddress.substr (0, remoteAddress.find ('%'));
        in6_addr v6 {};
        if (inet_pton (AF_INET6, address.c_str(), &v6) != 1)
            return remoteAddress;

        char text[INET6_ADDRSTRLEN] = {};
        if (IN6_IS_ADDR_V4MAPPED (&v6))
        {
            // The last 4 of the 16 bytes are the IPv4 address in network order, so a client gets
            // the same key through an IPv4 or an IPv6 socket.
            std::memcpy (&v4, v6.s6_addr + 12, 4);
            return inet_ntop (AF_INET, &v4, text, sizeof (text));
        }

        // Clearing bytes 8 to 15 leaves the first 64 bits, so each address of a network gives the
        // same text. forLog knows these keys by the "/64" ending.
        std::memset (v6.s6_addr + 8, 0, 8);
        return std::string (inet_ntop (AF_INET6, &v6, text, sizeof (text))) + "/64";
    }

    std::string forLog (const std::string& countingKey)
    {
        in_addr v4 {};
        if (inet_pton (AF_INET, countingKey.c_str(), &v4) == 1)
            return countingKey.substr (0, countingKey.rfind ('.')) + ".x";
        if (countingKey.size() > 3 && countingKey.compare (countingKey.size() - 3, 3, "/64") == 0)
            return countingKey;
        return "(a client without an IP address)";
    }
}
