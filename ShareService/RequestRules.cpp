/*
 * Checks single strings taken from a request and rewrites others for counting, logging or a header
 * line. The functions share no changing state and do not call each other, so they can be used in
 * any order. A caller that needs two rules, such as an acceptable address and its mailbox, must
 * apply both itself. Characters reach the cctype functions as unsigned char, because a negative
 * value other than EOF is undefined there.
 */
#include "RequestRules.h"
#include <algorithm>
#include <cctype>
#include <cstring>

namespace RequestRules
{
    bool isPresetDump (const std::string& bytes)
    {
        // The size comes first because the fixed indexes below, up to 755, rely on it.
        if (bytes.size() != presetDumpSize)
            return false;

        const auto* b = reinterpret_cast<const unsigned char*> (bytes.data());
        if (b[0] != 0xF0 || b[1] != 0x04 || b[2] != 0x0C || b[presetDumpSize - 1] != 0xF7)
            return false;

        // The range runs from index 1 to 754: the first and last bytes have their top bit set and
        // would fail this test.
        return std::all_of (b + 1, b + presetDumpSize - 1, [] (unsigned char c) { return c < 0x80; });
    }

    bool isAcceptableUploadName (const std::string& name)
    {
        constexpr const char* extension = ".syx";
        // More than four characters leave at least one for the stem, so ".syx" alone is refused.
        if (name.size() <= 4 || name.size() > 160)
            return false;

        const auto stem = name.substr (0, name.size() - 4);
        auto tail = name.substr (name.size() - 4);
        // Only this copy is put in small letters: "A.SYX" passes, and the caller's name keeps its
        // spelling.
        std::transform (tail.begin(), tail.end(), tail.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
        if (tail != extension)
            return false;

        return std::all_of (stem.begin(), stem.end(), [] (unsigned char c)
        {
            return std::isalnum (c) || c == '_' || c == '-';
        });
    }

    bool isAcceptableEmailAddress (const std::string& address)
    {
        if (address.empty() || address.size() > 254)
            return false;

        const auto at = address.find ('@');
        // The index of the "@" is also the length of the local part, so this holds it to 1 to 64
        // characters, which front() and back() below depend on.
        if (at == std::string::npos || at == 0 || at > 64 || address.find ('@', at + 1) != std::string::npos)
            return false;

        const auto local = address.substr (0, at);
        const auto domain = address.substr (at + 1);

        static const char* localSigns = "!#$%&'*+/=?^_`{|}~-.";
        const bool localOk = std::all_of (local.begin(), local.end(), [] (unsigned char c)
        {
            return std::isalnum (c) || std::strchr (localSigns, c) != nullptr;
        });
        if (! localOk || local.front() == '.' || local.back() == '.' || local.find ("..") != std::string::npos)
            return false;

        // Domain: at least two labels of letters, digits and inner hyphens.
        if (domain.empty() || domain.find ('.') == std::string::npos)
            return false;

        std::size_t start = 0;
        // The "<=" gives a trailing dot its own empty label: for "a.com." start reaches 6, the
        // size, and the label is refused. For "a.com" start ends at 6, past the size of 5.
        while (start <= domain.size())
        {
            auto end = domain.find ('.', start);
            if (end == std::string::npos)
                end = domain.size();
            const auto label = domain.substr (start, end - start);
            if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
                return false;
            if (! std::all_of (label.begin(), label.end(), [] (unsigned char c) { return std::isalnum (c) || c == '-'; }))
                return false;
            start = end + 1;
        }
        return true;
    }

    std::string mailboxOf (const std::string& address)
    {
        auto mailbox = address;
        std::transform (mailbox.begin(), mailbox.end(), mailbox.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
        auto at = mailbox.find ('@');
        const auto plus = mailbox.find ('+');
        // A plus at index 0 stays, since cutting there would leave no local part. A plus after the
        // "@" belongs to the domain and is left alone.
        if (at != std::string::npos && plus != std::string::npos && plus > 0 && plus < at)
        {
            mailbox.erase (plus, at - plus);
            at = plus;
        }
        // Many mail systems ignore dots in the local part. Merging more spellings than one
        // system does only tightens the cap; the mail still goes to the address as written.
        if (at != std::string::npos)
            mailbox.erase (std::remove (mailbox.begin(), mailbox.begin() + (std::ptrdiff_t) at, '.'), mailbox.begin() + (std::ptrdiff_t) at);
        return mailbox;
    }

    std::string maskedEmailAddress (const std::string& address)
    {
        const auto at = address.find ('@');
        if (at == std::string::npos || at == 0)
            return "(no address)";
        return address.substr (0, 1) + "***" + address.substr (at);
    }

    std::string shortenedForLog (const std::string& value, std::size_t maxBytes)
    {
        std::string shown = "\"";
        for (std::size_t i = 0; i < value.size() && i < maxBytes; ++i)
        {
            const auto c = static_cast<unsigned char> (value[i]);
            shown += c >= 0x20 && c < 0x7F ? (char) c : '?';
        }
        // A value of exactly maxBytes gets no dots. The quotes and dots come on top of maxBytes.
        return shown + (value.size() > maxBytes ? "...\"" : "\"");
    }

    bool isUtf8 (const std::string& text)
    {
        const auto* s = reinterpret_cast<const unsigned char*> (text.data());
        const auto n = text.size();
        for (std::size_t i = 0; i < n;)
        {
            const auto c = s[i];
            // The top bits of the first byte give the length: 0xC3 shifted by 5 is 6, so two
            // bytes. A continuation byte in first place matches no case and gives 0.
            std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
            // A sequence cut off by the end of the text is refused here, before the loop below
            // would read past it.
            if (length == 0 || i + length > n || (length == 2 && c < 0xC2))
                return false;
            for (std::size_t k = 1; k < length; ++k)
                if ((s[i + k] & 0xC0) != 0x80)
                    return false;
            i += length;
        }
        return true;
    }

    std::string singleLine (const std::string& text, std::size_t maxBytes)
    {
        std::string line;
        for (unsigned char c : text)
            line += (c < 0x20 || c == 0x7F) ? ' ' : (char) c;

        if (line.size() <= maxBytes)
            return line;

        // line[cut] is the first byte dropped, and it exists because the line is longer than
        // maxBytes. While it is a continuation byte the cut moves back, so the whole character
        // goes: the bytes 61 C3 A9 with a bound of 2 give just 61.
        auto cut = maxBytes;
        while (cut > 0 && (static_cast<unsigned char> (line[cut]) & 0xC0) == 0x80)
            --cut;
        return line.substr (0, cut);
    }
}
