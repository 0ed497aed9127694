#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** The two kinds of address the share page checks before it sends anything. */
namespace ShareAddresses
{
    /** Plausible as one e-mail address: the framework's rule (an "@" that is not the first
        character, a "." more than one character after it, no "." at the end), and nothing
        that would make it a list or a header: no blanks, commas, semicolons, angle brackets
        or control characters. */
    bool isPlausibleEmailAddress (const juce::String& address);

    /** The property that names the share service's base address. */
    constexpr const char* servicePropertyKey = "ShareServiceAddress";

    /** The service's base address from what the user typed, ending in "/": "https://" when no
        scheme is given; "http://" only for this computer (localhost, 127.x.x.x, [::1]); no
        login, query or fragment. Nothing, with the reason, when the text is no such address. */
    std::optional<juce::URL> parseServiceAddress (const juce::String& text, juce::String& problem);
}
