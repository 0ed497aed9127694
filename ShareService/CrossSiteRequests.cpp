/*
 * Decides from a request's headers whether a browser sent it for a page of another site, or under
 * a host name that is not loopback. Both checks gather every value of a header, so repeated
 * headers are seen too. Origins are compared as text, after originOf has brought scheme, host and
 * port to one form. The functions keep no state between calls.
 */
#include "CrossSiteRequests.h"
#include "ServiceSettings.h"
#include <algorithm>
#include <cctype>

namespace
{
    std::string lowered (std::string text)
    {
        std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
        return text;
    }

    std::vector<std::string> valuesOf (const httplib::Request& request, const char* name)
    {
        std::vector<std::string> values;
        const auto range = request.headers.equal_range (name);
        for (auto it = range.first; it != range.second; ++it)
            values.push_back (it->second);
        return values;
    }

    /** The host of an authority without its port (and an IPv6 address without its brackets). */
    std::string hostOf (const std::string& authority)
    {
        // "[::1]:8080" gives "::1": the bracket closes at index 4, so three characters are taken
        // from index 1.
        if (authority.rfind ('[', 0) == 0)
            return authority.substr (1, authority.find (']') - 1);
        return authority.substr (0, authority.find (':'));
    }
}

namespace CrossSiteRequests
{
    std::optional<std::string> originOf (const std::string& scheme, const std::string& authority)
    {
        const auto s = lowered (scheme);
        if (s != "http" && s != "https")
            return std::nullopt;

        std::string host, port;
        if (authority.rfind ('[', 0) == 0)
        {
            const auto close = authority.find (']');
            if (close == std::string::npos)
                return std::nullopt;
            host = authority.substr (0, close + 1);
            if (! std::all_of (host.begin() + 1, host.end() - 1, [] (unsigned char c) { return std::isxdigit (c) || c == ':' || c == '.'; }))
                return std::nullopt;
            port = authority.substr (close + 1);
        }
        else
        {
            const auto colon = authority.find (':');
            host = authority.substr (0, colon);
            // The port keeps its colon for now, so that "host:" with no digits differs from "host"
            // and is turned down below.
            port = colon == std::string::npos ? std::string() : authority.substr (colon);
            if (! std::all_of (host.begin(), host.end(), [] (unsigned char c) { return std::isalnum (c) || c == '.' || c == '-'; }))
                return std::nullopt;
        }

        if (! port.empty())
        {
            port.erase (0, 1);              // the ':'
            // At most five digits keep std::stoi within an int; the comparison then turns down
            // 65536 to 99999.
            if (port.empty() || port.size() > 5 || ! std::all_of (port.begin(), port.end(), [] (unsigned char c) { return std::isdigit (c); })
                || std::stoi (port) > 65535)
                return std::nullopt;
            // Going through a number drops leading zeros, so "0443" becomes "443"; otherwise equal
            // ports would compare as different.
            port = std::to_string (std::stoi (port));
        }
        if (host.empty() || host == "[]")
            return std::nullopt;
        return s + "://" + lowered (host) + ":" + (port.empty() ? (s == "https" ? "443" : "80") : port);
    }

    bool isFromAnotherSite (const httplib::Request& request, bool tls)
    {
        for (const auto& site : valuesOf (request, "Sec-Fetch-Site"))
        {
            const auto value = lowered (site);
            if (value == "cross-site" || value == "same-site")
                return true;
        }

        const auto hosts = valuesOf (request, "Host");
        const auto origins = valuesOf (request, "Origin");
        if (origins.empty())
            return false;
        const auto own = hosts.size() == 1 ? originOf (tls ? "https" : "http", hosts[0]) : std::nullopt;
        return ! own || std::any_of (origins.begin(), origins.end(), [&own] (const std::string& origin)
        {
            const auto separator = origin.find ("://");
            const auto named = separator == std::string::npos ? std::nullopt
                                                              : originOf (origin.substr (0, separator), origin.substr (separator + 3));
            // An Origin of "null" has no "://", so named is empty and differs from own, which
            // holds a value here.
            return named != own;
        });
    }

    bool namesAnotherComputer (const httplib::Request& request, bool tls)
    {
        const auto hosts = valuesOf (request, "Host");
        return ! tls && ! hosts.empty() && (hosts.size() > 1 || ! isLoopbackHost (hostOf (hosts[0])));
    }
}
