/*
 * Shows the library's folders as a tree and takes presets, slots and files dropped on it. A drag
 * begins in dragStarted(), each move goes through followDragTo(), which selects the folder under
 * the pointer and remembers it, and a drop asks dropFolder() for the destination before the file
 * actions run. endDrag() closes every drag, whether it left or dropped, and must come after
 * dropFolder(), because it forgets the position the folder was found for.
 */
#include "FileTreeBrowser.h"
#include "Librarian/LibraryDragText.h"
#include "Librarian/LibraryFileActions.h"
#include "Librarian/Presetsbrowser.h"
#include "Librarian/PresetsDisplay.h"
#include "Panels/PanelLibrarian.h"

LibrarianFileTreeLookAndFeel::LibrarianFileTreeLookAndFeel()
{
    setSelectedRowHighlight (restingHighlight());
    setColour (juce::DirectoryContentsDisplayComponent::textColourId, juce::Colours::whitesmoke);
    // The selected folder's name stays readable on its fill over the dark page.
    setColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId, juce::Colours::whitesmoke);
}

FileTreeBrowser::FileTreeBrowser (juce::DirectoryContentsList& list, Presetsbrowser& owner)
    : juce::FileTreeComponent (list), folderList (&list), browser (owner)
{
    setColour (juce::DirectoryContentsDisplayComponent::textColourId, juce::Colour (140, 140, 140));
    setColour (juce::TreeView::linesColourId, juce::Colour (140, 140, 140));
    setSize (600, 400);
    setOpenCloseButtonsVisible (false);
    setLookAndFeel (&look);
    // Clicks on the tree's own empty area belong to the browser.
    setInterceptsMouseClicks (false, true);
}

FileTreeBrowser::~FileTreeBrowser()
{
    deleteRootItem();
    // The member look is destroyed before the component base, so the tree must let go of it here.
    setLookAndFeel (nullptr);
}

void FileTreeBrowser::mouseDown (const juce::MouseEvent&)
{
    deselectAllFiles();
}

void FileTreeBrowser::paint (juce::Graphics& g)
{
    // The colour's alpha is 0x33, 51 of 255, so this is a light wash of one fifth strength.
    if (treeHighlight)
        g.fillAll (juce::Colour (0x33f08080));
}

void FileTreeBrowser::resized()
{
    juce::FileTreeComponent::resized();
    if (getWidth() > 0)
    {
        // Rows grow with the width: 27 high at a width of 336, and 48 at the constructor's 600
        // (336 / 600 = 0.56, 27 / 0.56 = 48.2, cut to 48). The test above keeps a zero width out
        // of the division.
        const auto widthRatio = (double) (float) (336.0 / (double) getWidth());
        setItemHeight ((int) (27.0 / widthRatio));
    }
}

int FileTreeBrowser::rowAt (int y) const
{
    auto* item = getItemAt (y);
    return item != nullptr ? item->getRowNumberInTree() : -1;
}

// Walks down one level per pass: it returns the row that is the folder itself, or else goes on
// into the row whose folder contains it. For A/B/C it passes through A and B and opens both. The
// root is never compared, so asking for the root's own folder gives null.
juce::TreeViewItem* FileTreeBrowser::rowOf (const juce::File& folder)
{
    // A row's unique name is its folder's full path.
    for (auto* parent = getRootItem(); parent != nullptr;)
    {
        juce::TreeViewItem* above = nullptr;
        for (int i = 0; i < parent->getNumSubItems() && above == nullptr; ++i)
        {
            auto* row = parent->getSubItem (i);
            const juce::File rowFolder (row->getUniqueName());
            if (rowFolder == folder)
                return row;
            if (folder.isAChildOf (rowFolder))
                above = row;
        }
        // A folder's rows are created when it opens, and its contents are read in the background,
        // so a row opened just now may have none yet; the search then ends with null and a later
        // call can succeed.
        if (above != nullptr && ! above->isOpen())
            above->setOpen (true);
        parent = above;
    }
    return nullptr;
}

void FileTreeBrowser::clearTreeHighlight()
{
    treeHighlight = false;
    repaint();
}

//============================================================================== drag feedback
void FileTreeBrowser::dragStarted()
{
    // Without this, a new drag starting at the height where the last one was seen would be taken
    // for an unmoved pointer.
    dragFolderY.reset();
    browser.cancelPendingSelection();
    look.setSelectedRowHighlight (LibrarianFileTreeLookAndFeel::draggingHighlight());
    treeHighlight = true;
    repaint();
}

