/*
 * Shows a folder of preset files as a two-column table in which slots are loaded, renamed, filled
 * and exchanged. loadData() builds the rows: it fills slotFiles, slotPresets and the XML rows in
 * step, so that one index serves all three, and the cells read them in setRowAndColumn(). An edit
 * goes to the files first; then the modified flags are set and stored, an auto-sync is requested,
 * and reloadFolder() rebuilds the table from disk. Choosing a slot runs through
 * loadHardwarePreset() for the editor and sendProgramChange() for the instrument.
 */
#include "HardwareBank.h"
#include "Librarian/FileReplacement.h"
#include "Librarian/InWindowMenu.h"
#include "Librarian/SlotDrop.h"
#include "Look/EmbeddedFonts.h"
#include "Panels/PanelLibrarian.h"
#include "Parameters/Converters.h"
#include "Presets/Alerts.h"
#include "Presets/RefusedPresetFiles.h"
#include "Presets/SafeFileWriter.h"
#include "Presets/WriteFailure.h"
#include "PluginProcessor.h"

namespace
{
    constexpr int bankNumId = 174;

    const juce::Colour cellText (140, 140, 140), loadedText (175, 128, 9), editingText (255, 182, 50);

    // Sixteen slots make a bank and both numbers count from 1: 37 gives 37 / 16 + 1 = 3 and 37 %
    // 16 + 1 = 6, so "B03-P06"; 255 gives "B16-P16".
    juce::String slotLabel (int fileId)
    {
        return "B" + juce::String (fileId / 16 + 1).paddedLeft ('0', 2) + "-P" + juce::String (fileId % 16 + 1).paddedLeft ('0', 2);
    }

    /** unwritten: the slot file that could not take its new preset, if that was what failed. */
    void showCopyFailed (const juce::File& unwritten)
    {
        // An empty File stands for a copy that failed before any writing, such as a drop on no
        // row; only a failed write has a disk reason to describe.
        if (unwritten != juce::File())
            Alerts::showMessage (AlertIcon::warning, "Error",
                                 "Couldn't copy file: "
                                     + WriteFailure::describe (WriteFailure::find (unwritten, SysexReader::presetDumpSize), unwritten)
                                     + ".\nA slot that could not take its preset keeps the one it had.");
        else
            Alerts::showMessage (AlertIcon::warning, "Error",
                                 "Couldn't copy file.\n\nPlease click the GET button to have the library synced with your Kolt 9, then try again.");
    }
}

int FileSorter::compareElements (const juce::File& a, const juce::File& b)
{
    return a.getFileName().compareNatural (b.getFileName(), false);
}

//==============================================================================
HardwareBank::HardwareBank (PanelLibrarian* owner)
    : librarian (owner), cellFont (EmbeddedFonts::gothamBook (12.0f))
{
    scroller = std::make_unique<ScrollIfNeeded> (*this);

    addAndMakeVisible (bankTable);
    bankTable.setModel (this);
    auto& header = bankTable.getHeader();
    header.addColumn ("ID", 1, 70, 30, 400);
    header.addColumn ("name", 2, 288, 50, 400);
    header.setSortColumnId (1, true);
    // Height 0 hides the header, which still carries the column widths that resized() sets.
    bankTable.setHeaderHeight (0);
    bankTable.getViewport()->setScrollBarsShown (true, false);
    bankTable.getViewport()->setScrollBarThickness (14);
    bankTable.setMultipleSelectionEnabled (true);
    bankTable.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    bankTable.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    bankTable.setOutlineThickness (1);

    createTableXml();
    bankFolder = librarian->processor->getFolders().hardwareBankFolder;
    if (! bankFolder.isDirectory())
        bankFolder.createDirectory();
    activeRow = -1;
    setSize (600, 400);
    // The flags are read before the folder, because the cells that the reload fills ask
    // isModified() for their look.
    readModifiedRows();
    reloadFolder();
}

