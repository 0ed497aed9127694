/*
 * Reads slot numbers out of drag text and works out which row each row then takes its contents
 * from. tokensOf cuts the text into the tokens that slotOfToken reads, and plan accepts slots in
 * that form, -1 included. plan starts from the identity mapping and returns it untouched for a
 * refused drop, exchanges pairs in it, or leaves an overlapping drop to moveBlock.
 */
#include "SlotDrop.h"
#include <algorithm>
#include <numeric>
#include <set>

namespace SlotDrop
{
int slotOfToken (const juce::String& token, int numRows)
{
    const auto at = token.indexOfIgnoreCase ("HardwareBank");
    if (at < 0)
        return -1;

    // The name is 12 characters long, so the digits start right after it. At most six are
    // accepted, which keeps the value well inside an int.
    const auto digits = token.substring (at + 12).initialSectionContainingOnly ("0123456789");
    if (digits.isEmpty() || digits.length() > 6)
        return -1;

    const auto slot = digits.getIntValue();
    return juce::isPositiveAndBelow (slot, numRows) ? slot : -1;
}

juce::StringArray tokensOf (const juce::String& dragText)
{
    juce::StringArray tokens;
    tokens.addTokens (dragText, " \t\r\n", "\"");
    tokens.removeEmptyStrings();
    return tokens;
}

namespace
{
    Plan unchanged (int numRows)
    {
        Plan p;
        p.takesFrom.resize ((size_t) juce::jmax (0, numRows));
        std::iota (p.takesFrom.begin(), p.takesFrom.end(), 0);
        return p;
    }

    void flag (Plan& p, int row)
    {
        if (std::find (p.flagged.begin(), p.flagged.end(), row) == p.flagged.end())
            p.flagged.push_back (row);
    }

    /** The dragged slots taken out, the others closing up, and the dragged ones put back as a
        block whose first lies on the target (or as near as the table's end allows). */
    Plan moveBlock (const std::vector<int>& dragged, int targetRow, int numRows)
    {
        auto p = unchanged (numRows);
        std::vector<int> others;
        for (int row = 0; row < numRows; ++row)
            if (std::find (dragged.begin(), dragged.end(), row) == dragged.end())
                others.push_back (row);

        const auto n = (int) dragged.size();
        // With 6 rows, slots 1 and 2 dropped on row 2 start at 2, and the rows take from 0, 3, 1,
        // 2, 4, 5. A target too near the end is pulled back so that the whole block fits.
        const auto start = juce::jlimit (0, numRows - n, targetRow);
        size_t next = 0;
        for (int row = 0; row < numRows; ++row)
            p.takesFrom[(size_t) row] = (row >= start && row < start + n) ? dragged[(size_t) (row - start)] : others[next++];

        // Rows of the block are flagged even when they keep their contents, as when slots 4 and 5
        // of 6 are dropped on row 5 and the block is pulled back to 4.
        for (int row = 0; row < numRows; ++row)
            if (p.takesFrom[(size_t) row] != row || (row >= start && row < start + n))
                flag (p, row);
        for (auto s : dragged)
            flag (p, s);
        return p;
    }
}

Plan plan (const std::vector<int>& draggedSlots, int targetRow, int numRows)
{
    auto p = unchanged (numRows);
    const auto n = (int) draggedSlots.size();
    if (n == 0 || ! juce::isPositiveAndBelow (targetRow, numRows))
        return p;

    // A slot dragged twice (a text we did not make) would hand one slot's contents to two.
    std::set<int> seen;
    for (auto s : draggedSlots)
        if (s >= 0 && ! seen.insert (s).second)
            return p;

    const auto s0 = draggedSlots.front();
    // Only the first slot and the count are compared: three slots from 3 overlap a target of 5 but
    // not one of 6. A drop on the first slot itself is left to the exchange below.
    const bool overlaps = s0 >= 0 && targetRow != s0 && targetRow < s0 + n && s0 < targetRow + n;
    if (overlaps)
    {
        std::vector<int> valid;
        for (auto s : draggedSlots)
            if (s >= 0)
                valid.push_back (s);
        return moveBlock (valid, targetRow, numRows);
    }

    // A target that is another dragged slot would take part in two exchanges.
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            if (j != k && draggedSlots[(size_t) j] == targetRow + k)
                return p;

    for (int k = 0; k < n; ++k)
    {
        // A skipped entry still uses up its target row: slots 4, -1, 6 dropped on row 0 exchange 4
        // with 0 and 6 with 2, and row 1 stays as it is.
        const auto source = draggedSlots[(size_t) k];
        const auto destination = targetRow + k;
        if (source < 0 || destination >= numRows)
            continue;

        p.takesFrom[(size_t) destination] = source;
        p.takesFrom[(size_t) source] = destination;
        flag (p, source);
        flag (p, destination);
    }
    return p;
}
}
