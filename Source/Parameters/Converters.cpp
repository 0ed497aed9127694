/*
 * Scales normalised values to 14 bits and strips typed text to 7-bit characters.
 */
#include "Converters.h"

int Converters::convertFloatTo14bitsInt (float normalisedValue)
{
    // Truncates: 0.5 gives 8191, not 8192.
    return (int) (16383.0f * normalisedValue);
}

juce::String Converters::convertStringToAscii (const juce::String& text)
{
    juce::String result;
    for (auto c : text)
    {
        // Only the low byte counts, so U+0141 becomes "A".
        auto low = (juce::uint32) c & 0xffu;
        if (low >= 1 && low <= 127)
            result += (juce::juce_wchar) low;
    }
    return result;
}
