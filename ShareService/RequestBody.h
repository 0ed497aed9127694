#pragma once

#include <httplib.h>
#include <optional>
#include <string>
#include <vector>

/** How the service takes a request's body: judged by the head before any of it is read, then
    read through the library's content reader without ever holding more than the bound. */
namespace RequestBody
{
    struct Refusal
    {
        int status;
        std::string reason;
    };

    /** Why a POST is refused by its head alone: a framing the service does not take (a body
        without a length, a transfer coding other than chunked, a length and a chunked body at
        once) or a length above maxBytes. Nothing when its body may be read. */
    std::optional<Refusal> refusalOfFraming (const httplib::Request& request, std::size_t maxBytes);

    enum class Outcome { read, tooLarge, unreadable };

    /** The whole body while it stays within maxBytes. */
    Outcome readAll (const httplib::ContentReader& reader, std::size_t maxBytes, std::string& body);

    /** The parts of a multipart form while their names and contents stay within maxBytes. */
    Outcome readParts (const httplib::ContentReader& reader, std::size_t maxBytes,
                       std::vector<httplib::MultipartFormData>& parts);

    /** The answer to a body above the bound. */
    std::string tooLargeReason (std::size_t maxBytes);
}
