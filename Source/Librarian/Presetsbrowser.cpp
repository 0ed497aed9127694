/*
 * Drives the preset table from a tree of folders: selecting one reaches selectionChanged(), which
 * loads it into the table and stores its path in the properties. Folders are scanned on a
 * background thread, so a selection made by code waits as pendingSelection and is retried by a
 * timer until the tree has the row, five seconds have passed or a click cancels it. Menus and
 * dialogs answer after the click has returned, so their callbacks hold a SafePointer to the
 * browser. Renaming and deleting change the disk first, then the paths held by the table, the
 * properties and the librarian.
 */
#include "Presetsbrowser.h"
#include "Editor/EditorDialogs.h"
#include "Librarian/PresetsDisplay.h"
#include "Panels/PanelLibrarian.h"
#include "PluginProcessor.h"
#include "Presets/Alerts.h"
#include "Storage/LibraryFiles.h"

// The owner must already have its processor and its presetsDisplay, since both are used before
// this constructor returns.
Presetsbrowser::Presetsbrowser (PanelLibrarian* owner) : librarian (owner)
{
    libraryRoot = librarian->processor->getFolders().presetsLibraryFolder;
    // Changes nothing when the folder is already there; on a first start it gives the scan a
    // folder to read.
    libraryRoot.createDirectory();

    tree = std::make_unique<FileTreeBrowser> (folderList, *this);
    addAndMakeVisible (*tree);
    // The flags ask for folders and leave out files, so presets appear in the table and not in the
    // tree. The scan itself is done by scannerThread, started on the next line.
    folderList.setDirectory (libraryRoot, true, false);
    scannerThread.startThread (juce::Thread::Priority::low);

    setSize (600, 400);
    tree->addListener (this);
    // Clicks below the last folder land on the tree's viewport, not here: listen to them too.
    tree->addMouseListener (this, true);
    tree->setDefaultOpenness (true);

    auto& viewport = *tree->getViewport();
    viewport.setScrollBarsShown (true, false);
    viewport.getVerticalScrollBar().setAutoHide (false);
    viewport.setScrollBarThickness (14);

    tree->setColour (juce::DirectoryContentsDisplayComponent::textColourId, juce::Colour (0xff8c8c8c));
    tree->setColour (juce::TreeView::linesColourId, juce::Colours::whitesmoke);
    tree->setColour (juce::TreeView::dragAndDropIndicatorColourId, juce::Colour (0x33f08080));

    // No folder is selected yet, so the table starts with the library root, the same fallback that
    // selectionChanged() uses.
    librarian->presetsDisplay->loadData (libraryRoot);
}

Presetsbrowser::~Presetsbrowser()
{
    stopTimer();
    tree->removeListener (this);
    tree->removeMouseListener (this);
    // Destroyed while the rest of this object is still whole, because the tree was built on
    // folderList and on this browser.
    tree = nullptr;
}

void Presetsbrowser::resized()
{
    tree->setBounds (getLocalBounds().reduced (1));
}

void Presetsbrowser::refresh()
{
    // The list only starts a new scan here, so the tree may lack new folders for a moment after
    // this returns. A caller who wants one of them selected follows with setSelectedFile(), as the
    // rename callback does.
    folderList.refresh();
    tree->refresh();
}

//============================================================================== selection
void Presetsbrowser::setSelectedFile (const juce::File& folder)
{
    // A new request replaces one still waiting and gets its own five seconds. An empty file ends
    // the waiting at once in trySelection().
    pendingSelection = folder;
    pendingSelectionDeadline = juce::Time::getMillisecondCounter() + 5000;
    trySelection();
}

// One attempt, made directly by setSelectedFile() and then by the timer every 20 ms.
void Presetsbrowser::trySelection()
{
    // The framework's tree learns of a scanned folder's subfolders a moment after the scan
    // ends, so the folder is tried again until the tree shows it. It is selected here, never
    // left to the framework's tree, which would select it on its own later, after a click or a
    // drag had chosen another folder.
    if (pendingSelection != juce::File() && tree->getSelectedFile() != pendingSelection)
        if (auto* row = tree->rowOf (pendingSelection))
            row->setSelected (true, true);

    // Tested after the attempt, so a row selected just now ends the waiting without another tick.
    // cancelPendingSelection() merely empties pendingSelection; a timer still running finds that
    // here and stops itself.
    if (pendingSelection == juce::File() || tree->getSelectedFile() == pendingSelection
        || juce::Time::getMillisecondCounter() > pendingSelectionDeadline)
    {
        pendingSelection = juce::File();
        stopTimer();
    }
    else if (! isTimerRunning())
    {
        startTimer (20);
    }
}

void Presetsbrowser::timerCallback()
{
    trySelection();
}

void Presetsbrowser::selectionChanged()
{
    auto& display = *librarian->presetsDisplay;
    // Selected rows are row numbers of the folder shown so far. Kept across the load, they would
    // mark whichever presets land on those rows in the new folder.
    display.presetTable.deselectAllRows();

    const auto selected = tree->getSelectedFile (0);
    display.loadData (selected != juce::File() ? selected : libraryRoot);

    if (selected.isDirectory())
        rememberFolder (selected.getFullPathName());
}

