/*
 * Runs the editor's bank, preset and sequence saves against a scratch folder and compares the
 * questions asked and the files left behind. One table describes the three dialogs, and the tests
 * loop over it or pick an entry. SaveDialogs replaces the dialog by an object that answers at once
 * with a chosen file, while DesktopSaveDialogs works JUCE's own dialog box through its modal
 * windows. In both, settle() must run before results are read, because answers are handled through
 * the message loop. The editor's questions are recorded by an alert sink, not shown.
 */
#include "AnsweringDialogs.h"
#include "ComponentSearch.h"
#include "EditorTestFixture.h"
#include "Presets/Alerts.h"
#include "Presets/BankFile.h"
#include "Presets/SequenceFile.h"
#include "ScratchMounts.h"
#include "NamesThatAimOutside.h"

// The editor's save dialogs that write a file of their own making from the chosen one (the name
// with its extension): the overwrite question is asked once, about the very file written,
// whether the name was typed with its extension or without, and once agreed that file is
// replaced. A name's own dots stay in it.

namespace
{
    // One row of the table of dialogs: how to open it and how to tell that its file was really
    // written. `what` is also the key by which a test case names its dialog.
    struct SaveDialog
    {
        const char* what;
        const char* extension;
        std::function<void (PluginAudioProcessorEditor&)> open;
        /** Whether the file holds what this dialog writes (a preset of that name, for a preset). */
        std::function<bool (const juce::File&, const juce::String& presetName)> holdsWhatItWrites;
    };

    // Built once and handed out by reference, so iterators from separate calls belong to the same
    // vector. The bank export must stay first: the New Folder tests take entry 0 and set the
    // bank's working directory for it.
    const std::vector<SaveDialog>& dialogsOfTheEditor()
    {
        static const std::vector<SaveDialog> dialogs {
            { "EXPORT BANK", ".syx",
              [] (PluginAudioProcessorEditor& e) { e.panelLibrarian->buttonClicked (e.panelLibrarian->exportBank_k.get()); },
              [] (const juce::File& f, const juce::String&) { return f.getSize() == BankFile::dumpSize; } },
            { "SAVE AS", ".syx",
              [] (PluginAudioProcessorEditor& e) { e.buttonClicked (e.saveAs_k.get()); },
              [] (const juce::File& f, const juce::String& name)
              {
                  // The old content "the old file" is no preset, so the result has to be checked
                  // for a value before its name is compared.
                  auto p = SysexReader::readPresetFile (f);
                  return p.has_value() && p->getPresetName() == name;
              } },
            { "SAVE SEQUENCE", ".seq",
              [] (PluginAudioProcessorEditor& e) { e.panelSequencer->saveSequenceToPreset(); },
              [] (const juce::File& f, const juce::String&) { return SequenceFile::read (f).has_value(); } },
        };
        return dialogs;
    }

    // The wording must match what questions() builds, title, colon and message. The full path in
    // it is what shows which file the question was about.
    juce::String questionAbout (const juce::File& file)
    {
        return "File already exists: There's already a file called: " + file.getFullPathName()
               + "\n\nAre you sure you want to overwrite it?";
    }
}

class SaveDialogTest : public EditorTest
{
protected:
    void SetUp() override
    {
        putTheBankInStep (processor());
        folder = data.home().getChildFile ("Saved");
        folder.createDirectory();
    }

    /** Runs the message loop until everything posted so far, the answer to a question among it,
        has been handled. */
    void settle()
    {
        // Messages are handled in the order they were posted, so once this one has run, those
        // before it are done. Whatever they post in turn comes after it and is not waited for.
        bool reached = false;
        juce::MessageManager::callAsync ([&reached] { reached = true; });
        ASSERT_TRUE (pumpUntil ([&reached] { return reached; }));
    }

    // Keeps the alerts that ask something and leaves plain notices out, so an empty list means
    // that no question was asked, not that nothing was told.
    juce::StringArray questions() const
    {
        juce::StringArray texts;
        for (auto& a : alerts.getAlerts())
            if (a.isQuestion)
                texts.add (a.title + ": " + a.message);
        return texts;
    }

