// What the user does with the preset table: cells and their menus, loading, renaming, category
// changes, copy and paste, delete, and drops.
#include "Librarian/InWindowMenu.h"
#include "Librarian/LibraryDragText.h"
#include "Librarian/LibraryFileActions.h"
#include "Librarian/PresetsDisplayCells.h"
#include "Panels/PanelLibrarian.h"
#include "PluginProcessor.h"
#include "Presets/Alerts.h"
#include "Presets/RefusedPresetFiles.h"
#include "Presets/WriteFailure.h"
#include "Storage/LibraryFiles.h"

namespace
{
    // The ids start at 1 because a popup menu answers 0 when it is dismissed without a choice;
    // performMenuItem leaves that 0 to its default case.
    enum MenuItem { changeOrRename = 1, copyItem, pasteItem, revealItem, deleteItem };

    // Puts the dragged text on one line: a space, tab or line break outside double quotes becomes
    // a space, while quoted parts keep theirs, so a quoted path with spaces stays whole.
    juce::String textOf (const juce::DragAndDropTarget::SourceDetails& details)
    {
        return juce::StringArray::fromTokens (details.description.toString(), " \t\r\n", "\"").joinIntoString (" ");
    }
}

//============================================================================== cells and menus
PresetsDisplay::CategoryColumnCustomComponent* PresetsDisplay::categoryCellOfRow (int row) const
{
    // Null when the table has no such cell component for the row, for instance when it is scrolled
    // out of view, so callers must check.
    return dynamic_cast<CategoryColumnCustomComponent*> (presetTable.getCellComponent (1, row));
}

PresetsDisplay::ValueCustomComponent* PresetsDisplay::nameCellOfRow (int row) const
{
    return dynamic_cast<ValueCustomComponent*> (presetTable.getCellComponent (2, row));
}

// The table hands over the old cell component with each call: it must be returned for reuse or
// deleted here, or it would leak.
juce::Component* PresetsDisplay::refreshComponentForCell (int row, int columnId, bool isRowSelected, juce::Component* existing)
{
    // Rows past the end of the rows element have no child, so a stale or empty row loses its cell
    // here.
    if (rowsElement->getChildElement (row) == nullptr || (columnId != 1 && columnId != 2))
    {
        delete existing;
        return nullptr;
    }

    if (columnId == 1)
    {
        auto* cell = dynamic_cast<CategoryColumnCustomComponent*> (existing);
        // The cast is also null when existing is a component of another type; deleting null is
        // harmless, so both cases take this path.
        if (cell == nullptr)
        {
            delete existing;
            cell = new CategoryColumnCustomComponent (*this);
        }
        // A reused cell is filled again too, since after a sort, search or reload the same row
        // number can stand for another preset.
        cell->setRowAndColumn (row, 1);
        cell->setRowSelected (isRowSelected);
        return cell;
    }

    auto* cell = dynamic_cast<ValueCustomComponent*> (existing);
    if (cell == nullptr)
    {
        delete existing;
        cell = new ValueCustomComponent (*this);
    }
    cell->setRowAndColumn (row, 2);
    return cell;
}

// A null cell just ends the editing state of the others. After showEditor the cell's own timer
// notices the open editor and lets the clicks through to the text.
void PresetsDisplay::enterEditing (ValueCustomComponent* cell)
{
    exitEditing();
    if (cell != nullptr)
        cell->nameLabel.showEditor();
}

void PresetsDisplay::exitEditing()
{
    // Rows without a name cell at the moment are skipped; the others show their label again and
    // give their clicks back to the row.
    for (int row = 0; row < rowCount; ++row)
        if (auto* cell = nameCellOfRow (row))
        {
            cell->nameLabel.setVisible (true);
            cell->setInterceptsMouseClicks (false, false);
        }
}

