/*
 * Converts the text form of the instrument's messages to bytes, checks that a run of bytes is one
 * complete SysEx message, and formats numbers for the text.
 */
#include "SysexText.h"

namespace SysexText
{
    namespace
    {
        bool isSeparator (juce::juce_wchar c) noexcept
        {
            return c == ' ' || c == '\t' || c == '\r' || c == '\n';
        }

        int hexDigitValue (juce::juce_wchar c) noexcept
        {
            if (c >= '0' && c <= '9') return (int) (c - '0');
            if (c >= 'a' && c <= 'f') return (int) (c - 'a') + 10;
            if (c >= 'A' && c <= 'F') return (int) (c - 'A') + 10;
            return -1;
        }
    }

    std::vector<juce::uint8> toBytes (const juce::String& text)
    {
        std::vector<juce::uint8> bytes;
        if (text.isEmpty())
            return bytes;

        // Two digits and a blank make three characters per byte: "f0 00 f7" has 8 characters, and
        // 8 / 3 + 1 reserves 3.
        bytes.reserve ((size_t) text.length() / 3 + 1);
        unsigned int value = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            auto c = *p;
            if (isSeparator (c))
            {
                bytes.push_back ((juce::uint8) (value & 0xffu));
                value = 0;
            }
            else if (auto digit = hexDigitValue (c); digit >= 0)
            {
                // Only the low 8 bits survive, so keep no more than those.
                value = ((value << 4) | (unsigned int) digit) & 0xffu;
            }
        }

        // The last token has no separator after it, so it is closed here; text ending in a blank
        // therefore gets a final 00.
        bytes.push_back ((juce::uint8) (value & 0xffu));
        return bytes;
    }

    bool isSendableSysex (const juce::uint8* bytes, size_t numBytes)
    {
        if (bytes == nullptr || numBytes < 2 || bytes[0] != 0xf0 || bytes[numBytes - 1] != 0xf7)
            return false;

        // The two frame bytes are left out, so F0 F7 alone skips the loop and passes.
        for (size_t i = 1; i + 1 < numBytes; ++i)
            if (bytes[i] > 0x7f)
                return false;

        return true;
    }

    juce::String hex (int value)
    {
        return juce::String::toHexString (value);
    }

    juce::String hex2 (int value)
    {
        return juce::String::toHexString (value).paddedLeft ('0', 2);
    }
}
