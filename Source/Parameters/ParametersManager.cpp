/*
 * Keeps the parameter table in three parallel forms: the text tree, the cached rows and the atomic
 * values, all indexed by the same id, which is the row's position in the table. The constructor
 * fills the tree and the rows once, and after that only the atomics change. Host values run from 0
 * to 1 and are converted to and from native values with the row's range, and the display text is
 * worked out from the host value.
 */
#include "ParametersManager.h"
#include "CsvValueTree.h"
#include <cmath>
#include <cstdio>

namespace
{
    int cellToInt (const juce::var& cell, int valueWhenEmpty)
    {
        auto text = cell.toString();
        return text.isEmpty() ? valueWhenEmpty : text.getIntValue();
    }

    // Label entries: "|a| |b|" keeps blanks inside the bars; otherwise split at white space.
    juce::StringArray splitLabel (const juce::String& label)
    {
        // A bar acts as a quote character here, so blanks between two bars do not split an entry.
        // The bars stay in the tokens and are stripped below.
        juce::StringArray entries;
        if (label.containsChar ('|'))
            entries.addTokens (label, " ", "|");
        else
            entries.addTokens (label, true);

        for (auto& e : entries)
            e = e.removeCharacters ("|");
        return entries;
    }

    juce::String formatWithDecimals (double x, int decimals)
    {
        // JUCE takes 0 decimals to mean no fixed number of places, so whole numbers are rounded
        // here instead: 2.5 gives 3 and -2.5 gives -3.
        if (decimals != 0)
            return juce::String (x, decimals);
        return juce::String ((juce::int64) std::round (x));
    }
}

ParametersManager::ParametersManager (const void* csvData, size_t csvSize)
{
    auto text = juce::String::fromUTF8 (static_cast<const char*> (csvData), (int) csvSize);
    parameterTree = CsvValueTree::parse (text, "PARAMETERS", {});

    programTree = juce::ValueTree ("PROGRAMS");
    programTree.appendChild (juce::ValueTree ("Default"), nullptr);

    for (int i = 0; i < parameterTree.getNumChildren(); ++i)
    {
        auto child = parameterTree.getChild (i);
        Row row;
        row.name = child.getType().toString();
        row.description = child["Description"].toString();
        row.type = child["Type"].toString();
        row.label = child["Label"].toString();
        row.unit = child["Unit"].toString();
        row.structureId = cellToInt (child["StructureID"], -1);
        row.nrpnMsb = cellToInt (child["NRPNMSB"], -1);
        row.nrpnLsb = cellToInt (child["NRPNLSB"], -1);
        row.min = (float) cellToInt (child["Min"], 0);
        row.max = (float) cellToInt (child["Max"], 0);
        row.defaultValue = child["Default"].toString().getFloatValue();
        // A row without the Decimal property gets 2 places, but one whose cell is there and empty
        // gets 0.
        row.decimals = child.hasProperty ("Decimal") ? cellToInt (child["Decimal"], 0) : 2;
        row.midiStepSize = child["MidiStepSize"].toString();
        rows.push_back (row);
    }

    // The atomics cannot grow, so surplus rows are dropped; this keeps every id that isValidId
    // accepts inside both arrays.
    jassert (rows.size() <= values.size());
    if (rows.size() > values.size())
        rows.resize (values.size());
}

int ParametersManager::getNumParameters() const
{
    return (int) rows.size();
}

const ParametersManager::Row* ParametersManager::getRow (int id) const
{
    return isValidId (id) ? &rows[(size_t) id] : nullptr;
}

float ParametersManager::getValue (int id) const
{
    return isValidId (id) ? values[(size_t) id].load (std::memory_order_relaxed) : 0.0f;
}

bool ParametersManager::setValue (int id, float nativeValue)
{
    if (! isValidId (id))
        return false;
    // The value is stored as given, without limiting it to the row's range; only setHostValue
    // limits its input. The flag beside it tells a stored 0 from a row that was never set, since
    // both read as 0 in getValue.
    values[(size_t) id].store (nativeValue, std::memory_order_relaxed);
    stored[(size_t) id].store (true, std::memory_order_relaxed);
    return true;
}

