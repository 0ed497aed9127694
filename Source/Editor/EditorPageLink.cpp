/*
 * Turns the processor's page events into calls on the open editor and its pages. Nothing is kept
 * here beyond the editor reference: a handler forwards its event to a page, writes state that a
 * page holds, or starts a timer that does the work later. The librarian handlers work on that
 * page's loaded file and on its hardware bank, which holds the active row, the slot files and the
 * modified flags. Handlers that write such state and also notify the page write first, so the page
 * finds the new values when it is told.
 */
#include "EditorPageLink.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "PresetCategories.h"

void EditorPageLink::triggerMidiLed()
{
    editor.MidiInLed_k->triggerLed();
}

void EditorPageLink::startSettingsRefresh (int milliseconds)
{
    // Zero or a negative time becomes 1 ms.
    editor.startTimer (2, juce::jmax (1, milliseconds));
}

void EditorPageLink::controllerMappingReceived()
{
    editor.panelMapping->mappingReceived = true;
}

void EditorPageLink::sequenceChanged()
{
    editor.panelSequencer->handleCommandMessage (1);
}

void EditorPageLink::refillMidiPortChoices()
{
    editor.panelSetup->fillMidiPortCombos();
}

void EditorPageLink::presetLoaded (int category)
{
    // The category selector follows the loaded preset, unless it lists all of them; a loaded file
    // of another category than the sound puts it back to all.
    auto& selector = *editor.categorySelector_k;
    const auto names = PresetCategories::readNames (editor.filter->getFolders().categoriesFile);
    // A category outside the list of names gives an empty text. This has to come before the file
    // check below, whose "ALL" has the last word.
    if (selector.getText() != "ALL")
        selector.setText (PresetCategories::nameOf (names, category), juce::dontSendNotification);

    auto& page = *editor.panelLibrarian;
    if (page.loadedFile.existsAsFile() && SysexReader (page.loadedFile).getPresetCategory() != category)
        selector.setText ("ALL", juce::dontSendNotification);

    page.presetListChanged = true;
    editor.panelSequencer->handleCommandMessage (1);
    ++editor.soundsLoaded;
}

void EditorPageLink::connectToInstrument()
{
    // A bank in step with the instrument needs no new look at it.
    auto& page = *editor.panelLibrarian;
    if (! page.hardwareBank->inSync)
        page.connectToHardware();
}

void EditorPageLink::cancelBankTransfer()
{
    editor.panelLibrarian->cancelTransfer();
}

void EditorPageLink::bankNotSentWhole (BankCut why)
{
    // The page gets a yes or no: true for a refused output, false for any other reason.
    editor.panelLibrarian->bankNotSentWhole (why == BankCut::outputRefused);
}

void EditorPageLink::librarianCommand (int command)
{
    editor.panelLibrarian->handleCommandMessage (command);
}

void EditorPageLink::bankSlotStored (int slot, bool existed)
{
    auto& bank = *editor.panelLibrarian->hardwareBank;
    // A slot outside the list changes no flag: with 128 rows, slot 127 is cleared, while 128 and
    // -1 are passed over.
    if (juce::isPositiveAndBelow (slot, (int) bank.rowModified.size()))
        bank.rowModified[(size_t) slot] = false;
    // Otherwise the active row stays where it was, though the modified flag has been cleared.
    if (existed)
        bank.activeRow = slot;
}

void EditorPageLink::bankSlotLoaded (int slot)
{
    auto& page = *editor.panelLibrarian;
    page.setRowActive (slot, page.hardwareBank.get());
}

void EditorPageLink::instrumentProgramKnown (int program)
{
    auto& page = *editor.panelLibrarian;
    auto& bank = *page.hardwareBank;
    // Set ahead of command 4 below, so the page already has the new row when it handles it.
    bank.activeRow = program;

    // While the selector lists the bank, the instrument's slot is the loaded preset.
    if (editor.filter->getProperties().getValue ("PresetSelectorFolder") == bank.bankFolder.getFullPathName())
    {
        page.loadedFile = bank.slotFiles[program];
        page.loadedFileChanged();
    }
    page.handleCommandMessage (4);
}

void EditorPageLink::instrumentProgramChanged (int program)
{
    editor.panelLibrarian->hardwareBank->loadHardwarePreset (program);
}

void EditorPageLink::presetFileLoaded (const juce::File& file)
{
    auto& page = *editor.panelLibrarian;
    page.loadedFile = file;
    page.loadedFileChanged();
}

void EditorPageLink::instrumentPresent (bool)
{
    // The flag is not passed on: an answer with settings and one without take the same path.
    editor.panelLibrarian->instrumentAnswered();
}

void EditorPageLink::instrumentSettingsReply (int length)
{
    editor.panelLibrarian->instrumentSettingsReply (length);
}

void EditorPageLink::bankReceived (const juce::MemoryBlock& bankDump)
{
    editor.panelLibrarian->bankReceived (bankDump);
}

void EditorPageLink::invalidBankDump (int length)
{
    editor.panelLibrarian->invalidBankDump (length);
}

void EditorPageLink::instanceBecameActive()
{
    // The setup page asks the instrument for its settings soon after.
    editor.panelSetup->startTimer (2, 20);
}
