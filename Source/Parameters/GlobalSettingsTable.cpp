/*
 * Turns the embedded settings table into a tree and uses its rows to route values from the
 * instrument into a property set. A whole dump is walked row by row, each row picking its own
 * word, while a single reply is first matched to a row by its number. Both paths test the row with
 * isReceived before they store anything, and neither writes to the tree.
 */
#include "GlobalSettingsTable.h"
#include "BinaryData.h"
#include "CsvValueTree.h"

juce::ValueTree GlobalSettingsTable::createTree (const void* data, size_t numBytes)
{
    CsvValueTree::Options options;
    options.collapseDoubledQuotes = true;
    return CsvValueTree::parse (juce::String::fromUTF8 (static_cast<const char*> (data), (int) numBytes), "DATA", options);
}

GlobalSettingsTable GlobalSettingsTable::fromEmbeddedTable()
{
    return GlobalSettingsTable (createTree (BinaryData::PREFERENCES_csv, (size_t) BinaryData::PREFERENCES_csvSize));
}

GlobalSettingsTable::GlobalSettingsTable (juce::ValueTree t) : tree (std::move (t))
{
}

juce::ValueTree GlobalSettingsTable::findByName (const juce::String& name) const
{
    if (! CsvValueTree::isValidName (name))
        return {};
    return tree.getChildWithName (name);
}

juce::ValueTree GlobalSettingsTable::findBySysexId (int sysexId) const
{
    for (const auto& row : tree)
    {
        auto cell = row["SysexID"].toString();
        // An empty cell means "never sent", not 0.
        if (cell.isNotEmpty() && cell.getIntValue() == sysexId)
            return row;
    }
    return {};
}

bool GlobalSettingsTable::isReceived (const juce::ValueTree& row)
{
    // The validity test lets applySingleSetting pass on a failed lookup unchecked. Text of any
    // kind in Disabled, even "0", turns the row off.
    return row.isValid() && row["Disabled"].toString().isEmpty() && row["StructureID"].toString().isNotEmpty();
}

int GlobalSettingsTable::applyDump (juce::PropertySet& properties, const juce::uint16* words, int numWords) const
{
    int stored = 0;
    for (const auto& row : tree)
    {
        if (! isReceived (row))
            continue;

        auto word = row["StructureID"].toString().getIntValue();
        // With numWords 10, word 9 is the last one read and a row that names word 10 keeps its old
        // property.
        if (word < 0 || word >= numWords)
            continue;

        properties.setValue (row.getType().toString(), (int) words[word]);
        ++stored;
    }
    return stored;
}

juce::String GlobalSettingsTable::applySingleSetting (juce::PropertySet& properties, int sysexId, int value) const
{
    auto row = findBySysexId (sysexId);
    if (! isReceived (row))
        return {};

    auto name = row.getType().toString();
    properties.setValue (name, value);
    return name;
}
