// The librarian page's bank transfers: GET (the whole bank from the instrument into the slot
// files), the export of a bank file and the restore of one, with the progress window, the
// time-outs and the warning about an incomplete bank.

#include "PanelLibrarian.h"
#include "Editor/EditorDialogs.h"
#include "Presets/BankFile.h"
#include "Presets/Alerts.h"
#include "Presets/SafeFileWriter.h"
#include "Presets/WriteFailure.h"
#include "PluginProcessor.h"

namespace
{
    // Gives an empty File for text that is not an absolute path, such as a setting never stored.
    // juce::File asserts when it is built from a relative path, so the text is tested first.
    juce::File folderOf (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }
}

//============================================================================== GET
void PanelLibrarian::getBank()
{
    int modified = 0;
    // Counts the slots with unsent changes. The count also chooses the wording: 1 gives "1 preset
    // was", 3 gives "3 presets were".
    for (auto flag : hardwareBank->rowModified)
        modified += flag ? 1 : 0;

    if (modified == 0)
    {
        startGet();
        return;
    }

    // The slots the user changed and has not sent would be replaced by the instrument's.
    Alerts::askOkCancel (AlertIcon::warning, "Warning",
                         juce::String (modified) + (modified == 1 ? " preset was" : " presets were")
                             + " changed in the Editor and not sent to the Kolt 9.\n"
                               "GET replaces them with the presets of the Kolt 9.",
                         [safeThis = juce::Component::SafePointer<PanelLibrarian> (this)] (bool ok)
                         {
                             // The answer comes through a callback and the page may have been
                             // deleted by then, so the pointer is tested before it is used.
                             if (safeThis != nullptr && ok)
                                 safeThis->startGet();
                         },
                         "GET", "Cancel");
}

// First half of a GET: asks whether the instrument is there and leaves the decision to probeTick
// one probeMs later. The read-back after a restore enters here too, without getBank's question
// about unsent changes.
void PanelLibrarian::startGet()
{
    transferCancelled = false;
    // A GET fills the table anyway, so the warning about an incomplete bank is switched off:
    // instrumentSettingsReply and syncWarningTick both test this flag.
    syncWarningDone = true;
    connectToHardware();

    hardwareDisconnected_l->setVisible (false);
    startTimer (1, timings.probeMs);
    if (progressWindow != nullptr)
        progressWindow->label->setText ("Retrieving all presets from the Kolt 9\nPlease wait", juce::dontSendNotification);
}

// Second half of a GET, run once timer 1 has given the instrument its time to answer.
// synthPresent, set by instrumentAnswered, decides between asking for the bank and showing the
// label.
void PanelLibrarian::probeTick()
{
    // JUCE timers repeat until they are stopped, so a wait meant to happen once ends itself first.
    stopTimer (1);

    if (synthPresent)
    {
        hardwareDisconnected_l->setVisible (false);
        if (progressWindow != nullptr)
        {
            progressWindow->progress = 0.0;
            progressWindow->setVisible (true);
            progressWindow->toFront (false);
        }
        // The table stays empty while the bank comes.
        hardwareBank->rowCount = 0;
        // The table asks for its rows again and finds none. Every way out of the transfer must
        // therefore call reloadFolder to bring the slots back, as bankWritten, invalidBankDump and
        // the time-out in progressTick do.
        hardwareBank->bankTable.updateContent();
        processor->requestAllPresets();
        // Timers 3 and 6 count with the same tickCount, so it starts from zero before either of
        // them is started.
        tickCount = 0;
        startTimer (3, timings.progressTickMs);
    }
    else
    {
        showLabel ("HARDWARE DISCONNECTED");
        if (progressWindow != nullptr)
            progressWindow->setVisible (false);
    }

    // A length recorded from an earlier reply of the wrong size replaces the label's text,
    // whichever branch was taken above.
    if (invalidSysexSize > 0)
        showLabel ("INVALID SYSEX : " + juce::String (invalidSysexSize));
}

