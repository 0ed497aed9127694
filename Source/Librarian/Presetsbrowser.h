#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PanelLibrarian;

// First form: the members that the processor and the editor use, with the plainest behaviour
// that keeps those users honest.

/** The folder tree of the preset library. */
class Presetsbrowser : public juce::Component
{
public:
    explicit Presetsbrowser (PanelLibrarian* owner) : librarian (owner) {}

    /** Rescans the folder list and refreshes the tree. */
    void refresh() {}
    /** Whether the folder list is still being scanned. */
    bool isStillLoading() const { return false; }
    juce::File getSelectedFile (int index = 0) const { juce::ignoreUnused (index); return {}; }
    void setSelectedFile (const juce::File& folder) { juce::ignoreUnused (folder); }
    void deselectAllFiles() {}
    /** Ends the tree's drop-target highlight. */
    void clearTreeHighlight() {}
    /** The tree's viewport, whose scroll bar the librarian page styles (null while there is none). */
    juce::Viewport* getTreeViewport() { return nullptr; }

    PanelLibrarian* librarian;
};
