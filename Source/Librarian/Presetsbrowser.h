#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include "Librarian/FileTreeBrowser.h"

class PanelLibrarian;

/** The folder column of the librarian: the tree of the preset library's folders, scanned on a
    background thread. Selecting a folder shows its presets in the preset table; the folder menu
    makes, renames, reveals, pastes into and deletes folders. "Factory Presets", "User" and the
    library itself can be neither deleted nor renamed. */
class Presetsbrowser : public juce::Component,
                       public juce::FileBrowserListener,
                       public juce::DragAndDropContainer,
                       private juce::Timer
{
public:
    explicit Presetsbrowser (PanelLibrarian* owner);
    ~Presetsbrowser() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override {}
    void resized() override;
    void selectionChanged() override;
    void fileClicked (const juce::File& folder, const juce::MouseEvent&) override;
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}

    //============================================================================== for the page
    /** Rescans the folder list and rebuilds the tree. */
    void refresh();
    /** Whether the folder list is still being scanned. */
    bool isStillLoading() const { return folderList.isStillLoading(); }
    juce::File getSelectedFile (int index = 0) const { return tree->getSelectedFile (index); }
    /** Selects the folder, which shows it in the preset table: at once when the tree shows it,
        otherwise as soon as a scan going on brings it into the tree (for a few seconds, unless
        the user picks a folder first). */
    void setSelectedFile (const juce::File& folder);
    /** The user chose a folder (or drags over them): a selection still waiting gives way. */
    void cancelPendingSelection() { pendingSelection = juce::File(); }
    void deselectAllFiles() { tree->deselectAllFiles(); }
    void clearTreeHighlight() { tree->clearTreeHighlight(); }
    juce::Viewport* getTreeViewport() { return tree->getViewport(); }

    //============================================================================== the folder menu
    enum MenuItem { newFolderItem = 1, renameItem, revealItem, deleteItem, pasteItem };

    /** "Factory Presets" and "User" (by their own name, anywhere) and the library itself. */
    bool isProtectedFolder (const juce::File& folder) const;
    juce::PopupMenu createFolderMenu (const juce::File& folder) const;
    void performFolderMenuItem (int itemId, const juce::File& folder);
    /** Renames a folder to a typed name and gives its new place; a name that is not usable or
        already taken is refused with a message (and gives no folder). */
    juce::File renameFolder (const juce::File& folder, const juce::String& typedName);
    void deleteFolder (const juce::File& folder);

    /** The table's sort again, as the page's arrows show it. */
    void applyTableSort();

    juce::TimeSliceThread scannerThread { "thread" };
    juce::WildcardFileFilter folderFilter { {}, "*", {} };
    juce::DirectoryContentsList folderList { &folderFilter, scannerThread };
    std::unique_ptr<FileTreeBrowser> tree;
    PanelLibrarian* librarian;
    juce::File libraryRoot;

private:
    void rememberFolder (const juce::String& path);
    void timerCallback() override;
    void trySelection();

    juce::File pendingSelection;
    juce::uint32 pendingSelectionDeadline = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Presetsbrowser)
};
