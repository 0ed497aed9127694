#pragma once

#include <string>

/** How the service tells clients apart for its bounds, and how it names them in its log. */
namespace ClientAddress
{
    /** The unit that the bounds count: an IPv4 address as it is (also when it reaches an IPv6
        socket as ::ffff:a.b.c.d), an IPv6 address by its /64 network, which one household or
        server is given whole. Text that is no address is its own unit. */
    std::string countingKey (const std::string& remoteAddress);

    /** A counting key as the log shows it: an IPv4 address without its last part, a /64 as it is. */
    std::string forLog (const std::string& countingKey);
}
