#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** The drag texts the librarian's views exchange: the preset table's
    "\"PresetsDisplay:<full path>\"" tokens and the slot table's "HardwareBank<row>" tokens, each
    kind separated by single blanks. */
namespace LibraryDragText
{
    /** The drag text of preset files, in order. */
    juce::String ofPresetFiles (const juce::Array<juce::File>& files);

    bool namesPresetFiles (const juce::String& text);
    bool namesSlots (const juce::String& text);

    /** The preset files a text names. A path may hold blanks and quotes of its own: a token ends
        only where the next "PresetsDisplay:" token or the text ends. */
    juce::Array<juce::File> presetFilesOf (const juce::String& text);

    /** The slot of every slot token, in order; a token whose number is not 0..255 gives none. */
    std::vector<int> slotsOf (const juce::String& text);
}
