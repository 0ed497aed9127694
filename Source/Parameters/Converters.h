#pragma once

#include <juce_core/juce_core.h>

/** Small value conversions shared by the protocol and the panels. */
struct Converters
{
    /** The 14-bit value of a normalised value: the integer part of 16383 * x. */
    static int convertFloatTo14bitsInt (float normalisedValue);
    static int getMSBFrom14bitsInt (int value) { return value / 128; }
    static int getLSBFrom14bitsInt (int value) { return value % 128; }

    /** Keeps only characters whose low 8 bits are 1..127; used for names typed by the user. */
    static juce::String convertStringToAscii (const juce::String& text);
};