void PresetsDisplay::cellClicked (int row, int columnId, const juce::MouseEvent& e)
{
    // An index of -1 or past the end reads as a null preset from the array, so rows without a file
    // stop here.
    if (! hasPreset (fileIndexOfRow (row)))
        return;

    if (columnId == 1)
    {
        // One cell pointer is set and the other cleared, so the timers below act on the column
        // clicked last.
        menuCategoryCell = categoryCellOfRow (row);
        menuNameCell = nullptr;
        if (menuCategoryCell == nullptr)
            return;

        // The cell lets clicks through to the row, so a press on the box's arrow is worked out
        // from its position: with a box 200 wide, x between 180 and 204 opens the list. A popup
        // click is tested first and wins over Alt.
        const auto comboWidth = (float) menuCategoryCell->comboBox.getWidth();
        const auto x = (float) e.getMouseDownX();
        if (e.mods.isPopupMenu())
            startTimer (1, 10);
        else if (e.mods.isAltDown() || (x > 0.9f * comboWidth && x < 1.02f * comboWidth))
            menuCategoryCell->showCategoryList();
    }
    else if (columnId == 2)
    {
        menuNameCell = nameCellOfRow (row);
        menuCategoryCell = nullptr;
        if (menuNameCell == nullptr)
            return;

        // Timer 0 opens the name menu and timer 2 the name editor, both after this click handler
        // has returned.
        if (e.mods.isPopupMenu())
            startTimer (0, 10);
        else if (e.mods.isAltDown())
            startTimer (2, 10);
    }
}

void PresetsDisplay::timerCallback (int timerID)
{
    // The name's editor takes the keyboard only once the click is over: the release of the
    // button would end an editor opened under it.
    if (timerID == 2)
    {
        // Timer 2 keeps running and asks again every 10 ms until no mouse button is held.
        if (juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
            return;
        stopTimer (2);
        if (menuNameCell != nullptr)
            enterEditing (menuNameCell);
        return;
    }

    // Timers repeat until stopped, so the menu timers are stopped before the menu opens; otherwise
    // it would be opened again 10 ms later.
    stopTimer (timerID);
    if (timerID == 1 && menuCategoryCell != nullptr)
        showCellMenu (true);
    else if (timerID == 0 && menuNameCell != nullptr)
        showCellMenu (false);
}

// The cell pointer of the chosen column must not be null; timerCallback checks it before calling.
void PresetsDisplay::showCellMenu (bool categoryMenu)
{
    juce::PopupMenu menu;
    menu.addItem (changeOrRename, categoryMenu ? "Change Category" : "Rename");
    menu.addItem (copyItem, "Copy");
    menu.addItem (pasteItem, "Paste");
    menu.addItem (revealItem, categoryMenu ? "Open Folder Location" : "Open File Location");
    menu.addItem (deleteItem, "Delete");

    auto* cell = categoryMenu ? static_cast<juce::Component*> (menuCategoryCell) : menuNameCell;
    // The row number is taken now and the callback carries it instead of the cell, which the table
    // may delete or give to another row while the menu is open.
    const auto row = categoryMenu ? menuCategoryCell->rowNumber : menuNameCell->rowNumber;
    menu.showMenuAsync (inEditorWindow (juce::PopupMenu::Options().withTargetComponent (cell).withMinimumWidth (100).withMaximumNumColumns (3), *cell),
                        [safeThis = juce::Component::SafePointer<PresetsDisplay> (this), row, categoryMenu] (int result)
                        {
                            // The menu answers later, when this display may already be gone; the
                            // safe pointer is then null and the choice is dropped.
                            if (safeThis != nullptr)
                                safeThis->performMenuItem (result, row, categoryMenu);
                        });
}

// Rename, change category and reveal act on the clicked row, while copy and delete act on the
// table's whole selection.
void PresetsDisplay::performMenuItem (int itemId, int row, bool categoryMenu)
{
    switch (itemId)
    {
        case changeOrRename:
            if (categoryMenu)
            {
                // The cell is looked up again by row, as the one that opened the menu may no
                // longer exist.
                if (auto* cell = categoryCellOfRow (row))
                    cell->showCategoryList();
            }
            else
            {
                enterEditing (nameCellOfRow (row));
            }
            break;
        case copyItem:   copySelectedFiles(); break;
        case pasteItem:  pastePresets(); break;
        case revealItem: revealFile (row); break;
        // The row passed here is not used: deleteKeyPressed takes the selected rows.
        case deleteItem: deleteKeyPressed (row); break;
        default: break;
    }
}

void PresetsDisplay::backgroundClicked (const juce::MouseEvent& e)
{
    // With nothing copied there is no menu at all, rather than one with a Paste that does nothing.
    if (! e.mods.isPopupMenu() || copiedFiles.isEmpty())
        return;

    juce::PopupMenu menu;
    menu.addItem (1, "Paste");
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                        [safeThis = juce::Component::SafePointer<PresetsDisplay> (this)] (int result)
                        {
                            if (safeThis != nullptr && result == 1)
                                safeThis->pastePresets();
                        });
}