// Runs on each tick of timer 3: sets the text, moves the bar and counts towards the time-out.
// bankReceived and invalidBankDump stop the timer when a dump arrives before that.
void PanelLibrarian::progressTick()
{
    juce::String text ("Loading");
    if (exportPending)
        text = "Creating bank";
    if (restorePending)
        text = "Restoring bank";

    setProgressText (text);

    // The first three ticks show the text: the dump has hardly begun. Then the bar shows how
    // much of it has come, as a percentage in place of the text.
    if (tickCount > 2 && progressWindow != nullptr)
    {
        // The count of bytes received so far is read afresh on each tick. Half of dumpSize gives
        // 0.5, and a dump that runs longer than expected stays at 1.0.
        const auto received = (double) processor->getProtocolState().partialSysexByteCount.load();
        progressWindow->progress = juce::jlimit (0.0, 1.0, received / (double) BankFile::dumpSize);
        // setProgressText, called above on each tick, makes the bar show text again, so the
        // percentage has to be switched back on every time and after it.
        progressWindow->progressBar->setPercentageDisplay (true);
    }

    // With the default timings the 186th tick is the first to get past this line, about 186
    // seconds after the timer was started.
    if (++tickCount < timings.transferTicks)
        return;

    tickCount = 0;
    if (restorePending)
    {
        endTransfer();
        startGet();
        return;
    }

    endTransfer();
    hardwareDisconnected_l->setVisible (true);
    hardwareBank->reloadFolder();
    Alerts::showMessage (AlertIcon::warning, "Error",
                         "The Kolt 9 did not send its presets in time.\nThe hardware presets of the Editor were left as they were.");
}

// Common end of a transfer: clears the text, hides the window, drops the export request and stops
// timer 3. Timer 6 is not touched, so whoever breaks off a restore stops it separately.
void PanelLibrarian::endTransfer()
{
    setProgressText ({});
    if (progressWindow != nullptr)
        progressWindow->setVisible (false);
    // Whoever needs to know whether an export was waiting must read the flag before calling this,
    // as bankWritten does.
    exportPending = false;
    stopTimer (3);
}

void PanelLibrarian::setProgressText (const juce::String& text)
{
    if (progressWindow == nullptr)
        return;
    // The text is kept in the window as well as handed to its bar, so both places must change
    // together.
    progressWindow->text = text;
    progressWindow->progressBar->setTextToDisplay (text);
}

void PanelLibrarian::showLabel (const juce::String& text)
{
    hardwareDisconnected_l->setText (text, juce::dontSendNotification);
    hardwareDisconnected_l->setVisible (true);
}

//============================================================================== what the instrument sends
void PanelLibrarian::instrumentAnswered()
{
    // probeTick and exportBank rely on this flag: it must be set before timer 1 fires for a GET to
    // go on.
    synthPresent = true;
    handleCommandMessage (3);
}

void PanelLibrarian::instrumentSettingsReply (int length)
{
    // Even a reply of the wrong length proves that the instrument is there, so this comes before
    // the length is looked at.
    instrumentAnswered();

    if (length != SysexReader::globalsDumpSize)
    {
        // Kept for probeTick, which shows it in the label; the next reply of the right length sets
        // it back to 0.
        invalidSysexSize = length;
        return;
    }

    invalidSysexSize = 0;
    // startTimer on a running timer would begin its wait again, so a second reply within the four
    // seconds must not restart it.
    if (! syncWarningDone && ! hardwareBank->isComplete() && ! isTimerRunning (5))
        startTimer (5, timings.syncWarningMs);
}

void PanelLibrarian::bankReceived (const juce::MemoryBlock& bankDump)
{
    // Every whole bank is what the instrument holds, asked for or not: one that comes after its
    // transfer gave up, during a restore, or sent from the instrument's own menu.
    const bool answersTransfer = isTransferring();
    // Whether the bank was awaited is read before timer 3 is stopped and travels with the job,
    // because by the time bankWritten runs the timer no longer tells.
    if (answersTransfer)
    {
        // The bank has arrived, so the time-out must not strike while its files are being written.
        stopTimer (3);
        setProgressText ("Writing bank");
    }

    // The pool has a single thread, so two banks in quick succession are written one after the
    // other in the order they came, and the later one is what remains.
    if (bankWriter == nullptr)
        bankWriter = std::make_unique<juce::ThreadPool> (1);

    // The job gets its own copies of the folder and the dump, since the caller's reference need
    // not outlive this call. The files are written away from the message thread, which keeps the
    // page responsive.
    bankWriter->addJob ([safeThis = juce::Component::SafePointer<PanelLibrarian> (this), folder = hardwareBank->bankFolder, bankDump, answersTransfer]
    {
        const auto written = BankFile::replaceSlotFiles (folder, bankDump);
        // Components belong to the message thread, so the result is posted back there, and only
        // there is the page pointer tested and used.
        juce::MessageManager::callAsync ([safeThis, written, bankDump, answersTransfer]
        {
            if (safeThis != nullptr)
                safeThis->bankWritten (written, bankDump, answersTransfer);
        });
    });
}