HardwareBank::~HardwareBank()
{
    // Needs the librarian's properties, so the librarian must outlive this view.
    storeModifiedRows();
    scroller->stop();
}

//============================================================================== modified flags
void HardwareBank::readModifiedRows()
{
    // Missing or unreadable XML leaves every slot unmodified, and a missing attribute reads as
    // false.
    rowModified.fill (false);
    if (auto xml = juce::parseXML (librarian->properties->getValue ("modifiedRows")))
        for (int row = 0; row < numSlots; ++row)
            rowModified[(size_t) row] = xml->getBoolAttribute (juce::String (row));
}

void HardwareBank::storeModifiedRows()
{
    juce::XmlElement xml ("modifiedRows");
    for (int row = 0; row < numSlots; ++row)
        xml.setAttribute (juce::String (row), rowModified[(size_t) row] ? 1 : 0);
    librarian->properties->setValue ("modifiedRows", xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    librarian->properties->saveIfNeeded();
}

// Edits the stored XML in place, so the other rows keep their stored values. A later
// storeModifiedRows() writes the whole array over it: a flag that is to last must be set in
// rowModified as well.
void HardwareBank::setRowModified (int row, bool modified)
{
    auto xml = juce::parseXML (librarian->properties->getValue ("modifiedRows"));
    if (xml == nullptr || ! xml->hasTagName ("modifiedRows"))
        xml = std::make_unique<juce::XmlElement> ("modifiedRows");
    xml->setAttribute (juce::String (row), modified ? 1 : 0);
    librarian->properties->setValue ("modifiedRows", xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    librarian->properties->saveIfNeeded();
}

//============================================================================== loading the folder
void HardwareBank::createTableXml()
{
    // rowsElement points into tableXml. Replacing the tree deletes the old one, so the pointer has
    // to be renewed in the same step.
    tableXml = std::make_unique<juce::XmlElement> ("TABLE");
    rowsElement = tableXml->createNewChildElement ("DATA");
    rowCount = 0;
}

void HardwareBank::reloadFolder()
{
    loadData (bankFolder);
}

void HardwareBank::loadData (const juce::File& folder)
{
    createTableXml();

    if (folder.isDirectory())
    {
        auto files = folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::yes);
        FileSorter sorter;
        // The search promises no order. Sorting puts "000.syx" in row 0, and every step that takes
        // a row for a slot number depends on it.
        files.sort (sorter);

        slotPresets.clear();
        slotFiles.clear();
        for (auto& file : files)
        {
            if (! file.hasFileExtension (".syx"))
                continue;

            // The count before the add is this file's index, so fileId, the XML row and the place
            // in both arrays agree: the third ".syx" file gets 2 in all of them.
            rowsElement->createNewChildElement ("ITEM")->setAttribute ("fileId", slotFiles.size());
            slotPresets.add (new SysexReader (file));
            slotFiles.add (file);
        }
    }

    // Set before updateContent(), which asks getNumRows() for it.
    rowCount = rowsElement->getNumChildElements();
    bankTable.updateContent();
    repaint();
    presetNameHasChanged();
}

juce::String HardwareBank::getPresetName (int row) const
{
    // OwnedArray gives nullptr for an index out of range, so a row without a preset has an empty
    // name.
    auto* preset = slotPresets[row];
    return preset != nullptr ? preset->getPresetName() : juce::String();
}

bool HardwareBank::rowMatchLoadedFile (int row) const
{
    // Out of range, the array would return an empty File, which equals an empty loadedFile; the
    // range check keeps a missing row from passing as the loaded one.
    return juce::isPositiveAndBelow (row, slotFiles.size()) && slotFiles[row] == librarian->loadedFile;
}

void HardwareBank::presetNameHasChanged()
{
    librarian->presetListChanged = true;
}

void HardwareBank::panelLibrarianAutoSync()
{
    librarian->autoSync();
}

//============================================================================== slots and the instrument
bool HardwareBank::loadHardwarePreset (int slot)
{
    JUCE_ASSERT_MESSAGE_THREAD
    activeRow = slot;
    // A number outside 0 to 255 becomes the active row but leaves the editor and loadedFile as
    // they are.
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return true;

    // Whatever loads, the file loaded before is no longer the one the editor's sound belongs to,
    // and SAVE must not write into it.
    librarian->loadedFile = juce::File();
    // With more or fewer than 256 files row n need not be slot n, so no file is taken for the
    // slot. The result is true here as well: false comes only from loadPreset().
    if (! isComplete() || ! slotFiles[slot].existsAsFile())
        return true;

    // Only the editor's copy of a refused slot is damaged: the slot itself is still the one
    // chosen, on the panel's bank as well.
    auto& processor = *librarian->processor;
    const bool loaded = processor.loadPreset (slotFiles[slot], false);
    if (loaded)
        librarian->loadedFile = slotFiles[slot];
    // Integer division gives the bank, counted from 0: slot 37 sets 2, slot 255 sets 15.
    processor.getParametersManager().setValue (bankNumId, (float) (slot / 16));
    librarian->setRowActive (slot, this);
    bankTable.scrollToEnsureRowIsOnscreen (activeRow);
    return loaded;
}

bool HardwareBank::chooseSlot (int slot)
{
    const bool loaded = loadHardwarePreset (slot);
    // False comes only after the range and completeness checks, so slotFiles[slot] is a real entry
    // here.
    if (! loaded)
        RefusedPresetFiles::tell (slotFiles[slot]);
    sendProgramChange (slot);
    return loaded;
}

void HardwareBank::sendProgramChange (int slot)
{
    auto& processor = *librarian->processor;
    processor.getProtocolState().currentProgramNumber = slot;
    activeRow = slot;

    if (slot >= 0 && slot < 128 * 128)
    {
        // The stored value plus 1 is the channel, as JUCE counts channels from 1. A missing
        // property reads as 0 and gives channel 1; a stored 20 is held to 16.
        const auto channel = juce::jlimit (1, 16, librarian->properties->getIntValue ("midi_channel_in") + 1);
        // Bank select has to precede the program change, which is what makes it take effect. Slot
        // 200 goes out as controller 0 = 0, controller 32 = 200 / 128 = 1 and program 200 % 128 =
        // 72.
        processor.sendMidiMessage (juce::MidiMessage::controllerEvent (channel, 0, slot / 16384));
        processor.sendMidiMessage (juce::MidiMessage::controllerEvent (channel, 32, slot / 128));
        processor.sendMidiMessage (juce::MidiMessage::programChange (channel, slot % 128));
    }

    librarian->setRowActive (activeRow, this);
}

bool HardwareBank::setPresetName (int row, const juce::String& name)
{
    // Converted before the test for emptiness, so a name of which the conversion leaves nothing is
    // turned down before any file is touched.
    const auto newName = Converters::convertStringToAscii (name).replaceCharacter ('/', '#');
    auto* preset = slotPresets[row];
    if (preset == nullptr || newName.isEmpty())
        return false;

    // The file as it is now: a damaged one is listed as a blank preset, which, written back,
    // would take the place of the slot's bytes.
    const auto file = slotFiles[row];
    // A file that exists must read as a preset, or the rename ends here with the user told. If the
    // row's file has vanished, the listed copy is used instead.
    const auto onDisk = file.existsAsFile() ? RefusedPresetFiles::readOrTell (file, "It was not renamed.")
                                            : std::optional<SysexReader> (*preset);
    if (! onDisk.has_value())
        return false;

    bool written = false;
    if (file.existsAsFile() && file == librarian->loadedFile)
    {
        // The loaded slot holds what the editor plays, under the new name.
        auto& processor = *librarian->processor;
        // The name goes into a copy first and reaches the editor's own preset only once the file
        // is written, so a failed write leaves the editor's name alone.
        auto current = processor.getCurrentPresetCopy();
        current.setPresetName (newName);
        written = current.writePresetToFile (file);
        if (written)
        {
            // Held for the change of name only, not during the disk write above.
            const juce::ScopedLock guard (processor.currentPresetLock);
            if (processor.currentPreset != nullptr)
                processor.currentPreset->setPresetName (newName);
        }
    }
    else
    {
        *preset = *onDisk;
        // The listed entry changes even when the write then fails; labelTextChanged() reloads the
        // folder after either outcome, which brings the list back in line with the files.
        preset->setPresetName (newName);
        written = preset->writePresetToFile();
    }

    // Only a slot whose file changed differs from the instrument's.
    if (written && juce::isPositiveAndBelow (row, numSlots))
        rowModified[(size_t) row] = true;
    return written;
}

//============================================================================== the table
void HardwareBank::resized()
{
    const auto w = getWidth();
    // No width means no scale: 480 / 0 would be infinite and give rows of height 0.
    if (w <= 0)
        return;

    bankTable.setBounds (getLocalBounds());
    // The sizes are meant for a width of 480 and grow with the view: at 960 s is 0.5, so rows are
    // 20 / 0.5 = 40 high and the columns 140 and 576 wide.
    const auto s = (double) (float) (480.0 / w);
    bankTable.setRowHeight ((int) (20.0 / s));
    bankTable.getHeader().setColumnWidth (1, (int) (70.0 / s));
    bankTable.getHeader().setColumnWidth (2, (int) (288.0 / s));
}

void HardwareBank::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    g.setColour (juce::Colours::darkgrey);
    g.drawHorizontalLine (height - 1, 0.0f, (float) width);

    // Both fills are translucent and independent, so a selected row under a drag shows the two
    // together.
    if (selected)
        g.fillAll (juce::Colours::lightyellow.withAlpha (0.15f));
    if (row == dragOverRow)
        g.fillAll (juce::Colours::lightcoral.withAlpha (0.2f));
}

