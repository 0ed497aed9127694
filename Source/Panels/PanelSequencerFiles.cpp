// The sequencer page's Load Sequence and Save Sequence: the page and the sequence record to and
// from a sequence file, behind the editor's file dialogs.

#include "PanelSequencer.h"
#include "Editor/EditorDialogs.h"
#include "Panels/SequencerDestinations.h"
#include "PluginProcessor.h"
#include "Presets/Alerts.h"
#include "Presets/SequenceFile.h"
#include "Presets/WriteFailure.h"

namespace
{
    // Load and save share this key, so either dialog opens in the folder the other last used.
    const juce::String folderKey ("CurrentWorkingDirectorySequence");
}

// The document is copied into the callback, so edits made while the dialog is open do not reach
// the file. SequenceFile::write runs only after the user has named a file.
void PanelSequencer::saveSequenceToPreset()
{
    // What is saved is what the page shows when Save is clicked.
    const auto document = sequenceFileOfPage();
    // A name typed without ".seq" gets it, so that Load Sequence lists the file.
    EditorDialogs::get().chooseFileToWrite (*this, "Save Sequence as ", rememberedFolder().getChildFile ("Kolt 9 Sequence"),
                                            SequenceFile::filePattern,
                                            [] (const juce::File& chosen) { return EditorDialogs::withExtension (chosen, ".seq"); },
                                            [safeThis = juce::Component::SafePointer<PanelSequencer> (this), document] (juce::File file)
                                            {
                                                // The answer can arrive after the page was deleted.
                                                // The SafePointer is null then and the answer is
                                                // dropped.
                                                if (safeThis != nullptr)
                                                    safeThis->saveSequence (file, document);
                                            });
}

void PanelSequencer::loadSequenceFromPreset()
{
    EditorDialogs::get().chooseFileToOpen (*this, "Load Sequence ", rememberedFolder(), SequenceFile::filePattern,
                                           [safeThis = juce::Component::SafePointer<PanelSequencer> (this)] (juce::File chosen)
                                           {
                                               if (safeThis != nullptr)
                                                   safeThis->loadChosenSequence (chosen);
                                           });
}

// Ratchet, destination, amount, mod-only and the two end steps come from the controls, the rest of
// the sequence from the current preset's record.
SequenceFile PanelSequencer::sequenceFileOfPage() const
{
    SequenceFile file;
    file.ratchetCount = (int) ratchetCount_k->getValue();
    file.destination = seqModDest_k->getText();
    file.modAmount = (int) modAmount_k->getValue();
    file.modOnly = modOnly_k->getToggleState();
    {
        // The lock covers just the copy. With no current preset the file keeps the sequence it was
        // constructed with.
        const juce::ScopedLock guard (processor->currentPresetLock);
        if (auto* preset = processor->currentPreset.get())
            file.sequence = preset->sequence;
    }
    // Has to follow the copy above, which would overwrite both values. The fields count from 1 and
    // the record from 0, so a shown 16 is written as 15.
    file.sequence.firstStep = (juce::uint16) (firstStep_k->getValue() - 1);
    file.sequence.lastStep = (juce::uint16) (lastStep_k->getValue() - 1);
    return file;
}

void PanelSequencer::saveSequence (const juce::File& file, const SequenceFile& document)
{
    // An empty file means that no name was agreed on, so neither the folder nor anything else is
    // touched.
    if (file == juce::File())
        return;

    rememberFolderOf (file);
    if (! document.write (file))
        Alerts::showMessage (AlertIcon::warning, "Error",
                             "Could not save the sequence.\n" + WriteFailure::nothingSaved (file, (juce::int64) document.toText().getNumBytesAsUTF8()));
}

void PanelSequencer::loadChosenSequence (const juce::File& chosen)
{
    // This also ends a load without a chosen file, since an empty File never exists as a file.
    if (! chosen.existsAsFile())
        return;

    // Remembered before the file is read, so the folder is kept even when the content turns out
    // not to be a sequence.
    rememberFolderOf (chosen);
    if (const auto file = SequenceFile::read (chosen))
        applySequenceFile (*file);
    else
        Alerts::showMessage (AlertIcon::warning, "Error",
                             "\"" + chosen.getFileName() + "\" is not a sequence file.\nNothing was loaded.");
}

// Sets the controls, then the record, then the two step parameters, and sends last, because the
// send takes the whole sequence from the record.
void PanelSequencer::applySequenceFile (const SequenceFile& file)
{
    // The fields and the box reach their change handling later, the toggle at once.
    ratchetCount_k->setValue (file.ratchetCount, juce::sendNotificationAsync);

    if (file.destination == SequencerDestinations::unusedText)
        seqModDest_k->setText (file.destination, juce::sendNotificationAsync);
    else if (const auto id = SequencerDestinations::idOf (file.destination); id > 0)
        seqModDest_k->setSelectedId (id, juce::sendNotificationAsync);
    // A destination this editor does not know stays as it was.

    modAmount_k->setValue (file.modAmount, juce::sendNotificationAsync);
    modOnly_k->setToggleState (file.modOnly, juce::sendNotification);

    {
        // The guard ends with this block, so the parameter calls and the send below run without
        // holding the lock.
        const juce::ScopedLock guard (processor->currentPresetLock);
        if (auto* preset = processor->currentPreset.get())
            preset->sequence = file.sequence;
    }
    // The file counts steps from 0, as setStepParameter expects, so nothing is subtracted here.
    setStepParameter (firstStepId, file.sequence.firstStep);
    setStepParameter (lastStepId, file.sequence.lastStep);
    sendSequenceAndShow();
}

juce::File PanelSequencer::rememberedFolder() const
{
    // The value is empty until a folder has been remembered, and juce::File must not be built from
    // a path that is not absolute. An empty or vanished folder falls back to the user's documents.
    const auto path = processor->getProperties().getValue (folderKey);
    const auto folder = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    return folder.isDirectory() ? folder : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void PanelSequencer::rememberFolderOf (const juce::File& file)
{
    auto& prefs = processor->getProperties();
    prefs.setValue (folderKey, file.getParentDirectory().getFullPathName());
    prefs.saveIfNeeded();
}
