#pragma once

#include <juce_core/juce_core.h>

/** The value of a parameter row's "MidiStepSize" cell: "128/3" is the integer quotient 42, any
    other text a decimal number ("," read as "."). Negative when the cell is empty or names no
    usable step (a division by zero, a step of 0). */
inline double midiStepSizeValue (const juce::String& cell)
{
    if (cell.isEmpty())
        return -1.0;

    if (cell.containsChar ('/'))
    {
        const auto numerator = cell.upToFirstOccurrenceOf ("/", false, false).getIntValue();
        const auto denominator = cell.fromLastOccurrenceOf ("/", false, false).getIntValue();
        if (denominator == 0)
            return -1.0;
        const auto quotient = numerator / denominator;
        return quotient > 0 ? (double) quotient : -1.0;
    }

    const auto value = cell.replaceCharacter (',', '.').getDoubleValue();
    return value > 0.0 ? value : -1.0;
}