// The table passes in the component the cell had and gives up its ownership: it must be returned,
// or deleted and replaced by another or by nullptr. Whatever is returned belongs to the table
// again.
juce::Component* HardwareBank::refreshComponentForCell (int row, int column, bool, juce::Component* existing)
{
    if (rowsElement == nullptr || rowsElement->getChildElement (row) == nullptr || (column != 1 && column != 2))
    {
        delete existing;
        return nullptr;
    }

    auto* cell = dynamic_cast<ValueCustomComponent*> (existing);
    if (cell == nullptr)
    {
        delete existing;
        cell = new ValueCustomComponent (*this);
    }
    // A reused cell may have shown another row, so its content is set on every call.
    cell->setRowAndColumn (row, column);
    return cell;
}

int HardwareBank::getColumnAutoSizeWidth (int column)
{
    return column == 2 ? getWidth() - 40 : 20;
}

void HardwareBank::cellClicked (int row, int column, const juce::MouseEvent& event)
{
    auto* cell = dynamic_cast<ValueCustomComponent*> (bankTable.getCellComponent (column, row));
    if (cell == nullptr)
        return;

    if (event.mods.isPopupMenu())
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Rename");
        // The answer comes after this method has returned, when the view or the cell may be
        // deleted; the SafePointers are nullptr then. The static_cast holds because safeCell was
        // made from a ValueCustomComponent.
        menu.showMenuAsync (inEditorWindow (juce::PopupMenu::Options().withTargetComponent (cell), *cell),
                            [safeThis = juce::Component::SafePointer<HardwareBank> (this), safeCell = juce::Component::SafePointer<juce::Component> (cell)] (int chosen)
                            {
                                if (chosen == 1 && safeThis != nullptr && safeCell != nullptr)
                                    safeThis->enterEditing (static_cast<ValueCustomComponent*> (safeCell.getComponent()));
                            });
    }
    else if (event.mods.isAltDown())
    {
        enterEditing (cell);
    }
}

