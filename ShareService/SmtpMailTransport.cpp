/*
 * Sends one message per call to an SMTP relay through libcurl. send() gathers the header lines, a
 * text part and one part per attachment, sets the relay's options on a fresh curl handle and
 * blocks until the transfer ends or a timeout strikes. Failure comes back as false with a reason
 * in error. The curl objects live in smart pointers, so an early return frees what was built so
 * far.
 */
#include "MailTransport.h"
#include "ServiceSettings.h"
#include <curl/curl.h>
#include <openssl/evp.h>
#include <algorithm>
#include <ctime>
#include <memory>
#include <random>

namespace
{
    std::string base64 (const std::string& bytes)
    {
        // EVP_EncodeBlock writes four characters for every three bytes begun, plus a closing NUL:
        // 45 bytes need 4 * 15 + 1 = 61, and the resize to the returned 60 drops the NUL.
        std::string out (4 * ((bytes.size() + 2) / 3) + 1, '\0');
        const auto n = EVP_EncodeBlock (reinterpret_cast<unsigned char*> (out.data()),
                                        reinterpret_cast<const unsigned char*> (bytes.data()), (int) bytes.size());
        out.resize ((std::size_t) n);
        return out;
    }

    std::string rfc5322Date()
    {
        char text[64];
        const auto now = std::time (nullptr);
        std::tm utc {};
        gmtime_r (&now, &utc);
        std::strftime (text, sizeof (text), "%a, %d %b %Y %H:%M:%S +0000", &utc);
        return text;
    }

    std::string messageId (const std::string& senderAddress)
    {
        std::random_device random;
        const auto at = senderAddress.find ('@');
        const auto domain = at == std::string::npos ? std::string ("localhost") : senderAddress.substr (at + 1);
        std::string id ("<");
        id.append (std::to_string (random())).append (".").append (std::to_string (random()));
        id.append ("@").append (domain).append (">");
        return id;
    }

    std::string hostOf (const std::string& url)
    {
        auto rest = url.substr (url.find ("://") + 3);
        // Path and query go first, so that an "@" in them is not taken for the end of the login.
        // Of the rest the last "@" counts, as a password may hold one itself.
        rest = rest.substr (0, rest.find_first_of ("/?"));
        if (const auto at = rest.rfind ('@'); at != std::string::npos)
            rest = rest.substr (at + 1);
        // A bracketed IPv6 host has colons of its own, so it is cut after its closing bracket, not
        // at the first colon.
        if (! rest.empty() && rest.front() == '[')
            return rest.substr (0, rest.find (']') + 1);
        return rest.substr (0, rest.find (':'));
    }

    struct CurlDeleter
    {
        void operator() (CURL* c) const { curl_easy_cleanup (c); }
        void operator() (curl_mime* m) const { curl_mime_free (m); }
        void operator() (curl_slist* l) const { curl_slist_free_all (l); }
    };

    template <typename T>
    using CurlPtr = std::unique_ptr<T, CurlDeleter>;

    curl_slist* append (CurlPtr<curl_slist>& list, const std::string& line)
    {
        auto* grown = curl_slist_append (list.get(), line.c_str());
        if (grown != nullptr)
        {
            // curl_slist_append returns the head of the list, which is the same pointer once the
            // list has an entry. Without the release, reset would free the very list it has just
            // taken.
            list.release();
            list.reset (grown);
        }
        return grown;
    }
}

SmtpMailTransport::SmtpMailTransport (Relay r) : relay (std::move (r))
{
    curl_global_init (CURL_GLOBAL_DEFAULT);
}

