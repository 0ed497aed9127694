#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <optional>

/** The destinations that the instrument's external volume, pitch and gate inputs can drive,
    by the instrument's destination code, each with its eight-character display name.
    The processor keeps one tree "CVSpecialValues" (a property per code) for the mapping page. */
struct DestinationCodes
{
    /** The tree "CVSpecialValues": the volume-and-pitch run, then the codes the gate run adds. */
    static juce::ValueTree createTree();

    /** The names the volume and pitch selectors offer, in order (92). */
    static juce::StringArray volumeAndPitchNames();
    /** The names the gate selector offers, in order (35). */
    static juce::StringArray gateNames();

    /** The display name of a code; the empty text for a code without one. */
    static juce::String nameForCode (const juce::ValueTree& table, int code);

    /** The code of a display name (exact, blanks included); nothing when no entry has it. */
    static std::optional<int> findCode (const juce::ValueTree& table, const juce::String& name);

    /** The same, as the mapping page reads it: -1 when no entry has the name. -1 is no code:
        a caller checks for it and sends nothing. */
    static int codeForName (const juce::ValueTree& table, const juce::String& name);
};