void HardwareBank::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    chooseSlot (row);
}

void HardwareBank::returnKeyPressed (int lastRowSelected)
{
    chooseSlot (lastRowSelected);
}

void HardwareBank::selectedRowsChanged (int)
{
    exitEditing();
}

// showEditor() calls back editorShown(), which lets the cell take the mouse; a changed text then
// arrives in labelTextChanged().
void HardwareBank::enterEditing (ValueCustomComponent* cell)
{
    exitEditing();
    if (cell != nullptr)
        cell->cellLabel.showEditor();
}

void HardwareBank::exitEditing()
{
    for (int row = 0; row < rowCount; ++row)
        if (auto* cell = dynamic_cast<ValueCustomComponent*> (bankTable.getCellComponent (1, row)))
        {
            cell->cellLabel.setVisible (true);
            cell->setInterceptsMouseClicks (false, false);
        }
}

//============================================================================== drags
juce::var HardwareBank::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    // Rows 3 and 4 give "HardwareBank3 HardwareBank4". itemDropped() recognises a slot drag by
    // this prefix, and dropSlots() turns each token back into a row.
    juce::StringArray tokens;
    for (int i = 0; i < selectedRows.size(); ++i)
        tokens.add ("HardwareBank" + juce::String (selectedRows[i]));
    return tokens.joinIntoString (" ");
}

