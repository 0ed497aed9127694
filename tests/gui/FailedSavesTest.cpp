/*
 * Makes saves fail and checks that the user is told so in one message and that the old file keeps
 * its bytes. The first fixture calls the editor's save methods with recorded requests, prepared
 * dialog answers and a recording alert sink, so message texts can be compared directly. The
 * standalone fixture repeats one case with the real pointer and looks for the boxes on the
 * desktop. The last test leaves saving aside and checks how the window sink queues boxes that are
 * asked for together. Where the system cannot provide an unwritable folder, the tests that need
 * one skip.
 */
#include "AlertButtons.h"
#include "AlertTexts.h"
#include "AnsweringDialogs.h"
#include "EditorTestFixture.h"
#include "Editor/WindowAlertSink.h"
#include "Presets/Alerts.h"
#include "Presets/BankFile.h"
#include "ScratchMounts.h"
#include "Screenshots.h"
#include "StandaloneLibrarianFixture.h"

// Each save of the editor into a folder that takes no write, as a user meets one: a read-only
// folder, a full disk.

static juce::MemoryBlock bytesOf (const juce::File& file)
{
    // The result of the load is not looked at: a missing file gives an empty block, which then
    // differs from the expected bytes.
    juce::MemoryBlock content;
    file.loadFileAsData (content);
    return content;
}

/** The framework's alert boxes (and prompts) that stand on the screen now. */
static std::vector<juce::AlertWindow*> boxesShowing()
{
    // The pointers are borrowed. A box can be deleted once it is answered, so callers fetch a new
    // list after running the message loop.
    std::vector<juce::AlertWindow*> boxes;
    auto& desktop = juce::Desktop::getInstance();
    // A box is found as a top-level component of the desktop; one that exists but is hidden is
    // left out.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)); box != nullptr && box->isShowing())
            boxes.push_back (box);
    return boxes;
}

// Supplies the contents that stand in the files before a save is tried: a preset with a chosen
// name and a whole bank.
class FailedSaves : public EditorTest
{
protected:
    static SysexReader presetNamed (const juce::String& name)
    {
        // The name is set before the memory is filled, so that the filling step already finds it.
        SysexReader preset;
        preset.setPresetName (name);
        preset.fillMemoryFromPreset();
        return preset;
    }

    /** A bank dump as the instrument sends one: the slots in a valid frame. */
    static juce::MemoryBlock someBank()
    {
        // The block starts zeroed, so the slots between the head and the closing 0xf7 are all
        // zero. The length is exactly BankFile::dumpSize, with the end byte in the last place.
        juce::MemoryBlock bank ((size_t) BankFile::dumpSize, true);
        auto* b = static_cast<juce::uint8*> (bank.getData());
        const juce::uint8 head[] = { 0xf0, 0x04, 0x0c, 0x01 };
        std::copy (std::begin (head), std::end (head), b);
        b[BankFile::dumpSize - 1] = 0xf7;
        return bank;
    }
};

