/*
 * Carries out what the top bar asks for: the button, selector, label and mouse callbacks each hand
 * over to a command that works through the actions object, the processor's preset list and the
 * librarian page. A save has two stages, a request followed by polling on timer 6 until the sound
 * can be written. The librarian's loaded file and the bank's active row decide what a save or a
 * rename writes to. Filling the selectors builds the processor's preset list, and choosing a
 * preset looks it up by the item ids given there, so the list and the ids have to be rebuilt
 * together.
 */
#include "PluginEditor.h"
#include "BinaryData.h"
#include "Editor/EditorDialogs.h"
#include "Editor/PresetCategories.h"
#include "Editor/PresetFileNames.h"
#include "Editor/SaveReport.h"
#include "Parameters/Converters.h"
#include "Presets/Alerts.h"
#include "Presets/InitPreset.h"
#include "Presets/RefusedPresetFiles.h"
#include "Storage/LibraryFiles.h"
#include "PluginProcessor.h"

// What the top bar's controls do: the page tabs, the five action buttons, the category
// arrows and menu, and the preset selector.

namespace
{
    // juce::File expects an absolute path, so an unset preference or a relative path becomes an
    // empty File. Callers then find that it is no directory, or that it equals no real folder.
    juce::File fileFromPath (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    // ComboBox::addItem asserts on an empty text, so a preset without a name needs something to
    // show.
    juce::String shownName (const juce::String& name)
    {
        return name.isEmpty() ? juce::String ("(no name)") : name;
    }
}

//============================================================================== buttons
void PluginAudioProcessorEditor::buttonClicked (juce::Button* clicked)
{
    // The tabs come first because handleTabClick also claims the click of a tab being turned off;
    // nothing below may act on that one.
    if (handleTabClick (clicked))
        return;

    // The category arrows go by position in the list: increment moves towards the top and so
    // passes -1, decrement moves down and passes 1.
    if (clicked == save_k.get())                         saveCurrentPreset();
    else if (clicked == saveAs_k.get())                  saveCurrentPresetAs();
    else if (clicked == captureHardwareSettings_k.get()) { actions->requestGlobal(); actions->requestPanelSound(); }
    else if (clicked == randomize_k.get())               randomizeCurrentPreset();
    else if (clicked == initPreset_k.get())              loadInitPreset();
    else if (clicked == categoryIncrement_k.get())       stepCategory (-1);
    else if (clicked == categoryDecrement_k.get())       stepCategory (1);
}

// Returns true for each click on a tab, whether it acted or not, and false for other buttons. A
// tab that is turned on shows its pages, asks for the data they need and stores its name as the
// current panel.
bool PluginAudioProcessorEditor::handleTabClick (juce::Button* clicked)
{
    const bool isTab = clicked == showEditor_k.get() || clicked == showSequencer_k.get() || clicked == showSetup_k.get()
                    || clicked == showMapping_k.get() || clicked == showLibrarian_k.get();
    if (! isTab)
        return false;

    // Only the click that leaves a tab on acts; the tab it turns off does nothing.
    if (! clicked->getToggleState())
        return true;

    if (clicked == showEditor_k.get())
    {
        showPages ({ panelEditor.get(), panelExtended.get() });
        // Nothing is refreshed within this call; the flag only asks for it.
        filter->guiNeedsRefresh = true;
        storeCurrentPanel ("Editor");
    }
    else if (clicked == showSequencer_k.get())
    {
        // The style is applied when the page is first opened. The flag keeps later visits from
        // going through the page again.
        if (! panelSequencer->lookApplied)
        {
            editorLook.setOverallStyle (panelSequencer.get());
            panelSequencer->lookApplied = true;
        }
        showPages ({ panelEditor.get(), panelSequencer.get() });
        filter->guiNeedsRefresh = true;
        panelSequencer->updateSequencer();
        storeCurrentPanel ("Sequencer");
    }
    else if (clicked == showSetup_k.get())
    {
        if (! panelSetup->lookApplied)
        {
            editorLook.setOverallStyle (panelSetup.get());
            panelSetup->lookApplied = true;
        }
        showPages ({ panelEditor.get(), panelSetup.get() });
        actions->requestGlobal();
        // Timer 2 is shared with the Mapping tab, which starts it at 10 ms. A MultiTimer keeps one
        // timer for an id, so whichever tab was opened last sets the interval.
        startTimer (2, 1);
        storeCurrentPanel ("Setup");
    }
    else if (clicked == showMapping_k.get())
    {
        actions->requestGlobal();
        actions->requestMapping();
        if (! panelMapping->looksApplied)
            panelMapping->setComboboxesLook();
        showPages ({ panelEditor.get(), panelMapping.get() });
        startTimer (2, 10);
        storeCurrentPanel ("Mapping");
    }
    else
    {
        // The librarian page covers everything below the top bar.
        showPages ({ panelEditor.get(), panelExtended.get(), panelLibrarian.get() });
        // The editor and extended pages stay visible underneath, so the librarian has to be raised
        // above them. The false leaves the keyboard focus where it is.
        panelLibrarian->toFront (false);
        panelLibrarian->display();
        storeCurrentPanel ("Librarian");
    }
    return true;
}

void PluginAudioProcessorEditor::showPages (std::initializer_list<juce::Component*> visiblePages)
{
    // The casts give the braced list a single element type. Pages that are not asked for are
    // hidden, and all six must exist, since each one is called without a null test.
    for (juce::Component* page : { (juce::Component*) panelEditor.get(), (juce::Component*) panelExtended.get(),
                                   (juce::Component*) panelSequencer.get(), (juce::Component*) panelSetup.get(),
                                   (juce::Component*) panelMapping.get(), (juce::Component*) panelLibrarian.get() })
        page->setVisible (std::find (visiblePages.begin(), visiblePages.end(), page) != visiblePages.end());
}

void PluginAudioProcessorEditor::storeCurrentPanel (const juce::String& name)
{
    auto& prefs = filter->getProperties();
    prefs.setValue ("currentPanel", name);
    // Written at once instead of being left for a later save of the preferences.
    prefs.saveIfNeeded();
}

//============================================================================== save
void PluginAudioProcessorEditor::saveCurrentPreset()
{
    // The instrument's sound is saved once its reply is in; without a reply within a second,
    // the sound that the editor holds is saved and the user is told so.
    saveRepliesBefore = soundsReceived();
    // The reply count and the start time are both taken before the request goes out, so even an
    // immediate reply counts as newer than the save.
    saveStartedMs = juce::Time::getMillisecondCounter();
    actions->requestPanelSound();
    // Pressing save again during the wait takes a new count and a new start time, so the second
    // counts from there and one write follows.
    startTimer (6, 50);
}

// Only the difference between two readings matters, so the count may start anywhere. A negative
// reply count means that the processor cannot count.
int PluginAudioProcessorEditor::soundsReceived()
{
    // When the processor cannot count the instrument's replies, every sound it has loaded into
    // the panel since the request counts: nothing else loads one while a save waits.
    const auto replies = actions->panelSoundReplyCount();
    return replies >= 0 ? replies : soundsLoaded;
}

void PluginAudioProcessorEditor::saveTick()
{
    const auto replied = soundsReceived() > saveRepliesBefore;
    // Unsigned subtraction stays right when the millisecond counter wraps: a start at 4294967290
    // and a reading of 10 give 16.
    const auto waited = juce::Time::getMillisecondCounter() - saveStartedMs;

    // A reply seen at the 150 ms tick ends the wait there. Without one, the first tick at or after
    // 1000 ms goes on with replied false.
    if (! replied && waited < 1000)
        return;

    // Stopped before the write, so that a further tick cannot write the same save twice.
    stopTimer (6);
    writeSavedPreset (replied);
}

void PluginAudioProcessorEditor::writeSavedPreset (bool replied)
{
    auto current = actions->currentPresetCopy();
    auto& bank = *panelLibrarian->hardwareBank;
    // The file and the row are copied here so that the checks, the writes and the report all speak
    // of the same targets, whatever the calls below do to the page.
    const auto loaded = panelLibrarian->loadedFile;
    const auto row = bank.activeRow;
    // A negative row means that no slot is active. The pointer is then null, and both the slot's
    // check and its write are skipped.
    auto* slotPreset = row >= 0 ? bank.slotPresets[row] : nullptr;

    if (! replied)
    {
        // A file the codec refuses gave the editor no sound of its own: what the editor holds is
        // another preset's, and only the instrument's sound for the slot may take its place.
        RefusedPresetFiles refused ("The Kolt 9 did not send its sound for it, so nothing was saved.",
                                    "The Kolt 9 did not send its sound for them, so nothing was saved.");
        if (loaded.existsAsFile())
            refused.check (loaded);
        if (slotPreset != nullptr)
            refused.check (slotPreset->getFile());
        // One refused file stops the whole save: if the slot's file is refused, the loaded file is
        // not written either.
        if (! refused.isEmpty())
        {
            refused.tellIfAny();
            return;
        }
    }

    // The user hears how the save went only once every file has been tried, in one box.
    SaveReport report (replied);

    // The loaded file and the slot are separate targets. Either can be absent, and a failure in
    // one is noted in the report without stopping the other.
    if (loaded.existsAsFile())
    {
        if (current.writePresetToFileQuietly (loaded))
            report.written (loaded);
        else
            report.failed (loaded);
    }

    if (slotPreset != nullptr)
    {
        // getDump hands out the packed form, so that has to be rebuilt from the preset's values
        // before the slot takes it over.
        current.fillMemoryFromPreset();
        const auto slotFile = slotPreset->getFile();   // the send below may reload the table's presets
        // If the slot's preset refuses the dump, the second call is not made and the slot's file
        // stays as it was.
        if (slotPreset->fillPresetFromMemory (current.getDump()) && slotPreset->writePresetToFileQuietly (slotFile))
        {
            report.written (slotFile);
            if (juce::isPositiveAndBelow (row, (int) bank.rowModified.size()))
                bank.rowModified[(size_t) row] = true;
            bank.setRowModified (row, true);

            // Saving into a slot always sends the modified slots, whatever the automatic send says.
            auto& autoSend = *panelLibrarian->autoSend_k;
            const auto wasOn = autoSend.getToggleState();
            // The switch is made without notification, so listeners do not take it for the user's
            // choice, and it is put back right after the send.
            autoSend.setToggleState (true, juce::dontSendNotification);
            panelLibrarian->autoSync();
            autoSend.setToggleState (wasOn, juce::dontSendNotification);

            actions->loadPreset (slotFile, false);
        }
        else
        {
            report.failed (slotFile);
        }
    }

    report.tell();
    // Both lists are read again after a failure too, so that they follow what is on disk.
    panelLibrarian->presetsDisplay->reload();
    bank.reloadFolder();
}

void PluginAudioProcessorEditor::saveCurrentPresetAs()
{
    // The reply is not waited for. The suggested name comes from the sound held now, while
    // savePresetAs takes a new copy after the dialog, by which time the reply may have arrived.
    actions->requestPanelSound();

    auto& prefs = filter->getProperties();
    auto folder = fileFromPath (prefs.getValue ("CurrentWorkingDirectory"));
    // The stored folder may be unset or may have been removed since; the library folder then takes
    // its place.
    if (! folder.isDirectory())
        folder = filter->getFolders().presetsLibraryFolder;

    const auto current = actions->currentPresetCopy();
    auto suggested = current.getPresetName();
    if (suggested.isEmpty())
        suggested = "Untitled";
    // A file name cannot contain '|' on Windows, so "Lead|1" is suggested as "Lead!1".
    suggested = suggested.replaceCharacter ('|', '!');
    auto suggestedFile = LibraryFiles::childFor (folder, suggested);
    // An empty result means that the name gave no usable file in this folder, so the plain name is
    // tried instead.
    if (suggestedFile == juce::File())
        suggestedFile = LibraryFiles::childFor (folder, "Untitled");

    // The dialog answers later, when the editor may already be closed. The safe pointer is null by
    // then, and the answer is dropped.
    EditorDialogs::get().chooseFileToWrite (*this, "Save preset as ", suggestedFile,
                                            "*.syx", PresetFileNames::fileForChosenFile,
                                            [safeThis = juce::Component::SafePointer<PluginAudioProcessorEditor> (this)] (juce::File file)
                                            {
                                                if (safeThis != nullptr)
                                                    safeThis->savePresetAs (file);
                                            });
}

void PluginAudioProcessorEditor::savePresetAs (const juce::File& file)
{
    if (file != juce::File())
    {
        auto& prefs = filter->getProperties();
        // The folder is remembered before the write, so the next dialog opens there even if
        // writing fails.
        prefs.setValue ("CurrentWorkingDirectory", file.getParentDirectory().getFullPathName());
        prefs.saveIfNeeded();

        auto preset = actions->currentPresetCopy();
        preset.setPresetName (PresetFileNames::presetNameOf (file));

        if (preset.writePresetToFile (file))
        {
            panelLibrarian->sendToPanelSound (preset);
            // Row -1 stands for no slot. The sound now belongs to the new file, and a later save
            // should not go to the slot that was active before.
            panelLibrarian->setRowActive (-1, panelLibrarian->hardwareBank.get());
            actions->loadPreset (file, false);
        }
    }

    panelLibrarian->presetsDisplay->reload();
}

//============================================================================== randomise, init
void PluginAudioProcessorEditor::randomizeCurrentPreset()
{
    auto preset = actions->currentPresetCopy();
    const auto tree = filter->getParametersManager().getParameterTree();

    // Goes through the parameters by id and changes a copy of the current sound. What is skipped
    // keeps its present value, and the sound is sent and loaded once, after the loop.
    for (int id = 0; id < filter->getNumParameters(); ++id)
    {
        // The arpeggiator, output, keyboard, bend and sequencer modulation settings stay.
        if (id <= 12 || id == 14 || id == 15 || id == 125 || (id >= 147 && id <= 163) || id == 165 || id == 166)
            continue;

        const auto node = tree.getChildWithProperty ("ID", id);
        // Ids need not be continuous: one without a node in the tree is passed over.
        if (! node.isValid())
            continue;

        // StructureID is the index into unpackedPreset. A missing property gives -1, and the test
        // below lets only 1 to 183 through, which keeps the write at the end of the loop within
        // those entries.
        const auto structureId = (int) node.getProperty ("StructureID", -1);
        if (structureId <= 0 || structureId >= 184)
            continue;

        // Every value within the parameter's own range, its minimum included.
        const auto minimum = (int) node.getProperty ("Min");
        // A maximum below the minimum is treated as equal to it, which leaves one possible value.
        const auto maximum = juce::jmax (minimum, (int) node.getProperty ("Max"));
        // The upper limit is the largest float below 1. A source that returns exactly 1 would
        // otherwise reach one step past the maximum.
        const auto r = juce::jlimit (0.0f, 0.99999994f, randomUnit != nullptr ? randomUnit() : juce::Random().nextFloat());
        // The + 1 gives the maximum a share as large as the others. With a range of 0 to 3, r =
        // 0.5 gives 0 + (int) (0.5 * 4) = 2, and r = 0.99 gives 3.
        const auto value = juce::jmin (maximum, minimum + (int) (r * (float) (maximum - minimum + 1)));
        preset.unpackedPreset[(size_t) structureId] = (juce::uint16) value;
    }

    // The loop changed only the unpacked values; the packed form has to follow before the preset
    // is sent.
    preset.fillMemoryFromPreset();
    actions->sendToPanelSound (preset);
    actions->loadPreset (preset, false);
}

void PluginAudioProcessorEditor::loadInitPreset()
{
    SysexReader init;
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("Init_Preset_syx", size);
    // If the embedded preset is absent or is refused, an initial sound is built from the parameter
    // definitions instead, so there is a sound to send either way.
    if (data == nullptr || ! init.fillPresetFromMemory (juce::MemoryBlock (data, (size_t) size)))
        init = InitPreset::create (filter->getParametersManager());

    panelLibrarian->sendToPanelSound (init);
    actions->loadPreset (init, false);

    // The instrument is asked for its sound once it has taken the new one, without holding up the window.
    juce::Timer::callAfterDelay (100, [safeThis = juce::Component::SafePointer<PluginAudioProcessorEditor> (this)]
    {
        if (safeThis != nullptr)
            safeThis->actions->requestPanelSound();
    });

    // Set silently, because a notified change would reach labelTextChanged and rename the loaded
    // preset to "Init Preset".
    presetSelector_k->label->setText ("Init Preset", juce::dontSendNotification);
    // This one is notified: a change to ALL has to reach comboBoxChanged, which refills the preset
    // list.
    categorySelector_k->setText ("ALL", juce::sendNotificationAsync);
}

//============================================================================== categories
void PluginAudioProcessorEditor::stepCategory (int delta)
{
    const auto n = categorySelector_k->getNumItems();
    if (n == 0)
        return;

    // The ends hold and do not wrap: with five categories, stepping down from index 4 stays at 4.
    // With nothing selected the index is -1, and a step either way lands on 0.
    const auto index = juce::jlimit (0, n - 1, categorySelector_k->getSelectedItemIndex() + delta);
    categorySelector_k->setSelectedItemIndex (index, juce::sendNotificationAsync);
}

void PluginAudioProcessorEditor::comboBoxChanged (juce::ComboBox* changed)
{
    if (changed != categorySelector_k.get())
        return;

    // The flag tells the refill that the user has just picked this category. The category box then
    // keeps its items and its text, and only the preset list is rebuilt.
    changingCategoryFromSelector = true;
    updateCategoryAndPresetSelectorsV1();
    changingCategoryFromSelector = false;
}

void PluginAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    const auto area = categorySelectorLabel_l->getBounds();
    // The event may come from a child component, so its position is converted to the editor's
    // coordinates before it is compared with the label's bounds.
    const auto p = event.getEventRelativeTo (this).getPosition();
    if (p.x > area.getX() && p.y > area.getY() && p.x < area.getRight() && p.y < area.getBottom())
        showCategoryMenu();
}