    // Lists folders as well as files, but not what is inside them. The file system gives no fixed
    // order, hence the sort; it minds case, so "#Tilde Folder" comes before "#nobody".
    static juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    juce::File folder;
    RecordingAlertSink alerts;
    // Declared after `alerts`, which it refers to: members are destroyed in reverse order, so the
    // override ends before the sink it uses is gone.
    ScopedAlertSink alertsInUse { alerts };
};

/** The dialogs answer with the file the test chose and, as the editor's own save dialog, never
    ask about replacing a file: the editor asks about the file it writes. */
class SaveDialogs : public SaveDialogTest
{
protected:
    AnsweringDialogs dialogs;
    // The same order holds here: the override must go before the dialogs it points to.
    EditorDialogs::ScopedOverride dialogsInUse { dialogs };
};

TEST_F (SaveDialogs, EachAsksAboutTheFileItWritesAndReplacesItOnceAgreed)
{
    auto& editor = makeEditor();
    // A name unlike the file's, so that finding "Mine" in the saved preset shows that the name was
    // taken from the chosen file.
    recorded->current.setPresetName ("Sound");

    struct Case { bool typedWithExtension, fileThere, agree; };
    // Declining is tried just where a file is there; without one no question comes, and there is
    // nothing to decline.
    const Case cases[] = {
        { false, true, true }, { true, true, true },
        { false, true, false }, { true, true, false },
        { false, false, true }, { true, false, true },
    };

    for (auto& dialog : dialogsOfTheEditor())
    {
        for (auto& c : cases)
        {
            SCOPED_TRACE (juce::String (dialog.what) + (c.typedWithExtension ? ", typed with the extension" : ", typed without")
                          + (c.fileThere ? ", over a file" : "") + (c.agree ? "" : ", declined"));
            // Two of the dialogs write "Mine.syx", so a file left from an earlier round could pass
            // for the one expected now.
            folder.deleteRecursively();
            folder.createDirectory();
            const auto target = folder.getChildFile (juce::String ("Mine") + dialog.extension);
            if (c.fileThere)
                target.replaceWithText ("the old file");

            alerts.clear();
            alerts.answer = c.agree;
            // The answer is "Mine.syx" or plain "Mine"; `target` is the same in both cases, since
            // the editor adds the extension that is not typed.
            dialogs.answer = c.typedWithExtension ? target : folder.getChildFile ("Mine");
            dialog.open (editor);
            settle();

            EXPECT_EQ (questions(), c.fileThere ? juce::StringArray { questionAbout (target) } : juce::StringArray());
            // The whole content of the folder is compared, so a stray "Mine" or "Mine.syx.syx"
            // would fail here even if the right file were written too.
            EXPECT_EQ (namesIn (folder), juce::StringArray { target.getFileName() }) << "never a copy beside it";
            if (c.agree)
                EXPECT_TRUE (dialog.holdsWhatItWrites (target, "Mine"));
            else
                EXPECT_EQ (target.loadFileAsString(), "the old file");
        }
    }
}

// The trap is the ".2" in "Pad v1.2", which looks like an extension. Replacing it would give "Pad
// v1.syx"; both ways of typing must give "Pad v1.2.syx" and a preset named "Pad v1.2".
TEST_F (SaveDialogs, ANamesOwnDotsStayInTheFileAndInThePresetsName)
{
    auto& editor = makeEditor();
    for (auto& dialog : dialogsOfTheEditor())
        for (auto typed : { juce::String ("Pad v1.2"), juce::String ("Pad v1.2") + dialog.extension })
        {
            SCOPED_TRACE (juce::String (dialog.what) + ", typed \"" + typed + "\"");
            folder.deleteRecursively();
            folder.createDirectory();
            // Saving may rename the current sound, so it is set back each time; otherwise the name
            // from the round before could satisfy the check.
            recorded->current.setPresetName ("Sound");
            dialogs.answer = folder.getChildFile (typed);
            dialog.open (editor);
            settle();

            const auto written = juce::String ("Pad v1.2") + dialog.extension;
            EXPECT_EQ (namesIn (folder), juce::StringArray { written });
            EXPECT_TRUE (dialog.holdsWhatItWrites (folder.getChildFile (written), "Pad v1.2"));
        }
}