//============================================================================== loading into the editor
void PresetsDisplay::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    loadRow (row);
}

void PresetsDisplay::returnKeyPressed (int lastRowSelected)
{
    loadRow (lastRowSelected);
}

// Shared by double click and Return. A row without a preset loads nothing, and a file that cannot
// be read leaves the editor's preset and loadedFile as they were.
void PresetsDisplay::loadRow (int row)
{
    const auto fileIndex = fileIndexOfRow (row);
    if (hasPreset (fileIndex))
    {
        // The file is read as it is now: what was listed may have changed on disk since.
        const auto file = presetFiles[fileIndex];
        if (auto preset = SysexReader::readPresetFile (file))
        {
            librarian->sendToPanelSound (*preset);
            // loadedFile is what renaming and category changes compare with to decide whether the
            // editor must follow, so it has to move together with the processor's preset.
            librarian->loadedFile = file;
            librarian->processor->loadPreset (file, false);
            librarian->setRowActive (row, this);
        }
        else
        {
            RefusedPresetFiles::tell (file);
        }
    }
    // Set on every call, even when nothing was loaded.
    librarian->presetListChanged = true;
}

//============================================================================== names and categories
void PresetsDisplay::setPresetName (int fileIndex, const juce::String& newName)
{
    // The typed text is cleaned first, so the emptiness test applies to what would really be
    // stored. An empty name changes nothing.
    const auto name = LibraryFiles::presetNameFromTyped (newName);
    if (! hasPreset (fileIndex) || name.isEmpty())
        return;

    if (renamePresetFile (fileIndex, name))
        presetNameHasChanged();
}

// Returns true only once the file, the listed preset and, for the loaded preset, the editor agree
// on the new name. The caller must have checked that fileIndex has a preset. On each failure path
// the two lists are left untouched.
bool PresetsDisplay::renamePresetFile (int fileIndex, const juce::String& presetName)
{
    const auto oldFile = presetFiles[fileIndex];
    // A damaged file ends the rename here, before anything is written.
    const auto onDisk = presetToRewrite (fileIndex, "It was not renamed.");
    if (! onDisk.has_value())
        return false;

    // Noted before the file is moved, because afterwards oldFile no longer exists and the
    // comparison would fail.
    const auto wasLoaded = oldFile.existsAsFile() && oldFile == librarian->loadedFile;

    // The file name follows the framework's rule for a new extension: from the name's last "."
    // on, the text gives way to ".syx".
    auto base = LibraryFiles::legalName (presetName.containsChar ('.') ? presetName.upToLastOccurrenceOf (".", false, false)
                                                                       : presetName);
    // "Bass v1.2" gives the base "Bass v1", whereas ".a" has nothing before its dot and becomes
    // "Untitled". The preset itself is still given the full typed name.
    if (base.isEmpty())
        base = "Untitled";

    // For the loaded preset the processor's current copy is written, so edits made in the editor
    // go into the file along with the name. Any other preset keeps the contents just read from
    // disk.
    auto preset = wasLoaded ? librarian->processor->getCurrentPresetCopy() : *onDisk;
    preset.setPresetName (presetName);

    auto target = LibraryFiles::childFor (oldFile.getParentDirectory(), base, ".syx");
    // An empty File means that no usable child path could be made from the base.
    if (target == juce::File())
    {
        Alerts::showMessage (AlertIcon::warning, "Error", "The preset could not be renamed.\n\nThe name \"" + presetName
                                                              + "\" cannot be given to a file.");
        return false;
    }
    // The file name stays the same, so the preset is written in place. File compares paths without
    // regard to case on Windows and macOS, so a change of case alone also comes here instead of
    // looking for a free name.
    if (target == oldFile)
    {
        if (! preset.writePresetToFile (target))
            return false;
    }
    else
    {
        // The preset is written whole under its new name before the old file goes: a write that
        // fails (a full disk, a read-only folder) leaves it as it was, its name, contents and file.
        target = LibraryFiles::freeTarget (oldFile.getParentDirectory(), base, ".syx");
        // presetToRewrite falls back on the listed preset when the file is gone, so its absence
        // has to be caught here.
        if (! oldFile.existsAsFile())
        {
            Alerts::showMessage (AlertIcon::warning, "Error", "The preset could not be renamed.\n\nThere is no longer a file named \""
                                                                  + oldFile.getFileName() + "\".");
            return false;
        }
        // Must come after setPresetName and before getDump, so that the dump written below is made
        // from the renamed preset.
        preset.fillMemoryFromPreset();
        if (LibraryFiles::createWithoutReplacing (target, preset.getDump()).failed())
        {
            Alerts::showMessage (AlertIcon::warning, "Error", "The preset could not be renamed.\n"
                                                                  + WriteFailure::nothingSaved (oldFile, SysexReader::presetDumpSize));
            return false;
        }
        // If the old file cannot be removed, the new one is taken away again, so the folder does
        // not end up with the preset twice.
        if (! oldFile.deleteFile())
        {
            target.deleteFile();
            Alerts::showMessage (AlertIcon::warning, "Error",
                                 "The preset could not be renamed.\n\nCould not remove \"" + oldFile.getFileName() + "\".");
            return false;
        }
        // The listed preset becomes the one read back from the new file. If that read fails, the
        // copy in memory is listed instead.
        if (auto written = SysexReader::readPresetFile (target))
            preset = *written;
    }
    // Both paths are dropped from the listing, since the contents at each have changed and a
    // remembered entry would be out of date.
    listing.forget (oldFile);
    listing.forget (target);
    // presetFiles and presets share the file index and must be changed together. The index stays
    // as it is until the next load, even if the new name sorts elsewhere.
    presetFiles.set (fileIndex, target);
    presets.set (fileIndex, std::make_shared<const SysexReader> (preset));

    if (wasLoaded)
    {
        // The editor follows the file: the path first, then the processor loads the new file, and
        // the panel is given the processor's copy.
        librarian->loadedFile = target;
        librarian->processor->loadPreset (target, false);
        librarian->sendToPanelSound (librarian->processor->getCurrentPresetCopy());
    }
    return true;
}

