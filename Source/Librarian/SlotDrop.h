#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** What a drop of slot-table rows onto the slot table does to the slots, worked out before any
    file is touched: every slot ends up with the contents of exactly one slot, so nothing is
    ever lost, whatever the drop. */
namespace SlotDrop
{
    /** The slot of one token of the slot table's drag text ("HardwareBank12" gives 12, in any
        case); -1 when the token names no slot, or one outside 0..numRows-1. */
    int slotOfToken (const juce::String& token, int numRows);

    /** The drag text split at blanks, a double-quoted string counting as one token. */
    juce::StringArray tokensOf (const juce::String& dragText);

    struct Plan
    {
        /** For every row: the row whose former contents it takes (itself when unchanged). */
        std::vector<int> takesFrom;
        /** The rows that count as modified afterwards. */
        std::vector<int> flagged;

        bool changesSomething() const { return ! flagged.empty(); }
    };

    /** The rows dragged (by their slot, -1 for a token naming none) dropped with the first on
        targetRow (-1: on no row). The dragged slots and the slots from the target on exchange
        their contents, pair by pair; a target range that overlaps the dragged one without
        coinciding moves the dragged slots there instead and shifts the slots between. Nothing
        happens for a drop on no row, nor when a target is another dragged slot. */
    Plan plan (const std::vector<int>& draggedSlots, int targetRow, int numRows);
}