juce::ValueTree ParametersManager::getParameterTree() const
{
    // The copy is what makes this callable beside other readers: the Value properties go into the
    // snapshot and never into the shared tree.
    auto snapshot = parameterTree.createCopy();
    for (int id = 0; id < (int) rows.size(); ++id)
        if (stored[(size_t) id].load (std::memory_order_relaxed))
            snapshot.getChild (id).setProperty ("Value", getValue (id), nullptr);
    return snapshot;
}

float ParametersManager::getHostValue (int id) const
{
    if (! isValidId (id))
        return 0.0f;
    return convertTo01 (id, getValue (id));
}

bool ParametersManager::setHostValue (int id, float normalisedValue)
{
    if (! isValidId (id))
        return false;
    return setValue (id, convertFrom01 (id, juce::jlimit (0.0f, 1.0f, normalisedValue)));
}

float ParametersManager::convertTo01 (int id, float nativeValue) const
{
    auto* row = getRow (id);
    return convertTo01 (id, nativeValue, row != nullptr ? row->min : 0.0f, row != nullptr ? row->max : 0.0f);
}

float ParametersManager::convertTo01 (int, float nativeValue, float min, float max)
{
    // An unknown row has no range; give 0 rather than the NaN of 0 / 0.
    if (max == min)
        return 0.0f;
    return (nativeValue - min) / (max - min);
}

float ParametersManager::convertFrom01 (int id, float normalisedValue) const
{
    auto* row = getRow (id);
    return convertFrom01 (id, normalisedValue, row != nullptr ? row->min : 0.0f, row != nullptr ? row->max : 0.0f);
}

float ParametersManager::convertFrom01 (int, float normalisedValue, float min, float max)
{
    // Nothing is rounded to whole steps: 0.5 in a range of 0 to 127 gives 63.5.
    return normalisedValue * (max - min) + min;
}

float ParametersManager::getDefaultValue (int id) const
{
    auto* row = getRow (id);
    return row != nullptr ? row->defaultValue : 0.0f;
}

juce::String ParametersManager::getParameterName (int id) const
{
    auto* row = getRow (id);
    return row != nullptr ? row->description : juce::String();
}

juce::String ParametersManager::getParameterText (int id) const
{
    return getTextForHostValue (id, getHostValue (id));
}

juce::String ParametersManager::getTextForHostValue (int id, float normalisedValue) const
{
    auto* row = getRow (id);
    if (row == nullptr)
        return {};

    const auto v = (double) normalisedValue;

    if (row->type == "bool" && row->min == 0.0f && row->max == 1.0f)
        return v >= 0.5 ? "On" : "Off";

    // A label counts as a list only if it holds a blank or a bar; a single plain word falls
    // through to the number formats.
    if (row->label.containsAnyOf (" |"))
    {
        auto entries = splitLabel (row->label);
        // The entries are spread evenly over 0 to 1: with three of them, 0.5 gives round (0.5 * 2)
        // = 1, the middle one. A native value stored outside its range can give an index outside
        // the list, which yields the empty text.
        auto k = (int) std::round (v * (entries.size() - 1));
        return juce::isPositiveAndBelow (k, entries.size()) ? entries[k] : juce::String();
    }

    if (row->min < 0.0f || row->max > 1.0f)
    {
        // For a range of -12 to 12, 0.75 gives 0.75 * 24 - 12 = 6.
        auto x = v * (row->max - row->min) + row->min;
        return formatWithDecimals (x, row->decimals) + " " + row->unit;
    }

    // Rounding to a whole number would leave just 0 or 1 in so small a range, so %g keeps the
    // fraction: 0.25 stays "0.25".
    if (row->decimals == 0)
    {
        char general[32];
        std::snprintf (general, sizeof (general), "%g", v);
        return juce::String (general) + " " + row->unit;
    }
    return juce::String (v, row->decimals) + " " + row->unit;
}