void PresetsDisplay::setCategoryId (int fileIndex, int category)
{
    if (! hasPreset (fileIndex))
        return;

    // The category goes into the preset as it is on disk, not into the listed copy, so changes
    // made to the file since the last load are kept.
    auto preset = presetToRewrite (fileIndex, "Its category was not changed.");
    if (preset.has_value())
        preset->setPresetCategory (category);
    // One exit for both failures, a file that could not be read and one that could not be written;
    // the listed preset is not touched.
    if (! preset.has_value() || ! preset->writePresetToFile())
    {
        presetTable.updateContent();   // the cell shows the category the file still has
        return;
    }
    listing.forget (preset->getFile());
    presets.set (fileIndex, std::make_shared<const SysexReader> (*preset));

    if (preset->getFile() == librarian->loadedFile)
        librarian->sendToPanelSound (*preset);

    if (rowMatchLoadedFile (fileIndex))
    {
        // The current preset gets just the new category instead of being loaded again, so its
        // other values stay. The lock covers the null check as well as the change.
        const juce::ScopedLock lock (librarian->processor->currentPresetLock);
        if (auto* current = librarian->processor->currentPreset.get())
            current->setPresetCategory (category);
    }
}

std::optional<SysexReader> PresetsDisplay::presetToRewrite (int fileIndex, const juce::String& consequence) const
{
    // The file as it is now: a damaged one is listed as a blank preset, which, written back,
    // would take the place of the user's bytes.
    const auto file = presetFiles[fileIndex];
    // The listed preset is dereferenced unchecked, so callers must have tested hasPreset;
    // setPresetName and setCategoryId do.
    if (! file.existsAsFile())
        return *presets[fileIndex];
    return RefusedPresetFiles::readOrTell (file, consequence);
}

//============================================================================== copy, paste, reveal, delete
void PresetsDisplay::copySelectedFiles()
{
    // Each copy replaces the one before, and an empty selection leaves nothing to paste. Full
    // paths are kept rather than file indices, so they stay valid when another folder is loaded.
    copiedFiles.clear();
    for (auto& file : filesOfRows (presetTable.getSelectedRows()))
        copiedFiles.add (file.getFullPathName());
}

