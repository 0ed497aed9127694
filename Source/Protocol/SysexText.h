#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

/** The instrument's messages are written as text: two-digit hex bytes separated by blanks,
    with named placeholders that each request fills in. These helpers turn such text into bytes
    and write the values that go into the placeholders. */
namespace SysexText
{
    /** One byte per token: tokens are separated by blanks, tabs, carriage returns and line feeds
        (two separators in a row make an empty token). A token's hex digits are read from left to
        right, other characters skipped, and the byte is the low 8 bits; a token without a digit
        gives 00. An empty text gives no byte. */
    std::vector<juce::uint8> toBytes (const juce::String& text);

    /** A whole SysEx message: F0 first, F7 last, and only data bytes (00..7F) between them. */
    bool isSendableSysex (const juce::uint8* bytes, size_t numBytes);

    constexpr bool isDataByte (int value) noexcept { return value >= 0 && value <= 127; }

    /** Lower-case hex without leading zeros ("0", "7f"). */
    juce::String hex (int value);
    /** Lower-case hex with at least two digits ("05", "7f"). */
    juce::String hex2 (int value);
}