TEST_F (FailedSaves, EachSaveThatCannotWriteSaysOnceThatNothingWasSavedAndKeepsTheFile)
{
    auto& editor = makeEditor();
    AnsweringDialogs dialogs;
    // The override refers to the dialogs declared just before it. Locals are destroyed in reverse
    // order, so it is undone while they still exist; the alert sink below follows the same order.
    EditorDialogs::ScopedOverride dialogsInUse (dialogs);
    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse (alerts);
    alerts.answer = true;   // yes, replace the file

    const auto oldPreset = presetNamed ("Old Sound").getDump();
    const juce::String oldSequenceText ("<?xml version=\"1.0\"?>\n<sequence/>\n");
    // The byte count leaves out the terminating zero, so the block equals what a text file would
    // hold.
    const juce::MemoryBlock oldSequence (oldSequenceText.toRawUTF8(), oldSequenceText.getNumBytesAsUTF8());

    // One way of saving. The text in what names both the trace and the folder, oldBytes is put
    // into the file beforehand and compared afterwards, and run starts the save on that file.
    struct Save
    {
        const char* what;
        const char* fileName;
        juce::MemoryBlock oldBytes;
        std::function<void (const juce::File&)> run;
    };
    const Save saves[] = {
        { "SAVE, the instrument silent", "Mine.syx", oldPreset, [&] (const juce::File& file)
          {
              // The case of the two boxes: the held sound is to be saved, and the write fails.
              editor.panelLibrarian->loadedFile = file;
              recorded->current = presetNamed ("Held");
              // A reply count that stays at 0 plays the silent instrument, so the save has to go
              // on without an answer.
              recorded->replyCount = 0;
              editor.buttonClicked (editor.save_k.get());
              // The click only starts the wait, and the save is over when timer 6 has stopped. A
              // failed ASSERT leaves just this lambda, so the checks in the loop below still run.
              ASSERT_TRUE (pumpUntil ([&] { return ! editor.isTimerRunning (6); }));
          } },
        { "SAVE AS over a file", "Mine.syx", oldPreset, [&] (const juce::File& file)
          {
              recorded->current = presetNamed ("Mine");
              // The file chooser answers with a file that exists, which raises the question about
              // replacing it; the sink says yes.
              dialogs.answer = file;
              editor.buttonClicked (editor.saveAs_k.get());
          } },
        { "EXPORT BANK over a file", "Bank.syx", someBank(), [&] (const juce::File& file)
          {
              editor.panelLibrarian->bankMessage = someBank();
              // The export is given a complete dump and a bank marked as in step, so that the
              // unwritable folder is what stops it.
              editor.panelLibrarian->hardwareBank->inSync = true;
              dialogs.answer = file;
              editor.panelLibrarian->exportBankPresetsSysex();
          } },
        { "SAVE SEQUENCE over a file", "Steps.seq", oldSequence, [&] (const juce::File& file)
          {
              dialogs.answer = file;
              editor.panelSequencer->saveSequenceToPreset();
          } },
    };

    // Four saves with two causes make eight rounds. A skip inside the loop ends the whole test,
    // not just the round.
    for (auto& save : saves)
        for (const bool fullDisk : { false, true })
        {
            const auto what = juce::String (save.what) + (fullDisk ? ", full disk" : ", read-only folder");
            SCOPED_TRACE (what);
            // Each round gets a folder of its own, for example SAVE-AS-over-a-file-ro and
            // SAVE-AS-over-a-file-full, so no round meets the leftovers of another.
            const auto folder = data.home().getChildFile (juce::String (save.what).replaceCharacter (' ', '-') + (fullDisk ? "-full" : "-ro"));
            const auto file = folder.getChildFile (save.fileName);
            // The callback puts the old file in place, since nothing can be written there later.
            // The size passed last is that of the old bytes plus 65536, so it grows with the file.
            ScratchMounts::UnwritableFolder unwritable (folder, fullDisk ? ScratchMounts::UnwritableFolder::Kind::fullDisk
                                                                         : ScratchMounts::UnwritableFolder::Kind::readOnly,
                                                        [&] { ASSERT_TRUE (file.replaceWithData (save.oldBytes.getData(), save.oldBytes.getSize())); },
                                                        (int) save.oldBytes.getSize() + 64 * 1024);
            if (unwritable.whyNot().isNotEmpty())
                GTEST_SKIP() << unwritable.whyNot();
            // Counted with the old file already there, so a temporary file left behind by the
            // failed save would raise the number.
            const auto namesBefore = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size();
            // The sink is shared by all rounds; without clearing it, the messages of the round
            // before would be counted again.
            alerts.clear();

            save.run (file);
            // Gives messages that are posted rather than shown at once the time to arrive,
            // including a second one that should not come.
            pump (50);

            // Questions are left out, because the one about replacing the file is expected; only
            // statements count towards the single message.
            juce::StringArray messages;
            for (auto& a : alerts.getAlerts())
                if (! a.isQuestion)
                    messages.add (a.title + ": " + a.message);
            // This has to be an ASSERT: the lines below index the first message.
            ASSERT_EQ (messages.size(), 1) << alertTexts (alerts).joinIntoString ("\n---\n");
            const auto cause = fullDisk ? "Nothing was saved: the disk that holds the folder \"" + folder.getFullPathName() + "\" is full."
                                        : "Nothing was saved: the folder \"" + folder.getFullPathName() + "\" is read-only.";
            EXPECT_TRUE (messages[0].startsWith ("Error: ")) << messages[0];
            EXPECT_TRUE (messages[0].contains (cause + "\nThe file \"" + file.getFileName() + "\" keeps what it held.")) << messages[0];
            // With the expected phrase taken out, no other "saved" may remain. This catches a text
            // that reports the failure and a success together.
            EXPECT_FALSE (messages[0].replace ("Nothing was saved", {}).contains ("saved")) << messages[0];

            EXPECT_TRUE (bytesOf (file) == save.oldBytes);
            EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), namesBefore)
                << "no file is left half written";
        }
}

