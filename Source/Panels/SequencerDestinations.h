#pragma once

#include <juce_core/juce_core.h>
#include <array>

/** The sequence modulation destinations that the sequencer page offers, in list order. An item's
    ID is the value of "p_Seq_Mod_Dest" plus 1; the values 21, 34, 35, 45, 46 and 92 are never
    offered. The texts are the page's own (not the parameter's labels) and are what a sequence
    file stores. */
namespace SequencerDestinations
{
    struct Item
    {
        int id;
        const char* text;
    };

    constexpr int numItems = 89;
    const std::array<Item, numItems>& items();

    /** The text a sequence file names when it was saved while the box showed no destination. */
    constexpr const char* unusedText = "**Unused**";

    /** The ID of the item with exactly this text, or 0. */
    int idOf (const juce::String& text);
}