//==============================================================================
/** The editor's own save dialog, the framework's, as the desktop shows it when it has none of
    its own; its file name is typed and its Save button clicked as a user does. */
class DesktopSaveDialogs : public SaveDialogTest
{
protected:
    // Index 0 is the modal component on top, so this gives the window a user would have to answer
    // next, or null when none is open.
    static juce::Component* inFront()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        return modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr;
    }

    /** Types the name into the dialog in front and clicks Save; then answers every question that
        comes with "Overwrite", the framework's own windows and the editor's alike. The files
        asked about, in order. */
    juce::StringArray saveAndAgree (const juce::String& typed)
    {
        juce::FileChooserDialogBox* dialog = nullptr;
        // The dialog opens through the message loop. The condition stores what it finds, so
        // `dialog` is set once the wait succeeds and null when it times out.
        EXPECT_TRUE (pumpUntil ([&] { return (dialog = dynamic_cast<juce::FileChooserDialogBox*> (inFront())) != nullptr; }));
        if (dialog == nullptr)
            return {};
        findInside<juce::FileBrowserComponent> (*dialog)->setFileName (typed);
        textButtonInside (*dialog, "Save")->triggerClick();

        juce::StringArray askedAbout;
        const auto fileAskedAbout = [] (const juce::String& text)
        {
            // From "...called: /a/Mine.syx" and the line break after it this takes "/a/Mine.syx".
            // A text without that phrase gives an empty string, which is still added to the list
            // and so makes the comparison fail.
            return text.fromFirstOccurrenceOf ("There's already a file called: ", false, false).upToFirstOccurrenceOf ("\n", false, false);
        };
        // Each pass answers at most one box, the one on top, and the wait goes on until no modal
        // window is left, so several questions in a row are all recorded.
        pumpUntil ([&]
        {
            if (auto* question = dynamic_cast<juce::AlertWindow*> (inFront()))
            {
                askedAbout.add (fileAskedAbout (question->getDescription()));
                question->exitModalState (1);
            }
            return inFront() == nullptr;
        });
        // JUCE runs the callback of a closed modal window in a later message, so no window being
        // open does not yet mean that the file is written.
        settle();
        // The editor's questions went to the alert sink and are added after the framework's. If
        // both asked about one file, the list would have two entries and not match the single one
        // expected.
        for (auto& text : questions())
            askedAbout.add (fileAskedAbout (text));
        return askedAbout;
    }
};