TEST_F (FailedSaves, ATopBarRenameRefusedByAReadOnlyFolderIsTriedAgainWithTheSameName)
{
    auto& editor = makeEditor();
    AnsweringDialogs dialogs;
    EditorDialogs::ScopedOverride dialogsInUse (dialogs);
    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse (alerts);

    const auto folder = data.home().getChildFile ("Shared Sounds");
    const auto file = folder.getChildFile ("Mine.syx");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (presetNamed ("Old Name").writePresetToFile (file));
    // Points the preset selector at the shared folder, so that its rename works on the file there.
    processor().getProperties().setValue ("PresetSelectorFolder", folder.getFullPathName());
    editor.panelLibrarian->loadedFile = file;
    // The held sound is read from the same file, so the page and the processor agree on what is
    // loaded before the rename.
    recorded->current = SysexReader (file);
    auto& selector = *editor.presetSelector_k;

    {
        ScratchMounts::ReadOnlyFolder readOnly (folder);
        if (! readOnly.isReadOnly())
            GTEST_SKIP() << "no read-only folder to be had: " << readOnly.whyNotReadOnly();
        // Calls the handler of the rename prompt directly, as if the prompt had been confirmed
        // with this name.
        selector.renameAnswered (true, "Foo Name");
        const auto said = alertTexts (alerts);
        ASSERT_EQ (said.size(), 1) << said.joinIntoString ("\n---\n");
        EXPECT_TRUE (said[0].contains ("the folder \"" + folder.getFullPathName() + "\" is read-only")) << said[0];
        EXPECT_EQ (SysexReader (file).getPresetName(), "Old Name");
    }

    // The folder writable again, the same name once more: written this time, and loaded as the sound.
    alerts.clear();
    // Forgets the earlier requests, so that the loadPreset looked for below can only come from the
    // second attempt.
    recorded->calls.clear();
    // Repeating the name is the point: a selector that had kept "Foo Name" after the refusal could
    // take this for no change and write nothing.
    selector.renameAnswered (true, "Foo Name");
    EXPECT_EQ (SysexReader (file).getPresetName(), "Foo Name");
    EXPECT_TRUE (recorded->calls.contains ("loadPreset Mine.syx quiet")) << recorded->calls.joinIntoString (",");
    EXPECT_TRUE (alertTexts (alerts).isEmpty()) << alertTexts (alerts).joinIntoString ("\n---\n");
}

//============================================================================== on the display
/** The standalone's window under the window manager, driven with the real pointer: "Warm Pad"
    of "My Sounds" loaded by a double-click, and "My Sounds" then read-only. */
class StandaloneFailedSave : public StandaloneLibrarian
{
protected:
    /** The whole screen, as the user sees it, into the screenshot folder when one is named. */
    static void captureScreen (const juce::String& name)
    {
        const auto folder = Screenshots::folder();
        // With no screenshot folder named, no picture is taken.
        if (folder == juce::File())
            return;
        folder.createDirectory();
        juce::ChildProcess capture;
        // The picture is an aid and not a check: a tool that does not start is ignored, and the
        // wait for it ends after 20 seconds.
        if (capture.start (juce::StringArray { "import", "-window", "root", folder.getChildFile (name).getFullPathName() }))
            capture.waitForProcessToFinish (20000);
    }
};