void HardwareBank::itemDragEnter (const SourceDetails& details, int)
{
    // Set on entry, so that the first tick doesn't scroll by the position of an earlier drag.
    scroller->pointer = getLocalPoint (&bankTable, details.localPosition);
    scroller->start();
}

void HardwareBank::itemDragMove (const SourceDetails& details, int)
{
    scroller->pointer = getLocalPoint (&bankTable, details.localPosition);
}

void HardwareBank::itemDragExit (const SourceDetails&, int)
{
    scroller->stop();
}

void HardwareBank::itemDropped (const SourceDetails& details, int row)
{
    scroller->stop();

    const auto tokens = SlotDrop::tokensOf (details.description.toString());
    const auto joined = tokens.joinIntoString (" ");

    // Library presets are recognised by their marker anywhere in the text, slots by the text's
    // beginning. Any other description changes no file.
    if (joined.contains ("PresetsDisplay:"))
        dropLibraryPresets (tokens, row);
    else if (joined.startsWith ("HardwareBank"))
        dropSlots (tokens, row);

    // Runs after failures too, since a drop that failed in part has still changed some files.
    reloadFolder();
}

// Sorts the failures for the caller: a source that holds no preset goes into refused, a slot file
// that can't be written into unwritten. A row out of range or a missing file shows in neither,
// only in the false.
bool HardwareBank::copyPresetIntoSlot (const juce::File& source, int row, RefusedPresetFiles& refused, juce::File& unwritten)
{
    if (! juce::isPositiveAndBelow (row, rowCount) || ! slotFiles[row].existsAsFile() || ! source.existsAsFile())
        return false;

    // Only a preset goes into a slot: what SEND sends from there must be one.
    const auto preset = SysexReader::readPresetFile (source);
    if (! preset.has_value())
    {
        refused.add (source);
        return false;
    }

    // Writes the dump the reader accepted, not a byte copy of the source file.
    const auto& dump = preset->getDump();
    if (! SafeFileWriter::replaceFileWithData (slotFiles[row], dump.getData(), dump.getSize()))
    {
        unwritten = slotFiles[row];
        return false;
    }

    // A folder with more than 256 files has rows beyond the flags.
    if (row < numSlots)
        rowModified[(size_t) row] = true;
    return true;
}