TEST_F (DesktopSaveDialogs, OneQuestionIsAskedAndOnlyAboutTheFileReallyWritten)
{
    // A dialog of the desktop's own is not a JUCE component, so inFront() would never find it.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop shows a dialog of its own";

    auto& editor = makeEditor();
    // `there` lists the files placed in the folder beforehand, and a null `askedAbout` means that
    // no question may come. In the first case both "Mine" and "Mine.syx" exist: the question must
    // name "Mine.syx", and "Mine" must stay as it was.
    struct Case { const char* dialog; juce::String typed; juce::StringArray there; const char* askedAbout; const char* written; };
    const auto bass = juce::String::fromUTF8 ("B\xc3\xa4ss");
    const Case cases[] = {
        { "EXPORT BANK", "Mine", { "Mine", "Mine.syx" }, "Mine.syx", "Mine.syx" },
        { "SAVE AS", "Mine", { "Mine", "Mine.syx" }, "Mine.syx", "Mine.syx" },
        { "SAVE SEQUENCE", "Mine", { "Mine", "Mine.seq" }, "Mine.seq", "Mine.seq" },
        // The preset's name is plain ASCII, and so is its file's.
        { "SAVE AS", bass + ".syx", { bass + ".syx" }, nullptr, "Bss.syx" },
        { "SAVE AS", bass + ".syx", { bass + ".syx", "Bss.syx" }, "Bss.syx", "Bss.syx" },
        // The framework reads a typed "~name" as a home folder; here it is a name in the folder shown.
        { "EXPORT BANK", "~nobody", {}, nullptr, "#nobody.syx" },
        { "SAVE AS", "~Tilde Pad", { "#Tilde Pad.syx" }, "#Tilde Pad.syx", "#Tilde Pad.syx" },
        { "SAVE SEQUENCE", "~x", {}, nullptr, "#x.seq" },
    };
    // Made before the loop and read after it, so that its list of changes covers all the cases
    // together.
    const OutsideTheDataFolder outside;

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dialog) + ", typed \"" + c.typed + "\" beside " + c.there.joinIntoString (", "));
        folder.deleteRecursively();
        folder.createDirectory();
        // Each case opens one dialog, but all three directories are set, so whichever it is starts
        // in the scratch folder and a typed name lands there.
        processor().getProperties().setValue ("CurrentWorkingDirectory", folder.getFullPathName());
        processor().getProperties().setValue ("CurrentWorkingDirectoryBank", folder.getFullPathName());
        processor().getProperties().setValue ("CurrentWorkingDirectorySequence", folder.getFullPathName());
        for (auto& name : c.there)
            folder.getChildFile (name).replaceWithText ("the old file");
        recorded->current.setPresetName ("Sound");
        alerts.clear();

        // The result is used without a check, so a case must spell its dialog exactly as the table
        // does.
        const auto& dialog = *std::find_if (dialogsOfTheEditor().begin(), dialogsOfTheEditor().end(),
                                            [&] (const SaveDialog& d) { return juce::String (d.what) == c.dialog; });
        dialog.open (editor);
        const auto asked = saveAndAgree (c.typed);

        EXPECT_EQ (asked, c.askedAbout != nullptr ? juce::StringArray { folder.getChildFile (c.askedAbout).getFullPathName() }
                                                  : juce::StringArray());
        const auto written = folder.getChildFile (c.written);
        EXPECT_TRUE (dialog.holdsWhatItWrites (written, written.getFileNameWithoutExtension()));
        for (auto& name : c.there)
        {
            // The other files placed there must keep their content, for instance the one with the
            // umlaut when the preset goes to "Bss.syx".
            if (name != c.written)
            {
                EXPECT_EQ (folder.getChildFile (name).loadFileAsString(), "the old file") << name;
            }
        }
    }
    EXPECT_EQ (outside.changes(), juce::StringArray());
}

TEST_F (DesktopSaveDialogs, TheDialogsNewFolderMakesEachNameInsideTheFolderShown)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop shows a dialog of its own";

    auto& editor = makeEditor();
    processor().getProperties().setValue ("CurrentWorkingDirectoryBank", folder.getFullPathName());
    const OutsideTheDataFolder outside;
    const auto& exportBank = dialogsOfTheEditor()[0];

    for (auto* typed : { "~nobody", "~Tilde Folder", "~" })
    {
        SCOPED_TRACE (typed);
        exportBank.open (editor);
        juce::FileChooserDialogBox* dialog = nullptr;
        ASSERT_TRUE (pumpUntil ([&] { return (dialog = dynamic_cast<juce::FileChooserDialogBox*> (inFront())) != nullptr; }));
        textButtonInside (*dialog, "New Folder")->triggerClick();

        juce::AlertWindow* prompt = nullptr;
        ASSERT_TRUE (pumpUntil ([&] { return (prompt = dynamic_cast<juce::AlertWindow*> (inFront())) != nullptr; }));
        prompt->getTextEditor ("Folder Name")->setText (typed);
        textButtonInside (*prompt, "Create Folder")->triggerClick();
        // The expected folder comes from the same rule that makes names legal; the literal list
        // after the loop pins down what that rule gives, such as "#" for "~".
        EXPECT_TRUE (pumpUntil ([&] { return folder.getChildFile (LibraryFiles::legalName (typed)).isDirectory(); }));

        ASSERT_TRUE (pumpUntil ([&] { return inFront() == dialog; }));
        textButtonInside (*dialog, "Cancel")->triggerClick();
        // The next round looks for any file dialog in front, so this one must be gone first or it
        // would be taken for the new one.
        ASSERT_TRUE (pumpUntil ([&] { return inFront() == nullptr; }));
    }
    EXPECT_EQ (namesIn (folder), (juce::StringArray { "#", "#Tilde Folder", "#nobody" }));
    EXPECT_EQ (outside.changes(), juce::StringArray());
}

