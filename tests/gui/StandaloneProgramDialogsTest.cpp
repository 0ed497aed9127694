#include "ComponentSearch.h"
#include "Screenshots.h"
#include "StandaloneProgram.h"

// The built standalone program's file dialogs under the window manager, driven with the real
// pointer and keyboard: the program quits with a dialog open (and its New Folder prompt) by its
// close button and on SIGINT and SIGTERM, ending with status 0 and no error; the save dialog's
// New Folder prompt takes the keys at once, stays in front of the dialog, and Return answers it
// only while the user can see it.

namespace
{
    /** Where a user clicks: in the program's window, from its top-left corner, and in its save
        dialog, from the dialog's. */
    struct Places
    {
        juce::Point<int> saveAs, sequencerTab, saveSequence, loadSequence, librarianTab, exportBank;
        juce::Point<int> newFolderInDialog, fileListInDialog;
    };

    enum class Quit { closeButton, sigint, sigterm };

    const char* nameOf (Quit quit)
    {
        switch (quit)
        {
            case Quit::closeButton: return "its close button";
            case Quit::sigint:      return "SIGINT";
            case Quit::sigterm:     return "SIGTERM";
        }
        return "";
    }
}

class StandaloneProgramDialogs : public StandaloneProgram
{
protected:
    void learnPlaces() override
    {
        const auto inWindow = [this] (juce::Component& c) { return c.getScreenBounds().getCentre() - origin; };
        places.saveAs = inWindow (*editor->saveAs_k);
        places.sequencerTab = inWindow (*editor->showSequencer_k);
        places.librarianTab = inWindow (*editor->showLibrarian_k);
        places.exportBank = inWindow (*editor->panelLibrarian->exportBank_k);
        editor->showSequencer_k->setToggleState (true, juce::sendNotificationSync);
        places.saveSequence = inWindow (*editor->panelSequencer->saveSequence_k);
        places.loadSequence = inWindow (*editor->panelSequencer->loadSequence_k);
        editor->showLibrarian_k->setToggleState (true, juce::sendNotificationSync);

        // The program's save dialog has the size and layout of this process's own.
        editor->buttonClicked (editor->saveAs_k.get());
        juce::FileChooserDialogBox* dialog = nullptr;
        ASSERT_TRUE (pumpUntil ([&]
        {
            auto& modal = *juce::ModalComponentManager::getInstance();
            dialog = dynamic_cast<juce::FileChooserDialogBox*> (modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr);
            return dialog != nullptr && dialog->isShowing();
        })) << "this process's save dialog opens";
        auto* newFolder = textButtonInside (*dialog, "New Folder");
        auto* fileList = findInside<juce::ListBox> (*dialog);
        ASSERT_TRUE (newFolder != nullptr && fileList != nullptr);
        places.newFolderInDialog = dialog->getLocalPoint (newFolder, newFolder->getLocalBounds().getCentre());
        places.fileListInDialog = dialog->getLocalPoint (fileList, juce::Point<int> (fileList->getWidth() / 2, fileList->getHeight() - 12));
        textButtonInside (*dialog, "Cancel")->triggerClick();
        ASSERT_TRUE (pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    }

    /** Clicks the way to the dialog as a user does; the dialog's window once it shows on top.
        A click that came before the program took clicks is made again, while no window has
        opened since. */
    unsigned long openDialog (const juce::String& which)
    {
        std::vector<juce::Point<int>> clicks;
        if (which == "SAVE AS")             clicks = { places.saveAs };
        else if (which == "SAVE SEQUENCE")  clicks = { places.sequencerTab, places.saveSequence };
        else if (which == "LOAD SEQUENCE")  clicks = { places.sequencerTab, places.loadSequence };
        else if (which == "EXPORT BANK")    clicks = { places.librarianTab, places.exportBank };

        for (int attempt = 0; attempt < 4; ++attempt)
        {
            for (auto place : clicks)
                click (place);
            if (const auto dialog = boxThatOpens (10000))
            {
                // Clicked where it stands once the window manager has placed it for good.
                RealPointer::FramedAndStill framed (dialog);
                framed.withoutTitleBar();
                EXPECT_TRUE (RealPointer::waitFor ([&] { return framed(); })) << "the dialog: " << framed.whatIsMissing();
                return dialog;
            }
            if (StandaloneInput::newWindowBesides (windowsBefore) != 0)
                break;
        }
        Screenshots::writeScreen ("standalone program, no " + which + " dialog.png");
        return 0;
    }

    /** A click there in the dialog, from its top-left corner. */
    void clickInDialog (unsigned long dialog, juce::Point<int> where)
    {
        int x = 0, y = 0;
        ASSERT_TRUE (RealPointer::screenOriginOf (dialog, x, y));
        clickOnScreen (where + juce::Point<int> (x, y));
    }

    /** Clicks the dialog's New Folder; its prompt once it shows on top with the keyboard focus. */
    unsigned long openNewFolderPrompt (unsigned long dialog)
    {
        // A click that came before the program took clicks is made again: while the prompt is
        // open, a click on the dialog is none of the dialog's.
        unsigned long prompt = 0;
        for (int attempt = 0; attempt < 4 && prompt == 0; ++attempt)
        {
            clickInDialog (dialog, places.newFolderInDialog);
            prompt = boxThatOpens (8000, { dialog }, "New Folder");
        }
        if (prompt == 0)
            Screenshots::writeScreen ("standalone program, no new folder prompt.png");
        int x = 0, y = 0;
        RealPointer::screenOriginOf (dialog, x, y);
        EXPECT_NE (prompt, 0u) << "New Folder opens its prompt over the dialog; the dialog \"" << RealPointer::titleOf (dialog)
                               << "\" stands at (" << x << ", " << y << "), " << (RealPointer::isTopOfTheStack (dialog) ? "on top" : "not on top")
                               << ", and the top window is \"" << RealPointer::titleOf (RealPointer::topOfTheStack()) << "\"";
        EXPECT_TRUE (RealPointer::waitFor ([prompt] { return RealPointer::focusedWindow() == prompt; }))
            << "the window manager gives the prompt the focus";
        return prompt;
    }

    void quit (Quit how)
    {
        switch (how)
        {
            case Quit::closeButton:
            {
                int x = 0, y = 0;
                ASSERT_TRUE (RealPointer::closeButtonPointOf (programWindow, x, y));
                clickOnScreen ({ x, y });
                break;
            }
            case Quit::sigint:  kill (program, SIGINT); break;
            case Quit::sigterm: kill (program, SIGTERM); break;
        }
    }

    /** The program's standard error holds no report of a fault. */
    void expectNoErrorReport()
    {
        const auto errors = programErrors.loadFileAsString();
        for (auto* mark : { "Sanitizer", "runtime error", "free()", "invalid pointer", "double free", "Aborted" })
            EXPECT_FALSE (errors.contains (mark)) << errors;
    }

    Places places;
};

TEST_F (StandaloneProgramDialogs, QuittingWithAFileDialogOpenClosesItAndEndsWithStatusZero)
{
    struct Case { const char* dialog; bool withNewFolderPrompt; Quit quit; };
    const Case cases[] = {
        { "SAVE AS", false, Quit::closeButton },
        { "SAVE SEQUENCE", false, Quit::closeButton },
        { "LOAD SEQUENCE", false, Quit::closeButton },
        { "EXPORT BANK", false, Quit::closeButton },
        { "SAVE AS", true, Quit::closeButton },
        { "EXPORT BANK", true, Quit::closeButton },
        { "LOAD SEQUENCE", false, Quit::sigint },
        { "SAVE SEQUENCE", true, Quit::sigint },
        { "SAVE AS", false, Quit::sigterm },
        { "EXPORT BANK", true, Quit::sigterm },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dialog) + (c.withNewFolderPrompt ? " and its New Folder prompt" : "") + " open, quit by "
                      + nameOf (c.quit));
        startProgram();
        ASSERT_FALSE (HasFatalFailure());
        const auto dialog = openDialog (c.dialog);
        ASSERT_NE (dialog, 0u) << "the program shows the dialog";
        if (c.withNewFolderPrompt)
        {
            ASSERT_NE (openNewFolderPrompt (dialog), 0u);
        }