void HardwareBank::dropLibraryPresets (const juce::StringArray& tokens, int row)
{
    bool failed = false;
    juce::File unwritten;
    RefusedPresetFiles refused ("The slot keeps its preset.", "Their slots keep their presets.");

    for (int k = 0; k < tokens.size(); ++k)
    {
        // The presets fill consecutive rows: dropped at row 10, the third (k = 2) goes to 12.
        // Without a row the target stays -1 for each of them, as -1 + k would reach real rows from
        // k = 1 on.
        const auto target = row < 0 ? -1 : row + k;
        // Of several presets, those past the last row are left out without an error: three dropped
        // at row 254 of 256 fill 254 and 255. A single one past the end goes on and fails in
        // copyPresetIntoSlot().
        if (tokens.size() > 1 && target >= rowCount)
            continue;

        const auto text = tokens[k].unquoted();
        // 15 is the length of "PresetsDisplay:". A token without the marker, or with a relative
        // path, ends as an empty File, which copyPresetIntoSlot() turns down.
        const auto at = text.indexOfIgnoreCase ("PresetsDisplay:");
        const auto path = at >= 0 ? text.substring (at + 15) : juce::String();
        const auto source = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();

        if (! copyPresetIntoSlot (source, target, refused, unwritten))
            failed = true;
    }

    // One box for the whole drop, however many of its files failed.
    if (! refused.isEmpty())
        refused.tellIfAny();
    else if (failed)
        showCopyFailed (unwritten);

    // Presets that did arrive are stored and synchronised even when others failed; a failed
    // exchange in dropSlots() requests no sync.
    storeModifiedRows();
    panelLibrarianAutoSync();
}

void HardwareBank::dropSlots (const juce::StringArray& tokens, int row)
{
    std::vector<int> dragged;
    for (auto& token : tokens)
        dragged.push_back (SlotDrop::slotOfToken (token, rowCount));

    // The plan is made in rows before any file is touched. takesFrom[r] is the row whose preset
    // row r receives, and a row that takes from itself stays as it is: if 2 and 5 trade,
    // takesFrom[2] is 5 and takesFrom[5] is 2.
    const auto plan = SlotDrop::plan (dragged, row, rowCount);
    if (! plan.changesSomething())
        return;

    // Every content is read before anything is written, and all of them are written together.
    std::vector<juce::MemoryBlock> contents ((size_t) rowCount);
    // Contents are kept under the row they come from: when 2 and 5 trade, contents[5] is read on
    // row 2's turn and goes into file 2 below.
    for (int r = 0; r < rowCount; ++r)
        if (plan.takesFrom[(size_t) r] != r)
            slotFiles[plan.takesFrom[(size_t) r]].loadFileAsData (contents[(size_t) plan.takesFrom[(size_t) r]]);

    FileReplacement replacement;
    for (int r = 0; r < rowCount; ++r)
    {
        const auto& content = contents[(size_t) plan.takesFrom[(size_t) r]];
        if (plan.takesFrom[(size_t) r] != r && ! content.isEmpty())
            replacement.add (slotFiles[r], content);
    }

    if (! replacement.commit())
    {
        // A failed commit may have replaced some files already. An empty list means that the bank
        // is unchanged and no flag is due; otherwise reportPartExchange() sets and stores the
        // flags itself.
        if (replacement.getReplaced().empty())
            Alerts::showMessage (AlertIcon::warning, "Error",
                                 "Couldn't exchange the presets: "
                                     + WriteFailure::describe (WriteFailure::find (slotFiles[0], SysexReader::presetDumpSize), slotFiles[0])
                                     + ".\nThe hardware presets were left as they were.");
        else
            reportPartExchange (plan, replacement.getReplaced());
        return;
    }

    // Set only after the commit went through, so that an exchange that changed nothing marks no
    // slot.
    for (auto r : plan.flagged)
        if (juce::isPositiveAndBelow (r, numSlots))
            rowModified[(size_t) r] = true;

    storeModifiedRows();
    panelLibrarianAutoSync();
}