TEST_F (DesktopSaveDialogs, TheDialogsNewFolderMakesNothingOfAnEmptyNameAndTellsARefusalInFrontOfTheDialog)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop shows a dialog of its own";

    auto& editor = makeEditor();
    processor().getProperties().setValue ("CurrentWorkingDirectoryBank", folder.getFullPathName());
    ASSERT_TRUE (folder.getChildFile ("Pads").createDirectory());
    // Declared outside the loop, so once made it lasts to the end of the test. That is why the
    // read-only case comes last: a case after it would find the folder read-only too.
    std::unique_ptr<ScratchMounts::ReadOnlyFolder> readOnly;

    struct Case
    {
        const char* typed;
        bool inAReadOnlyFolder;
        juce::String told; // empty: nothing is told
    };
    // Blanks alone count as an empty name and close the prompt silently, whereas "..." is a name
    // that gets refused with a message.
    const Case cases[] {
        { "", false, {} },
        { "   ", false, {} },
        { "...", false, "This name cannot be given to a folder.\nPlease choose a different name." },
        { "Pads", false, "The folder name you are using already exists.\nPlease choose a different name." },
        { "Leads", true, "The folder \"Leads\" could not be created: the folder \"" + folder.getFullPathName() + "\" is read-only." },
    };

    // One dialog for all: a box told where none should be would stand in front of the next prompt.
    dialogsOfTheEditor()[0].open (editor);
    juce::FileChooserDialogBox* dialog = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { return (dialog = dynamic_cast<juce::FileChooserDialogBox*> (inFront())) != nullptr; }));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.typed + "\"");
        if (c.inAReadOnlyFolder)
        {
            readOnly = std::make_unique<ScratchMounts::ReadOnlyFolder> (folder);
            // Where the folder cannot be made read-only, just this case is left out, with the
            // reason printed, and the checks after the loop still run.
            if (! readOnly->isReadOnly())
            {
                std::cout << "[ SKIPPED  ] the read-only case: " << readOnly->whyNotReadOnly() << std::endl;
                continue;
            }
        }
        textButtonInside (*dialog, "New Folder")->triggerClick();
        juce::AlertWindow* prompt = nullptr;
        ASSERT_TRUE (pumpUntil ([&] { return (prompt = dynamic_cast<juce::AlertWindow*> (inFront())) != nullptr; }));
        // A message box is an AlertWindow as well, so the cast above would accept one left over
        // from the case before; the name tells them apart.
        ASSERT_EQ (prompt->getName(), "New Folder") << "a box was told before this prompt: " << prompt->getDescription();
        prompt->getTextEditor ("Folder Name")->setText (c.typed);
        textButtonInside (*prompt, "Create Folder")->triggerClick();

        if (c.told.isEmpty())
        {
            ASSERT_TRUE (pumpUntil ([&] { return inFront() == dialog; })) << "nothing is told, the dialog is in front again";
            continue;
        }
        juce::AlertWindow* box = nullptr;
        // The prompt is itself an AlertWindow and may still be in front for a moment, so it is
        // excluded by its address.
        ASSERT_TRUE (pumpUntil ([&] { return (box = dynamic_cast<juce::AlertWindow*> (inFront())) != nullptr && box != prompt; }));
        // A box's description is its title and its message.
        EXPECT_EQ (box->getDescription(), "Error. " + c.told);
        // Index 1 is the window right behind the top one. Finding the dialog there shows that the
        // refusal did not close it and that the prompt is gone.
        EXPECT_EQ (inFront() == box && juce::ModalComponentManager::getInstance()->getModalComponent (1) == dialog, true)
            << "the box stands in front of the dialog, which stays open";
        textButtonInside (*box, "OK")->triggerClick();
        // The next case clicks New Folder in this dialog, so the box has to be closed and the
        // dialog in front again before the loop goes on.
        ASSERT_TRUE (pumpUntil ([&] { return inFront() == dialog; }));
    }
    textButtonInside (*dialog, "Cancel")->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return inFront() == nullptr; }));
    EXPECT_EQ (namesIn (folder), juce::StringArray { "Pads" }) << "nothing was made";
}
