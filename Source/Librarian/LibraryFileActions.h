#pragma once

#include <juce_core/juce_core.h>
#include <vector>
#include "Presets/SysexReader.h"

/** What a library operation could not do, told to the user at its end in one box, so that no
    failed move, copy or write passes for a success. */
class LibraryReport
{
public:
    void add (const juce::Result& result);
    void add (const juce::String& problem) { problems.add (problem); }
    bool isEmpty() const noexcept { return problems.isEmpty(); }
    const juce::StringArray& getProblems() const noexcept { return problems; }

    /** An "Error" box with the heading and one line per problem; nothing when there is none. */
    void showIfAny (const juce::String& heading) const;

private:
    juce::StringArray problems;
};

/** The copies and moves that drops and pastes make in the preset library. A file keeps its own
    name, whatever its letters; a slot is named after its preset. None replaces a file: a taken
    name gets the " copy " numbering. A preset is copied only when it is whole: a copy of
    a damaged preset file is refused and named in the report, while a move takes any file. */
namespace LibraryFileActions
{
    /** Each slot's file into the folder, named after the slot's preset (as a legal file name,
        "Untitled" when the preset has no name). Slots without a file are left out. */
    void copySlotsInto (const juce::File& folder, const std::vector<int>& slots,
                        const juce::Array<juce::File>& slotFiles, const juce::OwnedArray<SysexReader>& slotPresets,
                        LibraryReport& report);

    /** Preset files into the folder under their own names (the preset table's paste). */
    void copyPresetsInto (const juce::File& folder, const juce::StringArray& paths, LibraryReport& report);

    /** Files dragged in from the desktop, whatever their type, under their own names; folders
        are named in the report. With skipFilesInside, files already anywhere inside the folder
        are left where they are. */
    void copyDroppedFilesInto (const juce::File& folder, const juce::StringArray& paths, bool skipFilesInside,
                               LibraryReport& report);

    /** Preset files moved (or copied) into the folder under their own names; a file already in
        it stays as it is.
        Each file moved goes into moved, with its new place, when moved is given. */
    void movePresetsInto (const juce::File& folder, const juce::Array<juce::File>& files, bool copy,
                          LibraryReport& report, std::vector<std::pair<juce::File, juce::File>>* moved = nullptr);
}
