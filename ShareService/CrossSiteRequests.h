#pragma once

#include <httplib.h>
#include <optional>
#include <string>

/** Requests that a browser sends for a page of another site. Both of the service's requests are
    of kinds a browser sends across sites without asking first, so a page elsewhere could make
    each of its visitors upload and mail. The editor's own requests carry neither Origin nor
    Sec-Fetch-Site. */
namespace CrossSiteRequests
{
    /** True for a request with an Origin other than the service's own (its scheme, and the host
        and port of the request's Host), "null" among them (an opaque origin can be any page's,
        a sandboxed frame's too), or with a Sec-Fetch-Site of "cross-site" or "same-site". */
    bool isFromAnotherSite (const httplib::Request& request, bool tls);

    /** On plain HTTP, which the service speaks on a loopback address only: true for a request
        whose Host is no loopback name (or that has more than one Host). A page whose name was
        pointed at this computer is its own origin to the browser, and only the name tells it. */
    bool namesAnotherComputer (const httplib::Request& request, bool tls);

    /** scheme://host:port with the host in small letters and the scheme's default port written
        out, for an authority ("host", "host:port", "[v6]:port"); nothing when it is none. */
    std::optional<std::string> originOf (const std::string& scheme, const std::string& authority);
}
