#pragma once

#include <juce_core/juce_core.h>
#include <cmath>

/** How normalised values become the instrument's integers. */
namespace ValueCoding
{
    /** The 14-bit value of a normalised value: the integer part of 16383 x. A value decoded from
        a 14-bit word gives that word back, although a float holds w / 16383 a little below it. */
    inline int to14Bits (float normalisedValue) noexcept
    {
        const auto x = (double) juce::jlimit (0.0f, 1.0f, normalisedValue);
        return juce::jlimit (0, 16383, (int) std::floor (16383.0 * x + 0.001));
    }

    /** The integer part of a native value, which a float may hold a hair below the integer it stands for. */
    inline int integerPart (double nativeValue) noexcept
    {
        return (int) std::floor (nativeValue + 0.00001);
    }

    /** Halves away from zero. */
    inline int roundHalfAway (double x) noexcept
    {
        return (int) std::lround (x);
    }
}