// Finishes on the message thread what bankReceived began. An unasked bank that arrives while timer
// 6 runs a restore gives endsTransfer false: its slots are shown, but the window and the timers
// stay as they are. With no timer running, it ends the transfer as an awaited one would.
void PanelLibrarian::bankWritten (bool written, const juce::MemoryBlock& bankDump, bool answersTransfer)
{
    // A bank that came unasked leaves a transfer or a restore under way to go on.
    const bool endsTransfer = answersTransfer || ! (isTimerRunning (1) || isTransferring() || isTimerRunning (6));

    if (! written)
    {
        if (endsTransfer)
            endTransfer();
        hardwareBank->reloadFolder();
        const auto& folder = hardwareBank->bankFolder;   // its slot files are written beside it first
        Alerts::showMessage (AlertIcon::warning, "Error",
                             "Couldn't write the presets of the Kolt 9 to the hardware bank folder: "
                                 + WriteFailure::describe (WriteFailure::find (folder, BankFile::dumpSize), folder)
                                 + ".\nThe hardware presets of the Editor were left as they were.");
        return;
    }

    // From here on this dump is what an export saves.
    bankMessage = bankDump;
    // The slot files now equal the instrument's presets, so no slot counts as changed, and the
    // cleared flags are stored as well.
    hardwareBank->rowModified.fill (false);
    hardwareBank->storeModifiedRows();
    hardwareBank->inSync = true;
    hardwareBank->reloadFolder();
    hardwareDisconnected_l->setVisible (false);
    presetListChanged = true;
    processor->requestGlobal();

    if (! endsTransfer)
        return;
    // exportPending has to be read before endTransfer clears it. The save dialog is opened from
    // exportTick a millisecond later, once this call has returned.
    if (answersTransfer && exportPending)
        startTimer (4, 1);
    else
        endTransfer();
}

void PanelLibrarian::invalidBankDump (int length)
{
    stopTimer (3);
    endTransfer();

    // What the table shows comes back: the files were never touched.
    hardwareBank->reloadFolder();
    // After a cancel a truncated dump is expected, so the table is restored but nothing is
    // reported.
    if (transferCancelled)
        return;

    invalidSysexSize = length;
    showLabel ("INVALID SYSEX: " + juce::String (length));
    Alerts::showMessage (AlertIcon::warning, "Error",
                         "The bank from the Kolt 9 was incomplete (" + juce::String (length) + " of "
                             + juce::String (BankFile::dumpSize) + " bytes).\nThe hardware presets of the Editor were left as they were.");
}

void PanelLibrarian::cancelTransfer()
{
    // Stays set until the next startGet, so that a dump still on its way is recognised as a
    // cancelled one.
    transferCancelled = true;
    if (restorePending)
    {
        restorePending = false;
        stopTimer (6);
    }
}

void PanelLibrarian::bankNotSentWhole (bool refused)
{
    // Timer 6 still running means the bank has not been read back yet. Stopping it keeps
    // restoreTick from starting a GET after a bank that did not arrive whole.
    if (isTimerRunning (6))
    {
        restorePending = false;
        stopTimer (6);
        tickCount = 0;
        endTransfer();
    }
    Alerts::showMessage (AlertIcon::warning, "Error",
                         juce::String ("The bank was not sent to the Kolt 9 whole: ")
                             + (refused ? "its MIDI output refused a part of it." : "its MIDI output closed while the bank was on its way.")
                             + "\nThe Kolt 9 keeps the presets it had.");
}