bool FileTreeBrowser::followDragTo (int y)
{
    // An empty dragFolderY equals no number, so the first call of a drag always goes on. Later
    // calls at the same height give the remembered answer without selecting the folder again.
    if (dragFolderY == y)
        return dragFolder != juce::File();
    dragFolderY = y;

    auto& display = *browser.librarian->presetsDisplay;
    if (auto* item = getItemAt (y))
    {
        treeHighlight = false;
        item->setSelected (true, true);   // the table shows the folder under the pointer
        // The selection above removed every other one, so index 0 is the row under the pointer.
        dragFolder = getSelectedFile (0);
        display.dropHighlight = true;
        display.repaint();
    }
    else
    {
        deselectAllFiles();
        dragFolder = juce::File();
        treeHighlight = true;
    }
    repaint();
    return dragFolder != juce::File();
}

juce::File FileTreeBrowser::dropFolder (int y)
{
    dropRow = rowAt (y);
    // Only a drop without an earlier move looks at y here; otherwise the folder chosen by the last
    // move stands, which is the one the user saw selected.
    if (! dragFolderY.has_value())
        followDragTo (y);
    // A drop on the empty area, where dragFolder is an empty File, goes to the library root.
    return dragFolder != juce::File() ? dragFolder : browser.libraryRoot;
}

void FileTreeBrowser::endDrag (juce::Colour highlight)
{
    // dragFolder keeps its old value, which does no harm: with no remembered height,
    // followDragTo() sets it anew before it is read.
    dragFolderY.reset();
    look.setSelectedRowHighlight (highlight);
    treeHighlight = false;
    browser.librarian->presetsDisplay->clearDropHighlight();
    repaint();
}

void FileTreeBrowser::itemDragEnter (const SourceDetails&)
{
    dragStarted();
}

void FileTreeBrowser::fileDragEnter (const juce::StringArray&, int, int)
{
    dragStarted();
}

void FileTreeBrowser::itemDragMove (const SourceDetails& details)
{
    followDragTo (details.localPosition.y);
}

void FileTreeBrowser::fileDragMove (const juce::StringArray&, int, int y)
{
    if (followDragTo (y))
    {
        // followDragTo() is also true for an unchanged height over a folder, so the timer is
        // started again by every move there, not just by a change of row.
        browser.librarian->startTimer (8, 1000);
        // The cached modifiers follow the events this program receives, which may lag during a
        // drag from the operating system, so the keys are queried directly.
        if (juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown())
            setMouseCursor (juce::MouseCursor::CopyingCursor);
    }
}

void FileTreeBrowser::itemDragExit (const SourceDetails&)
{
    endDrag (LibrarianFileTreeLookAndFeel::leftHighlight());
}

void FileTreeBrowser::fileDragExit (const juce::StringArray&)
{
    endDrag (LibrarianFileTreeLookAndFeel::leftHighlight());
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

//============================================================================== drops
void FileTreeBrowser::itemDropped (const SourceDetails& details)
{
    const auto destination = dropFolder (details.localPosition.y);
    auto& page = *browser.librarian;
    auto& display = *page.presetsDisplay;
    const auto text = details.description.toString();
    LibraryReport report;

    if (LibraryDragText::namesPresetFiles (text))
    {
        // Alt counts as it stands at the drop: held then, the presets are copied, otherwise they
        // are moved.
        const auto copy = juce::ModifierKeys::currentModifiers.isAltDown();
        std::vector<std::pair<juce::File, juce::File>> moved;
        LibraryFileActions::movePresetsInto (destination, LibraryDragText::presetFilesOf (text), copy, report, &moved);
        // Each pair holds a file's old and new place. If the page's loaded file is among them its
        // path is changed too, or it would go on naming the old place.
        for (auto& [from, to] : moved)
            if (from == page.loadedFile)
                page.loadedFile = to;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        report.showIfAny (copy ? "Some presets could not be copied:" : "Some presets could not be moved:");
    }
    else if (LibraryDragText::namesSlots (text))
    {
        const auto& bank = *page.hardwareBank;
        LibraryFileActions::copySlotsInto (destination, LibraryDragText::slotsOf (text), bank.slotFiles, bank.slotPresets, report);
        report.showIfAny ("Some slots could not be copied into the library:");
    }

    // A text of neither kind also arrives here: nothing was copied, but the table is reloaded and
    // the highlights end as after any drop.
    display.clearDropHighlight();
    display.reload();
    endDrag (LibrarianFileTreeLookAndFeel::droppedHighlight());
}

void FileTreeBrowser::filesDropped (const juce::StringArray& files, int, int y)
{
    const auto destination = dropFolder (y);

    LibraryReport report;
    LibraryFileActions::copyDroppedFilesInto (destination, files, false, report);
    report.showIfAny ("Some files were not copied into the library:");

    auto& display = *browser.librarian->presetsDisplay;
    display.clearDropHighlight();
    display.reload();
    browser.refresh();
    // The destination is selected only after the refresh, and a drop into the library root selects
    // nothing.
    if (destination != browser.libraryRoot)
        browser.setSelectedFile (destination);
    endDrag (LibrarianFileTreeLookAndFeel::leftHighlight());
    setMouseCursor (juce::MouseCursor::NormalCursor);
}
