/*
 * Parses a semicolon-separated table into a ValueTree. The text is cut into lines and the lines
 * into cells; the first line names the properties, and each later line becomes a child typed by
 * its name cell. Cells are split before they are unquoted, so a semicolon inside quotes still
 * separates.
 */
#include "CsvValueTree.h"

namespace
{
    juce::StringArray splitKeepingEmpty (const juce::String& text, juce::juce_wchar separator)
    {
        juce::StringArray parts;
        auto start = text.getCharPointer();
        auto cursor = start;

        for (;;)
        {
            auto c = *cursor;
            if (c == 0 || c == separator)
            {
                // Empty parts are kept so that cells stay under their columns: "a;;b" gives three
                // parts, and an empty text gives one.
                parts.add (juce::String (start, cursor));
                if (c == 0)
                    break;
                start = ++cursor;
                continue;
            }
            ++cursor;
        }
        return parts;
    }

    juce::StringArray splitLines (const juce::String& text)
    {
        auto lines = splitKeepingEmpty (text, '\n');
        // A final line feed ends the last line; it does not start another one.
        if (! lines.isEmpty() && lines[lines.size() - 1].isEmpty())
            lines.remove (lines.size() - 1);
        return lines;
    }
}

juce::String CsvValueTree::unquote (const juce::String& cell)
{
    auto s = cell;
    if (s.startsWithChar ('"') || s.startsWithChar ('\''))
        s = s.substring (1);
    if (s.endsWithChar ('"') || s.endsWithChar ('\''))
        s = s.dropLastCharacters (1);
    return s;
}

bool CsvValueTree::isValidName (const juce::String& text)
{
    return text.isNotEmpty()
        && text.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-:#@$%");
}

juce::ValueTree CsvValueTree::parse (const juce::String& text, const juce::Identifier& treeType, Options options)
{
    juce::ValueTree tree (treeType);
    // Quotes are collapsed before splitting, so unquote later sees single ones.
    auto lines = splitLines (options.collapseDoubledQuotes ? text.replace ("\"\"", "\"") : text);

    if (lines.isEmpty())
        return tree;

    auto header = splitKeepingEmpty (lines[0], ';');
    juce::Array<juce::Identifier> columns;
    for (auto& cell : header)
    {
        auto name = unquote (cell);
        // An unusable header leaves a null identifier as a placeholder; dropping it would shift
        // the columns after it.
        columns.add (isValidName (name) ? juce::Identifier (name) : juce::Identifier());
    }

    for (int i = 1; i < lines.size(); ++i)
    {
        auto cells = splitKeepingEmpty (lines[i], ';');
        // JUCE returns an empty string for an index past the end, so a short row has an empty name
        // here or empty properties below.
        auto name = unquote (cells[options.nameColumn]);

        if (options.requireValidName && ! isValidName (name))
            continue;

        juce::ValueTree row (name);
        for (int c = 0; c < columns.size(); ++c)
            if (columns.getReference (c).isValid())
                row.setProperty (columns.getReference (c), unquote (cells[c]), nullptr);

        tree.appendChild (row, nullptr);
    }
    return tree;
}