void Presetsbrowser::rememberFolder (const juce::String& path)
{
    // The properties file saves itself a moment later: a drag over ten folders writes it once.
    librarian->properties->setValue ("LibrarianBrowserFolder", path);
}

// The more opaque of the two buttons marks the sort column, 2 for the name and 1 for the category,
// and its toggle state is passed on as the direction. With alphas of 1.0 for name and 0.4 for
// category the table sorts by column 2; equal alphas fall to the category. If either button does
// not exist, the order is left as it is.
void Presetsbrowser::applyTableSort()
{
    auto* byCategory = librarian->sortByCategory_k.get();
    auto* byName = librarian->sortByName_k.get();
    if (byCategory == nullptr || byName == nullptr)
        return;

    if (byName->getAlpha() > byCategory->getAlpha())
        librarian->presetsDisplay->sortOrderChanged (2, byName->getToggleState());
    else
        librarian->presetsDisplay->sortOrderChanged (1, byCategory->getToggleState());
}

//============================================================================== clicks
void Presetsbrowser::fileClicked (const juce::File& folder, const juce::MouseEvent& e)
{
    cancelPendingSelection();   // the user's choice wins
    if (e.mods.isPopupMenu())
    {
        // The menu is placed at the selected row. getItemPosition (true) is relative to the tree's
        // top left corner, so the tree's screen position is added: a row at y 44 in a tree at
        // screen y 200 gives 244. With nothing selected, the whole tree is the target.
        auto area = tree->getScreenBounds();
        if (auto* item = tree->getSelectedItem (0))
            area = item->getItemPosition (true).translated (tree->getScreenX(), tree->getScreenY()).withHeight (item->getItemHeight());

        createFolderMenu (folder).showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (area),
                                                 [safeThis = juce::Component::SafePointer<Presetsbrowser> (this), folder] (int result)
                                                 {
                                                     // A menu closed without a choice gives 0, which
                                                     // matches no item and ends in the default case.
                                                     if (safeThis != nullptr)
                                                         safeThis->performFolderMenuItem (result, folder);
                                                 });
    }
    else if (e.mods.isCommandDown())
    {
        // The command key is Cmd on macOS and Ctrl on Windows and Linux. Such a click leaves no
        // folder selected.
        tree->deselectAllFiles();
        librarian->presetsDisplay->reload();
    }

    applyTableSort();
}

void Presetsbrowser::mouseDown (const juce::MouseEvent& e)
{
    // Only the empty part below the folders (or the browser's own edge), not a folder or the
    // scroll bar.
    if (e.eventComponent != this)
    {
        // Climbs from the clicked component up to the tree, so a click on a part inside a scroll
        // bar is recognised as well.
        for (auto* c = e.eventComponent; c != nullptr && c != tree.get(); c = c->getParentComponent())
            if (dynamic_cast<juce::ScrollBar*> (c) != nullptr)
                return;
        // The event's position is relative to the component that was clicked, so it is converted
        // to the tree's coordinates before looking for a folder at that height.
        if (tree->getItemAt (e.getEventRelativeTo (tree.get()).y) != nullptr)
            return;
    }

    // Without this, a selection still waiting could pick a folder just after this click has
    // cleared the choice.
    cancelPendingSelection();
    if (e.mods.isPopupMenu())
    {
        juce::PopupMenu menu;
        menu.addItem (newFolderItem, "New Folder");
        menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                            [safeThis = juce::Component::SafePointer<Presetsbrowser> (this)] (int result)
                            {
                                // The empty folder will do, because the newFolderItem case does
                                // not read it.
                                if (safeThis != nullptr && result == newFolderItem)
                                    safeThis->performFolderMenuItem (newFolderItem, {});
                            });
        return;
    }

    tree->deselectAllFiles();
    // selectionChanged() stores a path only for an existing folder, so an emptied selection has to
    // be recorded here.
    rememberFolder ({});
}

//============================================================================== the folder menu
bool Presetsbrowser::isProtectedFolder (const juce::File& folder) const
{
    // With the library at /L, /L/User and /L/Bass/User are protected and /L/Bass is not. Anything
    // outside /L is protected too, and so is an empty file.
    const auto name = folder.getFileName();
    return folder == libraryRoot || name == "Factory Presets" || name == "User" || ! folder.isAChildOf (libraryRoot);
}

// For a protected folder Rename stays visible but disabled, while Delete is left out. Paste
// appears only while the table holds copied files.
juce::PopupMenu Presetsbrowser::createFolderMenu (const juce::File& folder) const
{
    const auto isProtected = isProtectedFolder (folder);

    juce::PopupMenu menu;
    menu.addItem (newFolderItem, "New Folder");
    menu.addItem (renameItem, "Rename", ! isProtected);
    menu.addItem (revealItem, "Open Folder Location");
    if (! librarian->presetsDisplay->copiedFiles.isEmpty())
        menu.addItem (pasteItem, "Paste");
    if (! isProtected)
        menu.addItem (deleteItem, "Delete");
    return menu;
}