void PluginAudioProcessorEditor::showCategoryMenu()
{
    auto* rootMenu = categorySelector_k->getRootMenu();
    if (rootMenu == nullptr)
        return;

    // A menu shown by hand takes no look from the box it is attached to: give it the selector's.
    auto menu = *rootMenu;
    // The look is set on a copy, so the selector's own menu is left as it is.
    menu.setLookAndFeel (&categoryLook);
    menu.showMenuAsync (juce::PopupMenu::Options()
                             .withTargetComponent (categorySelector_k.get())
                             .withItemThatMustBeVisible (categorySelector_k->getSelectedId())
                             .withMinimumWidth (categorySelector_k->getWidth())
                             .withMaximumNumColumns (1)
                             .withStandardItemHeight (categorySelector_k->getHeight()),
                         [safeThis = juce::Component::SafePointer<PluginAudioProcessorEditor> (this)] (int id)
                         {
                             // An id of 0 means that the menu was closed without a choice. A new
                             // id goes through comboBoxChanged, just like a choice made in the box
                             // itself.
                             if (safeThis != nullptr && id > 0)
                                 safeThis->categorySelector_k->setSelectedId (id, juce::sendNotificationAsync);
                         });
}

//============================================================================== preset selector
void PluginAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == presetSelector_k.get())
        presetChosenInSelector();
}