void PanelLibrarian::syncWarningTick()
{
    if (syncWarningDone || hardwareBank->isComplete())
        return;

    stopTimer (5);
    // Set before the question is asked, so that no later settings reply starts timer 5 again and
    // the user is asked once.
    syncWarningDone = true;
    Alerts::askOkCancel (AlertIcon::warning, "Warning ! The Kolt 9 and Editor are not synchronized.",
                         "The Hardware Presets list in the Editor must be synced with your Kolt 9.\n\n"
                         "Click OK to get all presets from the hardware.\n(The entire process may take 2-3 minutes).",
                         [safeThis = juce::Component::SafePointer<PanelLibrarian> (this)] (bool ok)
                         {
                             // Goes through the button, so the GET takes the same path as a click
                             // by the user.
                             if (safeThis != nullptr && ok)
                                 safeThis->getBank_k->triggerClick();
                         });
}

//============================================================================== export
void PanelLibrarian::exportBank()
{
    // With the instrument there, the export waits for a fresh bank: bankReceived, bankWritten and
    // exportTick lead to the save dialog. Without it, the bank is put together from the slot files
    // and the dialog opens at once.
    if (synthPresent)
    {
        // The bank is fetched first, so that the file holds what the instrument holds.
        exportPending = true;
        if (progressWindow != nullptr)
        {
            progressWindow->progress = 1.0;
            progressWindow->label->setText ("Preparing the Kolt 9 bank to be saved\nPlease wait", juce::dontSendNotification);
            progressWindow->setVisible (true);
            progressWindow->toFront (false);
        }
        setProgressText ("Creating bank");
        processor->requestAllPresets();
        tickCount = 0;
        startTimer (3, timings.progressTickMs);
        return;
    }

    bankMessage = BankFile::fromSlotFiles (hardwareBank->bankFolder);
    const auto wasInSync = hardwareBank->inSync;
    // Raised only for the test at the top of exportBankPresetsSysex, which would otherwise turn
    // away a short bankMessage while the table is out of sync. The old value returns right after,
    // since a bank built from files says nothing about the instrument.
    hardwareBank->inSync = true;
    exportBankPresetsSysex();
    hardwareBank->inSync = wasInSync;
}

void PanelLibrarian::exportTick()
{
    stopTimer (4);
    // Takes the progress window away before the dialog opens.
    endTransfer();
    exportBankPresetsSysex();
}

void PanelLibrarian::exportBankPresetsSysex()
{
    // Either condition is enough to go on: a table in sync, or a bankMessage of at least 1000
    // bytes left by an earlier transfer or restore.
    if (! hardwareBank->inSync && bankMessage.getSize() < 1000)
    {
        Alerts::showMessage (AlertIcon::warning, "Error", "Couldn't get hardware content.\nPlease try check your MIDI connection and try again");
        return;
    }

    auto folder = folderOf (properties->getValue ("CurrentWorkingDirectoryBank"));
    // Catches both a folder that has since been removed and the empty File that folderOf gives
    // when nothing is remembered.
    if (! folder.isDirectory())
        folder = processor->getFolders().dataFolder;

    // A name typed without its extension gets it: else the file would not show in the import's list.
    EditorDialogs::get().chooseFileToWrite (*this, "Save Bank as ", folder.getChildFile ("Kolt 9 Bank.syx"), "*.syx",
                                            [] (const juce::File& chosen) { return EditorDialogs::withExtension (chosen, ".syx"); },
                                            [safeThis = juce::Component::SafePointer<PanelLibrarian> (this)] (juce::File file)
                                            {
                                                if (safeThis != nullptr && file != juce::File())
                                                    safeThis->writeBankFile (file);
                                            });
}

// bankMessage is read here, after the file was chosen, so a bank received while the dialog was
// open is the one saved. The folder is remembered even if the write then fails.
void PanelLibrarian::writeBankFile (juce::File file)
{
    properties->setValue ("CurrentWorkingDirectoryBank", file.getParentDirectory().getFullPathName());
    properties->saveIfNeeded();

    if (bankMessage.isEmpty())
        return;
    if (! SafeFileWriter::replaceFileWithData (file, bankMessage.getData(), bankMessage.getSize()))
        Alerts::showMessage (AlertIcon::warning, "Error", "Couldn't write the bank file.\n"
                                                              + WriteFailure::nothingSaved (file, (juce::int64) bankMessage.getSize()));
}

//============================================================================== import (restore)
bool PanelLibrarian::instrumentConnectedForBank()
{
    if (canReachInstrument())
        return true;
    Alerts::showMessage (AlertIcon::warning, "Error",
                         "The Kolt 9 is not connected: no MIDI output to it is open.\nThe bank was not sent.");
    return false;
}

