#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The instrument's global settings as the embedded PREFERENCES table describes them: the word
    of the global-settings dump that holds each one, the number it is sent under on its own
    (command 23), and its key in the properties file (its Name). */
class GlobalSettingsTable
{
public:
    /** The tree "DATA" built from the table's text: one child per row with a valid Name. */
    static juce::ValueTree createTree (const void* data, size_t numBytes);
    /** The table embedded in the editor. */
    static GlobalSettingsTable fromEmbeddedTable();

    explicit GlobalSettingsTable (juce::ValueTree tree);

    juce::ValueTree getTree() const { return tree; }

    /** The row of that Name; an invalid tree when there is none. */
    juce::ValueTree findByName (const juce::String& name) const;
    /** The row sent under that single-setting number; an invalid tree when there is none. */
    juce::ValueTree findBySysexId (int sysexId) const;

    /** Whether the editor takes this row's value from the instrument (not Disabled, and it has
        a word in the dump). */
    static bool isReceived (const juce::ValueTree& row);

    /** Stores every received setting of a decoded global-settings dump under its Name.
        Words past the end of the dump are left alone. Returns how many settings were stored. */
    int applyDump (juce::PropertySet& properties, const juce::uint16* words, int numWords) const;

    /** Stores the value of one single-setting reply under its setting's Name. Returns that Name,
        or the empty text when the number names no setting the editor takes from the instrument. */
    juce::String applySingleSetting (juce::PropertySet& properties, int sysexId, int value) const;

private:
    juce::ValueTree tree;
};