void HardwareBank::reportPartExchange (const SlotDrop::Plan& plan, const std::vector<juce::File>& replaced)
{
    // The replacement reports files while the plan counts rows; the file is what links them.
    auto wasReplaced = [&] (int row) { return std::find (replaced.begin(), replaced.end(), slotFiles[row]) != replaced.end(); };

    juce::StringArray changed, kept, lost;
    // Example: 2 and 5 trade, but only file 2 is replaced. Row 2 is changed and row 5 kept; what
    // row 2 held is lost, because row 5, the only one meant to take it, was not replaced.
    for (int row = 0; row < (int) plan.takesFrom.size(); ++row)
    {
        if (plan.takesFrom[(size_t) row] == row)
            continue;
        (wasReplaced (row) ? changed : kept).add (slotLabel (row));

        // A slot whose preset was replaced and reached none of the slots meant to take it.
        bool arrived = false;
        for (int other = 0; other < (int) plan.takesFrom.size(); ++other)
            arrived = arrived || (other != row && plan.takesFrom[(size_t) other] == row && wasReplaced (other));
        if (wasReplaced (row) && ! arrived)
            lost.add (slotLabel (row));

        if (wasReplaced (row) && row < numSlots)
            rowModified[(size_t) row] = true;
    }
    storeModifiedRows();

    // Nothing of a half-done exchange goes to the instrument by itself: its bank is still whole.
    auto message = "Couldn't exchange all the presets.\n\nThese slots took their new presets and are marked modified: "
                   + changed.joinIntoString (", ") + ".\nThese slots kept their own: " + kept.joinIntoString (", ") + ".";
    if (! lost.isEmpty())
        message << "\n\nWhat " << lost.joinIntoString (", ") << " held is in no slot any longer.";
    message << "\n\nNothing was sent to the Kolt 9: GET brings back the bank it holds.";
    Alerts::showMessage (AlertIcon::warning, "Error", message);
}

//============================================================================== scrolling during a drag
void HardwareBank::ScrollIfNeeded::start()
{
    startTimer (200);
    stepCount = 0;
}

void HardwareBank::ScrollIfNeeded::stop()
{
    stopTimer();
    stepCount = 0;
}

void HardwareBank::ScrollIfNeeded::timerCallback()
{
    // The scrolling speeds up while the drag stays at an edge: 200 ms a step at first, 100 ms
    // after 7 steps, 50 ms after 14. Ticks that don't scroll aren't counted, and start() goes back
    // to the slow pace.
    if (stepCount == 7)
        startTimer (100);
    else if (stepCount == 14)
        startTimer (50);

    auto& table = bank.bankTable;
    const auto top = table.getRowContainingPosition (0, 0);
    const auto bottom = table.getRowContainingPosition (0, table.getHeight() - 1);
    // The table fills the view from its top left corner, so the pointer's height needs no
    // conversion.
    const auto mouse = table.getRowContainingPosition (0, pointer.y);

    // Two rows at each edge react. With row 40 at the top, a drag on 40 asks for 39, and one on 41
    // asks for 40, which moves the table only if 40 is partly hidden. The requests stop at row 0
    // and at the last row.
    if (mouse >= 0 && (mouse == top || mouse == top + 1))
    {
        ++stepCount;
        table.scrollToEnsureRowIsOnscreen (juce::jmax (0, mouse - 1));
    }
    else if (mouse >= 0 && (mouse == bottom || mouse == bottom - 1))
    {
        ++stepCount;
        table.scrollToEnsureRowIsOnscreen (juce::jmin (bank.rowCount - 1, mouse + 1));
    }
}

//============================================================================== cells
HardwareBank::ValueCustomComponent::ValueCustomComponent (HardwareBank& owner) : bank (owner)
{
    addAndMakeVisible (cellLabel);
    cellLabel.setJustificationType (juce::Justification::centredLeft);
    // Neither a click nor a double-click opens the editor, as a double-click loads the slot;
    // enterEditing() does. Losing the focus discards the text.
    cellLabel.setEditable (false, false, true);
    cellLabel.setColour (juce::Label::textColourId, cellText);
    cellLabel.setColour (juce::Label::textWhenEditingColourId, editingText);
    cellLabel.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    cellLabel.setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    cellLabel.addListener (this);
    cellLabel.setFont (bank.cellFont);
    startTimer (250);
    // Clicks pass through the cell to the table, which needs them for selecting, dragging and the
    // menu.
    setInterceptsMouseClicks (false, false);
}

