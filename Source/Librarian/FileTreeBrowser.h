#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

class Presetsbrowser;

/** The folder tree's look: the framework's rows, in the colours the browser gives it. */
class LibrarianFileTreeLookAndFeel : public juce::LookAndFeel_V2
{
public:
    LibrarianFileTreeLookAndFeel();

    /** The selected folder's fill: light yellow at rest, light coral while a drag is over the
        tree, light grey after a drop. */
    void setSelectedRowHighlight (juce::Colour colour) { setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, colour); }
    juce::Colour getSelectedRowHighlight() const { return findColour (juce::DirectoryContentsDisplayComponent::highlightColourId); }

    static juce::Colour restingHighlight()  { return juce::Colour (0x26ffffe0); }
    static juce::Colour draggingHighlight() { return juce::Colour (0x33f08080); }
    static juce::Colour droppedHighlight()  { return juce::Colour (0x33d3d3d3); }
    static juce::Colour leftHighlight()     { return juce::Colour (0x33ffffe0); }
};

/** The tree of the library's folders. Dragging over it selects the folder under the pointer, so
    the preset table shows it; dropping presets moves them into that folder (copies them with
    Alt), dropping slots or preset files from the desktop copies them there. */
class FileTreeBrowser : public juce::FileTreeComponent
{
public:
    FileTreeBrowser (juce::DirectoryContentsList& folderList, Presetsbrowser& owner);
    ~FileTreeBrowser() override;

    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    /** Ends the drop-target look of the tree. */
    void clearTreeHighlight();
    /** The folder's row, or nullptr while the tree does not show it. A closed folder on the way
        is opened, so that a scan brings its subfolders. */
    juce::TreeViewItem* rowOf (const juce::File& folder);

    LibrarianFileTreeLookAndFeel look;
    /** While set the whole tree shows as the drop target. */
    bool treeHighlight = false;
    juce::DirectoryContentsList* folderList;
    /** The tree row under the pointer at the last drop; -1 for none. */
    int dropRow = -1;

private:
    void dragStarted();
    /** Selects the folder under the pointer (true), or none when the pointer is on no folder,
        and makes it the drag's folder. A pointer at rest keeps its folder. */
    bool followDragTo (int y);
    /** Where a drop at y goes: the drag's folder, or the library when it points at none. */
    juce::File dropFolder (int y);
    int rowAt (int y) const;
    void endDrag (juce::Colour highlight);

    Presetsbrowser& browser;
    /** The folder the drag points at (none: the library itself) and the pointer's height when it
        was chosen. A rescan rebuilds and shifts the rows under a pointer at rest, and the
        framework hands a file drop over a message after its last move: the drop goes to the
        folder the user pointed at, not to whatever row or selection is there by then. */
    juce::File dragFolder;
    std::optional<int> dragFolderY;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileTreeBrowser)
};
