#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Turns one of the embedded ';'-separated tables into a ValueTree: one child per row,
    typed by the row's Name cell, with one text property per header column. */
struct CsvValueTree
{
    struct Options
    {
        int nameColumn = 1;           // the cell that types each row's child
        bool requireValidName = true; // rows whose Name is not an identifier are skipped
        bool collapseDoubledQuotes = false; // "" reads as " (the PREFERENCES table)
    };

    static juce::ValueTree parse (const juce::String& text, const juce::Identifier& treeType, Options options);

    /** Drops one leading and one trailing quote character (double or single) when present. */
    static juce::String unquote (const juce::String& cell);

    /** The identifier rule of the tables: not empty, only letters, digits and _-:#@$%. */
    static bool isValidName (const juce::String& text);
};