TEST_F (StandaloneFailedSave, AfterAFailedSaveOneBoxStandsAndOneClickOnItsButtonClosesIt)
{
    using namespace StandaloneInput;
    const auto file = mySounds.getChildFile ("Warm Pad.syx");
    RealPointer::moveTo (screenCentreOfCell (rowOf ("Warm Pad"), 2));
    RealPointer::xdotool ("click --repeat 2 --delay 80 1");
    ASSERT_TRUE (waitFor ([&] { return page().loadedFile == file; })) << "the double-click loaded the preset";

    const auto before = bytesOf (file);
    // Made read-only after the preset is loaded and its bytes are read, so that just the save
    // meets the restriction.
    ScratchMounts::ReadOnlyFolder readOnly (mySounds);
    if (! readOnly.isReadOnly())
        GTEST_SKIP() << "no read-only folder to be had: " << readOnly.whyNotReadOnly();

    // No instrument answers: a second after the click the held sound is to be saved, and cannot be.
    RealPointer::moveTo (*editor->save_k);
    RealPointer::xdotool ("click 1");
    ASSERT_TRUE (waitFor ([] { return ! boxesShowing().empty(); }));
    MessageLoop::runUntil ([] { return false; }, 1500);   // what else would come has come by now
    captureScreen ("failed-save.png");

    const auto boxes = boxesShowing();
    ASSERT_EQ (boxes.size(), 1u) << "one box at a time";
    auto* box = boxes.front();
    EXPECT_TRUE (box->getDescription().contains ("Nothing was saved: the folder \"" + mySounds.getFullPathName() + "\" is read-only."))
        << box->getDescription();
    EXPECT_FALSE (box->getDescription().replace ("Nothing was saved", {}).contains ("saved")) << box->getDescription();

    auto* ok = alertButtonNamed (*box, "OK");
    ASSERT_NE (ok, nullptr);
    RealPointer::moveTo (*ok);
    RealPointer::xdotool ("click 1");

    EXPECT_TRUE (waitFor ([] { return boxesShowing().empty(); })) << "the click on the box's button closed it";
    // A box that was waiting would appear only after the first one closes, so the loop runs on for
    // half a second before the desktop is checked again.
    MessageLoop::runUntil ([] { return false; }, 500);
    EXPECT_TRUE (boxesShowing().empty()) << "and no other box stood beneath it";
    EXPECT_TRUE (bytesOf (file) == before);
}

//============================================================================== one box at a time
TEST (AlertBoxes, BoxesThatComeTogetherStandOneAfterTheOtherAndNoneTwice)
{
    WindowAlertSink::install();   // as every instance does
    // The condition is never true, so this runs the message loop for the full time.
    auto pumpFor = [] (int ms) { MessageLoop::runUntil ([] { return false; }, ms); };
    // Returns the single box showing if its title or text matches, otherwise nullptr, which
    // answer() then reports. The prompt is found by its title "Rename", the alerts by their
    // message.
    auto onlyBoxSays = [&] (const juce::String& text)
    {
        pumpFor (200);
        const auto boxes = boxesShowing();
        EXPECT_EQ (boxes.size(), 1u) << text;
        return boxes.size() == 1 && (boxes[0]->getName() == text || boxes[0]->getDescription().contains (text)) ? boxes[0] : nullptr;
    };
    auto answer = [] (juce::AlertWindow* box, const juce::String& button)
    {
        ASSERT_NE (box, nullptr);
        ASSERT_NE (alertButtonNamed (*box, button), nullptr);
        // triggerClick() is handled later by the message loop, so the box closes during the next
        // pumping and not here.
        alertButtonNamed (*box, button)->triggerClick();
    };

    // A prompt stands: what is said meanwhile waits for its answer.
    bool prompted = false;
    EditorDialogs::get().askForText ("Rename", "Please enter a new name for the preset:", "Pad",
                                     [&prompted] (bool, juce::String) { prompted = true; });
    juce::String answered;
    Alerts::showMessage (AlertIcon::warning, "Error", "First");
    Alerts::askOkCancel (AlertIcon::warning, "Warning", "Second?", [&answered] (bool ok) { answered = ok ? "ok" : "cancel"; });
    Alerts::showMessage (AlertIcon::warning, "Error", "First");   // word for word again: not a second box
    Alerts::showMessage (AlertIcon::warning, "Error", "Third");

    answer (onlyBoxSays ("Rename"), "Cancel");
    EXPECT_TRUE (MessageLoop::runUntil ([&prompted] { return prompted; }, 2000));
    answer (onlyBoxSays ("First"), "OK");
    // Kept in a variable so that the callback can be seen not to have run while the question is on
    // the screen.
    auto* question = onlyBoxSays ("Second?");
    EXPECT_TRUE (answered.isEmpty()) << "answered only once shown and clicked";
    answer (question, "OK");
    // The repeated "First" was asked for before "Third", so if it had been queued it would stand
    // here instead.
    answer (onlyBoxSays ("Third"), "OK");
    pumpFor (300);
    EXPECT_TRUE (boxesShowing().empty());
    EXPECT_EQ (answered, "ok");
}
