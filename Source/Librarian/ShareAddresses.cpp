/*
 * Judges typed text by string tests alone, without using the network. parseServiceAddress() splits
 * the text into scheme, host, port and path, refuses what does not fit with a reason in problem,
 * and joins the parts again into a base address. Plain http passes only for hosts that
 * isLoopbackHost() accepts.
 */
#include "ShareAddresses.h"

namespace
{
    bool isLoopbackHost (juce::String host)
    {
        host = host.toLowerCase();
        if (host == "localhost" || host == "[::1]")
            return true;

        juce::StringArray parts;
        parts.addTokens (host, ".", {});
        if (parts.size() != 4 || parts[0] != "127")
            return false;
        for (auto& part : parts)
            if (part.isEmpty() || part.length() > 3 || ! part.containsOnly ("0123456789") || part.getIntValue() > 255)
                return false;
        return true;
    }
}

namespace ShareAddresses
{
    bool isPlausibleEmailAddress (const juce::String& address)
    {
        for (auto c : address)
            if (c <= ' ' || c == 0x7f || juce::String (",;<>\"").containsChar (c))
                return false;

        const auto at = address.indexOfChar ('@');
        const auto lastDot = address.lastIndexOfChar ('.');
        return at > 0 && lastDot > at + 1 && ! address.endsWithChar ('.');
    }

    std::optional<juce::URL> parseServiceAddress (const juce::String& typed, juce::String& problem)
    {
        auto text = typed.trim();
        if (text.isEmpty())
        {
            problem = "The address of the share service is missing.";
            return std::nullopt;
        }

        // Must come before the split, which would find neither scheme nor host in "myhost:8080".
        if (! text.contains ("://"))
            text = "https://" + text;

        const auto scheme = text.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
        const auto rest = text.fromFirstOccurrenceOf ("://", false, false);
        const auto authority = rest.upToFirstOccurrenceOf ("/", false, false);
        auto path = rest.fromFirstOccurrenceOf ("/", true, false);

        // The host, without the port ("[::1]:8080" keeps its brackets).
        const auto host = authority.startsWithChar ('[') ? authority.upToFirstOccurrenceOf ("]", true, false)
                                                         : authority.upToFirstOccurrenceOf (":", false, false);
        // Keeps the colon, as in ":8080". In "[::1]x" the "x" lands here and is refused for
        // lacking one.
        const auto port = authority.substring (host.length());

        // Six characters are a colon and five digits, so the number stays within an int before its
        // range is tested.
        const bool badPort = port.isNotEmpty()
                             && (! port.startsWithChar (':') || port.length() < 2 || port.length() > 6
                                 || ! port.substring (1).containsOnly ("0123456789")
                                 || port.substring (1).getIntValue() < 1 || port.substring (1).getIntValue() > 65535);

        if (host.isEmpty() || badPort || authority.containsChar ('@') || text.containsAnyOf ("?# \t\r\n\\"))
        {
            problem = "The address of the share service is not a web address.";
            return std::nullopt;
        }

        if (scheme != "https" && ! (scheme == "http" && isLoopbackHost (host)))
        {
            problem = "The share service must be reached over https:// (plain http:// only on this computer).";
            return std::nullopt;
        }

        if (! path.endsWithChar ('/'))
            path << '/';
        return juce::URL (scheme + "://" + authority + path);
    }
}
