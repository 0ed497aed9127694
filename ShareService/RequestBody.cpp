/*
 * Decides whether a request's body may be read, then collects it under a byte bound. The framing
 * check uses the headers alone and yields either a status with a reason or nothing. A chunked body
 * passes it with no size known, so both readers count the bytes again as they arrive. They end the
 * read by returning false from a callback, and a local flag then tells an exceeded bound from any
 * other failed read.
 */
#include "RequestBody.h"
#include <algorithm>
#include <cctype>
#include <strings.h>

namespace RequestBody
{
    namespace
    {
        std::optional<unsigned long long> lengthOf (const std::string& text)
        {
            // Eighteen digits at most keep the value below 10^18, which fits the type, so stoull
            // cannot throw. A sign, a blank or a list such as "5, 5" fails the digit test.
            if (text.empty() || text.size() > 18 || ! std::all_of (text.begin(), text.end(), [] (unsigned char c) { return std::isdigit (c); }))
                return std::nullopt;
            return std::stoull (text);
        }
    }

    std::string tooLargeReason (std::size_t maxBytes)
    {
        return "The request is too large (at most " + std::to_string (maxBytes) + " bytes).";
    }

    std::optional<Refusal> refusalOfFraming (const httplib::Request& request, std::size_t maxBytes)
    {
        const auto codings = request.get_header_value_count ("Transfer-Encoding");
        const auto lengths = request.get_header_value_count ("Content-Length");

        if (codings > 0)
        {
            if (lengths > 0)
                return Refusal { 400, "A request cannot have both a length and a chunked body." };
            // The library reads a body chunk by chunk only for exactly this one coding.
            if (codings > 1 || strcasecmp (request.get_header_value ("Transfer-Encoding").c_str(), "chunked") != 0)
                return Refusal { 501, "The request's transfer coding is not supported." };
            return std::nullopt;
        }

        if (lengths == 0)
            return Refusal { 411, "The request must give the length of its body." };

        const auto length = lengthOf (request.get_header_value ("Content-Length"));
        // Repeated lengths are compared as numbers, so "10" and "010" agree. Two unreadable ones
        // also compare equal, both being empty, and are refused by the next check.
        for (std::size_t i = 1; i < lengths; ++i)
            if (lengthOf (request.get_header_value ("Content-Length", i)) != length)
                return Refusal { 400, "The request gives more than one length." };
        if (! length)
            return Refusal { 400, "The request's length is not a number." };
        if (*length > maxBytes)
            return Refusal { 413, tooLargeReason (maxBytes) };
        return std::nullopt;
    }

    Outcome readAll (const httplib::ContentReader& reader, std::size_t maxBytes, std::string& body)
    {
        bool tooLarge = false;
        const bool read = reader ([&] (const char* data, std::size_t size)
        {
            // Subtracting avoids the overflow that adding the sizes could bring, but needs a body
            // that enters no longer than maxBytes. With a bound of 100 and 90 bytes held, a piece
            // of 10 fits and one of 11 stops the read.
            if (size > maxBytes - body.size())
            {
                tooLarge = true;
                return false;
            }
            body.append (data, size);
            return true;
        });
        return read ? Outcome::read : tooLarge ? Outcome::tooLarge : Outcome::unreadable;
    }

    Outcome readParts (const httplib::ContentReader& reader, std::size_t maxBytes,
                       std::vector<httplib::MultipartFormData>& parts)
    {
        std::size_t held = 0;
        bool tooLarge = false;
        auto take = [&] (std::size_t size)
        {
            // held grows only by accepted sizes, so it never passes maxBytes and the subtraction
            // cannot wrap.
            tooLarge = size > maxBytes - held;
            held += tooLarge ? 0 : size;
            return ! tooLarge;
        };

        const bool read = reader (
            [&] (const httplib::MultipartFormData& part)
            {
                if (! take (part.name.size() + part.filename.size() + part.content_type.size()))
                    return false;
                parts.push_back (part);
                return true;
            },
            [&] (const char* data, std::size_t size)
            {
                // Content goes to the part announced last. With no part yet there is no back() to
                // append to, and stopping here leaves tooLarge false.
                if (parts.empty() || ! take (size))
                    return false;
                parts.back().content.append (data, size);
                return true;
            });
        return read ? Outcome::read : tooLarge ? Outcome::tooLarge : Outcome::unreadable;
    }
}