juce::Array<juce::File> PresetsDisplay::filesOfRows (const juce::SparseSet<int>& rows) const
{
    // The set is indexed by position and not by row: with rows 2, 5 and 6 selected, i runs from 0
    // to 2 and rows[i] gives 2, 5, 6.
    juce::Array<juce::File> files;
    for (int i = 0; i < rows.size(); ++i)
        if (const auto fileIndex = fileIndexOfRow (rows[i]); hasPreset (fileIndex))
            files.add (presetFiles[fileIndex]);
    return files;
}

void PresetsDisplay::pastePresets()
{
    juce::StringArray sources;
    for (auto& path : copiedFiles)
        if (path.isNotEmpty())
            sources.add (path);
    // The list is emptied before copying, so one Copy serves one Paste, and backgroundClicked
    // offers no menu until files are copied again.
    copiedFiles.clear();

    LibraryReport report;
    LibraryFileActions::copyPresetsInto (currentFolder, sources, report);
    report.showIfAny ("Some presets could not be pasted:");
    reload();
}

void PresetsDisplay::revealFile (int row)
{
    const auto fileIndex = fileIndexOfRow (row);
    if (hasPreset (fileIndex))
        presetFiles[fileIndex].revealToUser();
}

void PresetsDisplay::deleteKeyPressed (int)
{
    // The files are taken now: the rows may be others by the time the question is answered.
    const auto files = filesOfRows (presetTable.getSelectedRows());
    Alerts::askOkCancel (AlertIcon::warning, "Warning", "The selected preset/s will be deleted.\n\nAre you sure ?",
                         [safeThis = juce::Component::SafePointer<PresetsDisplay> (this), files] (bool ok)
                         {
                             if (safeThis == nullptr)
                                 return;
                             // After Cancel the report stays empty and no file is touched, but the
                             // selection is cleared and the folder reloaded just the same.
                             LibraryReport report;
                             if (ok)
                                 for (auto& file : files)
                                     report.add (LibraryFiles::moveToTrash (file));
                             report.showIfAny ("Some presets could not be moved to the trash:");
                             safeThis->presetTable.deselectAllRows();
                             safeThis->reload();
                         });
}

//============================================================================== drags and drops
juce::var PresetsDisplay::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    // Rows without a preset are left out, so the text names just files of listed presets.
    return LibraryDragText::ofPresetFiles (filesOfRows (rows));
}

void PresetsDisplay::itemDragEnter (const SourceDetails& details, int)
{
    // Only drags that name slots light up the table.
    if (LibraryDragText::namesSlots (textOf (details)))
    {
        dropHighlight = true;
        repaint();
    }
}

void PresetsDisplay::itemDragMove (const SourceDetails& details, int)
{
    if (LibraryDragText::namesSlots (textOf (details)))
    {
        dropHighlight = true;
        repaint();
        // Each move starts the page's timer 8 over again at 1000 ms, so the highlight is also
        // ended when the drag stops without an exit or a drop here.
        librarian->startTimer (8, 1000);
    }
}

void PresetsDisplay::itemDragExit (const SourceDetails&, int)
{
    clearDropHighlight();
}

void PresetsDisplay::itemDropped (const SourceDetails& details, int)
{
    librarian->setRowActive (-1, this);
    // Cleared before the text is examined, so a drop that is refused below does not leave the
    // highlight on.
    clearDropHighlight();

    const auto text = textOf (details);
    // Text that names preset files is turned away first, even if it would also pass as slots.
    if (LibraryDragText::namesPresetFiles (text) || ! LibraryDragText::namesSlots (text))
        return;

    // The search is cleared on the page and here before the reload, so that it cannot filter out
    // the presets just copied.
    librarian->buttonClicked (librarian->clearSearch_k.get());
    searchText = {};

    LibraryReport report;
    const auto& bank = *librarian->hardwareBank;
    LibraryFileActions::copySlotsInto (currentFolder, LibraryDragText::slotsOf (text), bank.slotFiles, bank.slotPresets, report);
    report.showIfAny ("Some slots could not be copied into the library:");
    reload();
}

// The drop position is ignored: files go into the current folder whichever row they land on. The
// reload follows even when some were refused, to show those that were copied.
void PresetsDisplay::filesDropped (const juce::StringArray& files, int, int)
{
    librarian->setRowActive (-1, this);

    LibraryReport report;
    LibraryFileActions::copyDroppedFilesInto (currentFolder, files, true, report);
    report.showIfAny ("Some files were not copied into the library:");
    reload();
}