void Presetsbrowser::performFolderMenuItem (int itemId, const juce::File& folder)
{
    switch (itemId)
    {
        case newFolderItem:
            // Uses the page's own button handler, so the menu and the button make a folder in the
            // same way.
            librarian->buttonClicked (librarian->newFolder_k.get());
            break;

        case renameItem:
            // Tested again because this method can be called without the menu. renameFolder()
            // tests once more, since the dialog's answer arrives later.
            if (isProtectedFolder (folder))
                break;
            EditorDialogs::get().askForText ("Rename Folder", "Please enter a new name :", folder.getFileName(),
                                             [safeThis = juce::Component::SafePointer<Presetsbrowser> (this), folder] (bool ok, juce::String text)
                                             {
                                                 if (safeThis == nullptr)
                                                     return;
                                                 // A cancelled dialog and a refused name both give an
                                                 // empty file. The refresh comes before the selection
                                                 // because the row for the new name appears only
                                                 // after a new scan.
                                                 const auto renamed = ok ? safeThis->renameFolder (folder, text) : juce::File();
                                                 safeThis->refresh();
                                                 if (renamed != juce::File())
                                                     safeThis->setSelectedFile (renamed);
                                             });
            break;

        case revealItem:
            folder.revealToUser();
            break;

        case deleteItem:
            if (isProtectedFolder (folder))
                break;
            Alerts::askOkCancel (AlertIcon::warning, "Warning", "\nThe selected folder will be deleted.\n\nAre you sure  ?",
                                 [safeThis = juce::Component::SafePointer<Presetsbrowser> (this), folder] (bool ok)
                                 {
                                     if (safeThis != nullptr && ok)
                                         safeThis->deleteFolder (folder);
                                 });
            break;

        case pasteItem:
            librarian->presetsDisplay->pastePresets();
            break;

        default:
            break;
    }
}

juce::File Presetsbrowser::renameFolder (const juce::File& folder, const juce::String& typedName)
{
    if (isProtectedFolder (folder))
        return {};

    const auto target = LibraryFiles::childFor (folder.getParentDirectory(), typedName);
    // An unchanged name ends quietly here; the exists() test below would report the folder as
    // clashing with itself.
    if (target == folder)
        return {};

    if (target == juce::File())
    {
        Alerts::showMessage (AlertIcon::warning, "Error", "This name cannot be given to a folder.\nPlease choose a different name.");
        return {};
    }

    // A file of that name counts as taken too, not just a folder.
    if (target.exists())
    {
        Alerts::showMessage (AlertIcon::warning, "Error", "The folder name you are using already exists.\nPlease choose a different name.");
        return {};
    }

    // The stored paths below change only after the move has worked; a failure leaves them on the
    // old folder.
    if (auto moved = LibraryFiles::moveWithoutReplacing (folder, target); moved.failed())
    {
        Alerts::showMessage (AlertIcon::warning, "Error", "The folder could not be renamed.\n\n" + moved.getErrorMessage());
        return {};
    }

    // The table, the remembered folder and the selection follow the folder to its new name.
    auto follow = [&folder, &target] (const juce::File& f)
    {
        // These are comparisons of paths, so they still work although the old folder is gone. When
        // /L/Bass becomes /L/Low, the file /L/Bass/Sub/a.syx has the relative path Sub/a.syx and
        // is placed under /L/Low, while /L/Keys comes back unchanged.
        return f == folder || f.isAChildOf (folder) ? LibraryFiles::inFolder (target, f.getRelativePathFrom (folder)) : f;
    };
    auto& display = *librarian->presetsDisplay;
    display.currentFolder = follow (display.currentFolder);
    const auto remembered = librarian->properties->getValue ("LibrarianBrowserFolder");
    // The property is empty when no folder is remembered, and juce::File expects an absolute path,
    // so other values are left alone.
    if (juce::File::isAbsolutePath (remembered))
        rememberFolder (follow (juce::File (remembered)).getFullPathName());
    if (librarian->loadedFile != juce::File())
        librarian->loadedFile = follow (librarian->loadedFile);
    return target;
}

void Presetsbrowser::deleteFolder (const juce::File& folder)
{
    if (isProtectedFolder (folder))
        return;

    // If the move fails, the table and the remembered folder stay as they are. The tree is
    // rescanned in both cases, so it shows what is really on the disk.
    if (auto trashed = LibraryFiles::moveToTrash (folder); trashed.failed())
    {
        Alerts::showMessage (AlertIcon::warning, "Error", "The folder could not be moved to the trash.\n\n" + trashed.getErrorMessage());
    }
    else
    {
        // The table does not go on showing presets that are in the trash now.
        auto inside = [&folder] (const juce::File& f) { return f == folder || f.isAChildOf (folder); };
        const auto remembered = librarian->properties->getValue ("LibrarianBrowserFolder");
        if (juce::File::isAbsolutePath (remembered) && inside (juce::File (remembered)))
            rememberFolder ({});
        // Also true when the table shows a subfolder of the deleted folder; a table showing some
        // other folder is not disturbed.
        if (inside (librarian->presetsDisplay->currentFolder))
            librarian->presetsDisplay->loadData (libraryRoot);
    }
    refresh();
}