void HardwareBank::ValueCustomComponent::setRowAndColumn (int row, int column)
{
    rowNumber = row;
    columnNumber = column;

    auto* item = bank.rowsElement != nullptr ? bank.rowsElement->getChildElement (row) : nullptr;
    const auto fileId = item != nullptr ? item->getIntAttribute ("fileId") : 0;

    const auto name = bank.getPresetName (row);
    // With a notification, filling the cell would come back as labelTextChanged() and rename the
    // slot.
    cellLabel.setText (column == 1 ? slotLabel (fileId) : (name.isEmpty() ? juce::String ("(no name)") : name),
                       juce::dontSendNotification);

    cellLabel.setColour (juce::Label::textColourId, bank.rowMatchLoadedFile (fileId) ? loadedText : cellText);

    // A new cell is not laid out yet: its height is the table's row height.
    const auto height = (float) (getHeight() > 0 ? getHeight() : bank.bankTable.getRowHeight());
    const auto modified = bank.isModified (row);
    cellLabel.leaning = modified;
    // The text takes 14/20 of the height, or 15/20 when modified: 28 or 30 in a row 40 high.
    cellLabel.setFont (bank.cellFont.withHeight (height * (modified ? 15.0f : 14.0f) / 20.0f));
    cellLabel.repaint();
}

void HardwareBank::ValueCustomComponent::CellLabel::paint (juce::Graphics& g)
{
    // The shear moves each point left by 0.2 of its depth, and the shift moves all of it right by
    // half the largest move. At height 20 the top ends 2 to the right and the bottom 2 to the
    // left, so the text leans about its middle.
    if (leaning && ! isBeingEdited())
        g.addTransform (juce::AffineTransform::shear (-0.2f, 0.0f).translated (0.1f * (float) getHeight(), 0.0f));
    juce::Label::paint (g);
}

void HardwareBank::ValueCustomComponent::resized()
{
    cellLabel.setBounds (getLocalBounds());
    bank.cellFont.setHeight ((float) getHeight() * 14.0f / 20.0f);
}

void HardwareBank::ValueCustomComponent::timerCallback()
{
    // An edit that ends without a new text brings no labelTextChanged(); this check then hands the
    // clicks back to the table within 250 ms.
    const auto editing = cellLabel.isBeingEdited();
    setInterceptsMouseClicks (editing, editing);
}

void HardwareBank::ValueCustomComponent::editorShown (juce::Label*, juce::TextEditor& editor)
{
    editor.setColour (juce::TextEditor::textColourId, editingText);
    editor.setColour (juce::TextEditor::highlightedTextColourId, editingText);
    editor.setColour (juce::CaretComponent::caretColourId, editingText);
    editor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x509e9e9e));
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // Done at once, so that the editor needn't wait for the next tick to get the mouse.
    setInterceptsMouseClicks (true, true);
}

void HardwareBank::ValueCustomComponent::labelTextChanged (juce::Label*)
{
    setInterceptsMouseClicks (false, false);

    // The reload replaces the table's cells, this one among them: it runs after the label is done.
    juce::MessageManager::callAsync ([safeBank = juce::Component::SafePointer<HardwareBank> (&bank), row = rowNumber, text = cellLabel.getText()]
    {
        // The view may be gone when the message runs. Row and text were copied into the call, as
        // the cell may be gone too.
        if (safeBank == nullptr)
            return;
        if (safeBank->setPresetName (row, text))
        {
            safeBank->storeModifiedRows();
            safeBank->panelLibrarianAutoSync();
        }
        // Also after a rename that failed: the cell then shows the stored name again in place of
        // the typed one.
        safeBank->reloadFolder();
    });
}