// There are two routes. In the bank folder the slot is chosen by its number and its file is
// loaded; in another folder the file is read again, sent to the panel and loaded, and the
// librarian's list is brought into step.
void PluginAudioProcessorEditor::presetChosenInSelector()
{
    const auto id = presetSelector_k->currentId;
    auto& bank = *panelLibrarian->hardwareBank;
    const auto selectorFolder = filter->getProperties().getValue ("PresetSelectorFolder");

    if (selectorFolder == bank.bankFolder.getFullPathName())
    {
        // A bank slot is known by its file's name ("042.syx" is slot 42), not by where the
        // folder listing put it.
        if (presetSelector_k->selector->getNumItems() == 0)
            return;

        // Item ids are list positions plus one. A null entry gives slot -1 and ends the choice
        // there.
        auto* entry = filter->presetSelectorSysexs[id - 1];
        const auto slot = entry != nullptr ? PresetFileNames::slotOfBankFile (entry->getFile()) : -1;
        if (slot < 0)
            return;

        if (! bank.chooseSlot (slot))
            return;
        // The slot has been chosen by now, so a refused file leaves it active with nothing loaded.
        // renameCurrentPreset allows for that state.
        if (! SysexReader::readPresetFile (entry->getFile()).has_value())
        {
            RefusedPresetFiles::tell (entry->getFile());   // a bank folder without all its slots
            return;
        }
        actions->loadPreset (entry->getFile(), false);
        filter->acceptDumps = false;
        filter->startTimer (1, 1000);
        return;
    }

    // The file is read as it is now: the selector listed it a while ago.
    auto* entry = filter->presetSelectorSysexs[id - 1];
    const auto preset = entry != nullptr ? SysexReader::readPresetFile (entry->getFile()) : std::nullopt;
    // An absent entry is not a refusal: no message is shown, the active row is still updated and
    // nothing is loaded.
    if (entry != nullptr && ! preset.has_value())
    {
        RefusedPresetFiles::tell (entry->getFile());
        return;
    }

    auto* display = panelLibrarian->presetsDisplay.get();
    const auto folderShown = fileFromPath (selectorFolder);
    // The id fits the librarian's list only while that list shows the same folder as the selector.
    // Otherwise it would mark an unrelated file, so no row is made active.
    if (display->currentFolder.isDirectory() && display->currentFolder == folderShown)
        panelLibrarian->setRowActive (id, display);
    else
        panelLibrarian->setRowActive (-1, display);

    if (preset.has_value())
    {
        panelLibrarian->sendToPanelSound (*preset);
        actions->loadPreset (entry->getFile(), false);
        display->reload();
    }
}