std::string SmtpMailTransport::encodedHeaderText (const std::string& text)
{
    // Control characters count as not plain, so a line break in a subject is encoded and cannot
    // begin another header line.
    const bool plain = std::all_of (text.begin(), text.end(), [] (unsigned char c) { return c >= 0x20 && c < 0x7F; });
    if (plain)
        return text;

    // Encoded words of at most 45 bytes each, never splitting a UTF-8 character.
    std::string out;
    std::size_t start = 0;
    while (start < text.size())
    {
        auto end = std::min (text.size(), start + 45);
        // Steps back while the cut would fall on a UTF-8 continuation byte: after 44 ASCII letters
        // and a two-byte character, end goes from 45 to 44. The start + 1 bound keeps at least one
        // byte per word, so malformed text cannot stall the loop.
        while (end < text.size() && end > start + 1 && (static_cast<unsigned char> (text[end]) & 0xC0) == 0x80)
            --end;
        if (! out.empty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + base64 (text.substr (start, end - start)) + "?=";
        start = end;
    }
    return out;
}

std::vector<std::string> SmtpMailTransport::headerLines (const OutgoingMail& mail, const std::string& senderAddress)
{
    return {
        "Date: " + rfc5322Date(),
        "From: " + senderAddress,
        "To: " + mail.to,
        "Reply-To: " + mail.replyTo,
        "Subject: " + encodedHeaderText (mail.subject),
        "Message-ID: " + messageId (senderAddress)
    };
}

bool SmtpMailTransport::send (const OutgoingMail& mail, std::string& error)
{
    CurlPtr<CURL> curl (curl_easy_init());
    if (curl == nullptr)
    {
        error = "libcurl could not start";
        return false;
    }

    auto* c = curl.get();
    CurlPtr<curl_slist> recipients, headers;
    if (append (recipients, "<" + mail.to + ">") == nullptr)
    {
        error = "out of memory";
        return false;
    }
    for (const auto& line : headerLines (mail, relay.senderAddress))
        if (append (headers, line) == nullptr)
        {
            error = "out of memory";
            return false;
        }

    CurlPtr<curl_mime> mime (curl_mime_init (c));
    auto* text = curl_mime_addpart (mime.get());
    curl_mime_data (text, mail.body.c_str(), mail.body.size());
    curl_mime_type (text, "text/plain; charset=UTF-8");
    curl_mime_encoder (text, "quoted-printable");

    for (const auto& attachment : mail.attachments)
    {
        auto* part = curl_mime_addpart (mime.get());
        curl_mime_data (part, attachment.bytes.data(), attachment.bytes.size());
        curl_mime_filename (part, attachment.fileName.c_str());
        curl_mime_type (part, "application/octet-stream");
        curl_mime_encoder (part, "base64");
    }

    const auto mailFrom = "<" + relay.senderAddress + ">";
    const bool onThisMachine = isLoopbackHost (hostOf (relay.url));

    // libcurl copies the strings set here but only points to the two lists and the mime tree, so
    // these must live until curl_easy_perform returns.
    curl_easy_setopt (c, CURLOPT_URL, relay.url.c_str());
    curl_easy_setopt (c, CURLOPT_MAIL_FROM, mailFrom.c_str());
    curl_easy_setopt (c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt (c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt (c, CURLOPT_MIMEPOST, mime.get());
    // TRY carries on without TLS when the relay offers none, ALL fails instead; only a relay on
    // this machine gets TRY. The option is read as a long from variable arguments, hence the cast.
    curl_easy_setopt (c, CURLOPT_USE_SSL, (long) (onThisMachine ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    // Keeps libcurl from using signals for its timeouts, which do not suit a process with several
    // threads. The 60 seconds below cover the whole transfer, connecting included.
    curl_easy_setopt (c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (c, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt (c, CURLOPT_TIMEOUT, 60L);
    if (! relay.user.empty())
    {
        curl_easy_setopt (c, CURLOPT_USERNAME, relay.user.c_str());
        curl_easy_setopt (c, CURLOPT_PASSWORD, relay.password.c_str());
    }
    if (! relay.caFile.empty())
        curl_easy_setopt (c, CURLOPT_CAINFO, relay.caFile.c_str());

    const auto result = curl_easy_perform (c);
    if (result != CURLE_OK)
    {
        // Stays 0 when the relay never answered, and is then left out of the error.
        long smtpCode = 0;
        curl_easy_getinfo (c, CURLINFO_RESPONSE_CODE, &smtpCode);
        error = std::string ("the relay did not take the mail: ") + curl_easy_strerror (result)
                + (smtpCode != 0 ? " (SMTP " + std::to_string (smtpCode) + ")" : std::string());
        return false;
    }
    return true;
}