void PanelLibrarian::importBank()
{
    // A bank that could not leave is never chosen, shown as on its way, nor read back.
    if (! instrumentConnectedForBank())
        return;
    if (progressWindow != nullptr)
    {
        progressWindow->label->setText ("Preparing the Kolt 9 bank to be restored\nPlease wait", juce::dontSendNotification);
        progressWindow->text = "Restoring bank";
    }
    importBankPresetsSysex();
}

void PanelLibrarian::importBankPresetsSysex()
{
    EditorDialogs::get().chooseFileToOpen (*this, "Load Bank ", folderOf (properties->getValue ("CurrentWorkingDirectoryBank")), "*.syx",
                                           [safeThis = juce::Component::SafePointer<PanelLibrarian> (this)] (juce::File chosen)
                                           {
                                               // A dialog closed without a choice leaves a File
                                               // that does not exist, which ends the import here.
                                               if (safeThis != nullptr && chosen.existsAsFile())
                                                   safeThis->bankFileChosen (chosen);
                                           });
}

void PanelLibrarian::bankFileChosen (const juce::File& file)
{
    properties->setValue ("CurrentWorkingDirectoryBank", file.getParentDirectory().getFullPathName());
    properties->saveIfNeeded();

    juce::MemoryBlock bank;
    // The tests run from cheap to costly: the size is compared before anything is loaded, so a
    // huge file is never read into memory, and the content is checked last.
    if (file.getSize() != BankFile::dumpSize || ! file.loadFileAsData (bank) || ! BankFile::isBankDump (bank))
    {
        Alerts::showMessage (AlertIcon::warning, "Error !", "This is not a valid Kolt 9 bank file.");
        return;
    }

    // The callback carries its own copy of the checked bytes, so a file changed while the question
    // is open does not alter what is sent.
    Alerts::askOkCancel (AlertIcon::warning, "Warning",
                         "The bank file \"" + file.getFileNameWithoutExtension() + "\" replaces all 256 presets of the Kolt 9.\n"
                         "Do you want to continue?",
                         [safeThis = juce::Component::SafePointer<PanelLibrarian> (this), bank] (bool ok)
                         {
                             if (safeThis != nullptr && ok)
                                 safeThis->startRestore (bank);
                         });
}

void PanelLibrarian::startRestore (juce::MemoryBlock bank)
{
    if (! instrumentConnectedForBank())
        return;
    restorePending = true;
    if (progressWindow != nullptr)
    {
        progressWindow->label->setText ("Loading bank\nPlease wait", juce::dontSendNotification);
        progressWindow->setVisible (true);
        progressWindow->toFront (false);
    }
    setProgressText ("Please wait");
    // Holds the bank until restoreTick sends it on its second tick; it also replaces whatever bank
    // an export would have saved.
    bankMessage = std::move (bank);
    tickCount = 0;
    startTimer (6, timings.restoreTickMs);
}

void PanelLibrarian::restoreTick()
{
    // The bank holds the cable for about a minute: it leaves from the processor's own sending
    // thread, and whatever the page sends meanwhile follows it.
    if (tickCount == 1)
    {
        // Half a second has passed since startRestore checked, so the connection is tested again
        // before the bank is handed over.
        if (! canReachInstrument())
        {
            restorePending = false;
            stopTimer (6);
            tickCount = 0;
            endTransfer();
            // Called for its message only. The window has been taken away first, so the user does
            // not see a restore still under way behind it.
            instrumentConnectedForBank();
            return;
        }
        // juce::MidiMessage copies the bytes, so bankMessage may be replaced by a received bank
        // while this one is still leaving.
        processor->sendMidiMessage (juce::MidiMessage (bankMessage.getData(), (int) bankMessage.getSize()));
    }
    // First true on the 22nd tick, about 5.5 seconds after the start at 250 ms a tick.
    if (tickCount > 20)
        setProgressText ("Restoring bank");

    // Read back only once the bank has had its time on the cable, or GET's own requests would
    // still be queued behind it when its probe gives up.
    if (++tickCount < timings.restoreTicks || processor->isLongMessageOnTheWire())
        return;

    tickCount = 0;
    stopTimer (6);
    // The read-back ends in bankWritten, which replaces the slot files and bankMessage with what
    // the instrument really holds.
    startGet();
}