void PluginAudioProcessorEditor::labelTextChanged (juce::Label* label)
{
    if (label == presetSelector_k->label.get())
        renameCurrentPreset (label->getText());
}

// A bank slot is renamed through the bank, another loaded file by writing it again. With no loaded
// file but an active slot, the name stays and the slot's file is only checked.
void PluginAudioProcessorEditor::renameCurrentPreset (const juce::String& newName)
{
    auto& bank = *panelLibrarian->hardwareBank;
    const auto loaded = panelLibrarian->loadedFile;
    const auto bankMode = filter->getProperties().getValue ("PresetSelectorFolder") == bank.bankFolder.getFullPathName();

    if (! loaded.existsAsFile() && juce::isPositiveAndBelow (bank.activeRow, bank.slotFiles.size()))
    {
        // A slot whose file was refused as it was chosen loaded nothing, and left the selector
        // on whatever folder it listed before: the user hears why the slot's name stays.
        if (const auto slotFile = bank.slotFiles[bank.activeRow]; slotFile.existsAsFile())
            RefusedPresetFiles::readOrTell (slotFile, "It was not renamed.");
    }
    else if (loaded.existsAsFile())
    {
        auto preset = actions->currentPresetCopy();
        preset.setPresetName (newName);

        if (bankMode && bank.activeRow >= 0)
        {
            if (bank.setPresetName (bank.activeRow, newName))
            {
                preset.fillMemoryFromPreset();
                // The copy in hand is loaded, not the slot's file, so edits that have not been
                // saved survive the renaming.
                actions->loadPreset (preset, false);
                bank.setRowModified (bank.activeRow, true);
                bank.panelLibrarianAutoSync();
            }
        }
        else if (preset.writePresetToFile (loaded))
        {
            // The file keeps its own name on disk. The new name is written inside it, together
            // with whatever edits the current sound holds.
            actions->loadPreset (loaded, false);
            panelLibrarian->sendToPanelSound (preset);
            panelLibrarian->setRowActive (-1, &bank);
        }
    }

    bank.reloadFolder();
    panelLibrarian->presetsDisplay->reload();
}