        quit (c.quit);
        EXPECT_EQ (exitStatusOfProgram(), 0);
        expectNoErrorReport();
        ASSERT_EQ (program, 0) << "the program ended";
    }
}

TEST_F (StandaloneProgramDialogs, TheSaveDialogsNewFolderTakesTheKeysAtOnceAndStaysInFrontOfTheDialog)
{
    // The save dialog shows this folder.
    const auto shown = data.home().getChildFile ("Shown");
    ASSERT_TRUE (shown.createDirectory());
    {
        juce::PropertiesFile prefs (data.folders().propertiesFile (LibraryFolders::standalonePropertiesName), {});
        prefs.setValue ("CurrentWorkingDirectory", shown.getFullPathName());
        ASSERT_TRUE (prefs.save());
    }
    startProgram();
    ASSERT_FALSE (HasFatalFailure());
    const auto dialog = openDialog ("SAVE AS");
    ASSERT_NE (dialog, 0u) << "the program shows its save dialog";
    const auto gone = [] (unsigned long box) { return [box] { return ! RealPointer::isViewable (box); }; };

    // Typed at once, with no click in the field; Return makes the folder.
    auto prompt = openNewFolderPrompt (dialog);
    ASSERT_NE (prompt, 0u);
    RealPointer::typeText ("Bright Pads");
    RealPointer::xdotool ("key Return");
    EXPECT_TRUE (StandaloneInput::waitFor ([&] { return shown.getChildFile ("Bright Pads").isDirectory(); })) << "Return made the folder";
    EXPECT_TRUE (StandaloneInput::waitFor (gone (prompt))) << "the prompt closed";

    // A click on the dialog's file list leaves the prompt on top, and Return answers it there.
    prompt = openNewFolderPrompt (dialog);
    ASSERT_NE (prompt, 0u);
    RealPointer::typeText ("Dark Pads");
    clickInDialog (dialog, places.fileListInDialog);
    ASSERT_TRUE (RealPointer::waitForTheWindowManager());
    Screenshots::writeScreen ("standalone program, new folder prompt after a click on the dialog.png");
    EXPECT_TRUE (StandaloneInput::isTopOfTheStack (prompt)) << "the prompt went behind the dialog; on top: \"" << RealPointer::titleOf (RealPointer::topOfTheStack()) << "\"";
    RealPointer::xdotool ("key Return");
    EXPECT_TRUE (StandaloneInput::waitFor ([&] { return shown.getChildFile ("Dark Pads").isDirectory(); })) << "Return made the folder";
    EXPECT_TRUE (StandaloneInput::waitFor (gone (prompt))) << "the prompt closed";

    // A refused name is told in a box in front of the dialog.
    prompt = openNewFolderPrompt (dialog);
    ASSERT_NE (prompt, 0u);
    RealPointer::typeText ("...");
    RealPointer::xdotool ("key Return");
    ASSERT_TRUE (StandaloneInput::waitFor (gone (prompt))) << "the prompt closed";
    const auto message = boxThatOpens (Patience::ms, { dialog, prompt }, "Error");
    Screenshots::writeScreen ("standalone program, refused folder name.png");
    ASSERT_NE (message, 0u) << "a box in front tells that the name cannot be given";

    // Where the window manager does not keep the dialog above the program's window, the dialog
    // and its box may stand below that window, the box still above the dialog and with the
    // keyboard focus. Return then does not answer the box unseen: it brings it to the front,
    // and then answers it.
    ASSERT_TRUE (RealPointer::waitFor ([message] { return RealPointer::focusedWindow() == message; }));
    RealPointer::untie (dialog);
    ASSERT_TRUE (RealPointer::waitForTheWindowManager());
    // The window manager lowers one window at a time: the box first, then the dialog below it.
    RealPointer::lower (message);
    ASSERT_TRUE (RealPointer::waitForTheWindowManager());
    RealPointer::lower (dialog);
    const auto adverse = StandaloneInput::waitFor ([&]
    {
        const auto stack = RealPointer::stackingOrder();
        const auto at = [&] (unsigned long w) { return std::find (stack.begin(), stack.end(), w) - stack.begin(); };
        return at (dialog) < at (message) && at (message) < at (programWindow) && RealPointer::focusedWindow() == message;
    });
    ASSERT_TRUE (adverse) << "the box stands above the dialog, below the program's window, with the keyboard focus";
    RealPointer::xdotool ("key Return");
    EXPECT_TRUE (StandaloneInput::waitFor ([message] { return StandaloneInput::isTopOfTheStack (message); }))
        << "the key brings the box to the front";
    EXPECT_TRUE (RealPointer::isViewable (message)) << "the key answered the box behind the program's window";
    RealPointer::xdotool ("key Return");
    EXPECT_TRUE (StandaloneInput::waitFor (gone (message))) << "Return answered the box in front";
    EXPECT_EQ (shown.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 2) << "only the two folders made";

    // The program quits with the dialog still open.
    quit (Quit::closeButton);
    EXPECT_EQ (exitStatusOfProgram(), 0);
    expectNoErrorReport();
}
