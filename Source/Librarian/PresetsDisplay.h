#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "Librarian/DragAndDropTableListBox.h"

class PanelLibrarian;

// First form: the members that the processor and the editor use, with the plainest behaviour
// that keeps those users honest.

/** The table of the presets of the chosen library folder. */
class PresetsDisplay : public juce::Component
{
public:
    explicit PresetsDisplay (PanelLibrarian* librarian);

    /** Re-reads the current folder. */
    void reload() { ++reloadCount; }
    /** Sorts the rows by a column (1 category, 2 name). */
    void sortOrderChanged (int columnId, bool isForwards) { juce::ignoreUnused (columnId, isForwards); }

    PanelLibrarian* librarian;
    DragAndDropTableListBox presetTable;
    juce::File currentFolder;
    juce::String searchText;
    bool searchSubfolders = false;
    juce::SparseSet<int> savedSelection;
    bool dropHighlight = false;
    int activeRow = -1;
    int reloadCount = 0;
};