//============================================================================== selectors
void PluginAudioProcessorEditor::updateCategoryAndPresetSelectorsV1()
{
    // Read before the box is cleared below, since clearing would lose the category that was shown.
    const auto entryCategory = categorySelector_k->getText();
    const auto busy = changingCategoryFromSelector;
    const auto& categoriesFile = filter->getFolders().categoriesFile;
    auto& prefs = filter->getProperties();
    auto& page = *panelLibrarian;

    auto names = PresetCategories::readNames (categoriesFile);
    presetSelector_k->clear();
    if (! busy)
        categorySelector_k->clear (juce::dontSendNotification);

    filter->presetSelectorFolder = fileFromPath (prefs.getValue ("PresetSelectorFolder"));
    const auto folder = filter->presetSelectorFolder;

    // Without a valid folder the processor's earlier list stays, and the texts further down are
    // updated only if presetListChanged was already set.
    if (folder.isDirectory())
    {
        auto files = folder.findChildFiles (juce::File::findFiles, false, "*.syx");
        PresetFileNames::sortByName (files);

        filter->presetSelectorSysexs.clear();
        juce::StringArray shownCategories;

        for (auto& file : files)
        {
            // The size test spares reading files that cannot be a preset dump.
            if (! file.hasFileExtension (".syx") || file.getSize() != SysexReader::presetDumpSize)
                continue;

            auto reader = std::make_unique<SysexReader> (file);
            if (reader->getDump().getSize() != (size_t) SysexReader::presetDumpSize)
                continue; // not a preset after all

            shownCategories.addIfNotAlreadyThere (PresetCategories::nameOf (names, reader->getPresetCategory()));
            // release() hands the preset over to the processor's list, where
            // presetChosenInSelector finds it later.
            filter->presetSelectorSysexs.add (reader.release());
        }

        if (! busy)
        {
            // ALL takes id 1, so the categories start at 2. An empty name is left out but still
            // uses up its number: if the second of three is empty, the ids are 2 and 4.
            categorySelector_k->addItem ("ALL", 1);
            for (int j = 0; j < shownCategories.size(); ++j)
                if (shownCategories[j].isNotEmpty())
                    categorySelector_k->addItem (shownCategories[j], j + 2);
        }

        for (int k = 0; k < filter->presetSelectorSysexs.size(); ++k)
        {
            // A category just chosen in the selector is the one shown, loaded file or not.
            if (page.loadedFile.existsAsFile() || busy)
            {
                currentlyDisplayedCategory = entryCategory;
            }
            else
            {
                categorySelector_k->setText ("ALL", juce::dontSendNotification);
                currentlyDisplayedCategory = categorySelector_k->getText();
            }

            // The id counts the full list, not the filtered one. If the third file is the only one
            // in its category, it still gets id 3, and the later lookup finds it at index 2.
            auto* preset = filter->presetSelectorSysexs[k];
            if (PresetCategories::nameOf (names, preset->getPresetCategory()) == currentlyDisplayedCategory
                || currentlyDisplayedCategory == "ALL")
                presetSelector_k->addItem (shownName (preset->getPresetName()), k + 1, preset->getFile() == page.loadedFile);
        }

        page.presetListChanged = true;
    }

    if (! page.presetListChanged)
        return;

    names = PresetCategories::readNames (categoriesFile);
    const auto current = actions->currentPresetCopy();

    if (page.loadedFile.existsAsFile())
    {
        // The name shown comes from the current sound, which may have been edited, but the
        // category comes from the file on disk.
        const SysexReader loaded (page.loadedFile);
        presetSelector_k->setText (shownName (current.getPresetName()), juce::dontSendNotification);
        // A category that the user just picked, or ALL, stays in place. Otherwise the box moves to
        // the category of the loaded file.
        if (busy || entryCategory == "ALL")
        {
            categorySelector_k->setText (entryCategory, juce::dontSendNotification);
        }
        else
        {
            categorySelector_k->setText (PresetCategories::nameOf (names, loaded.getPresetCategory()), juce::dontSendNotification);
            currentlyDisplayedCategory = categorySelector_k->getText();
        }
    }
    else
    {
        presetSelector_k->setText (shownName (current.getPresetName()), juce::dontSendNotification);
        if (! busy && categorySelector_k->getText() != "ALL")
        {
            categorySelector_k->setText (PresetCategories::nameOf (names, current.getPresetCategory()), juce::dontSendNotification);
            currentlyDisplayedCategory = categorySelector_k->getText();
        }
    }

    // Cleared last, so that a later call without a valid folder leaves the texts alone until the
    // list changes again.
    page.presetListChanged = false;
}
