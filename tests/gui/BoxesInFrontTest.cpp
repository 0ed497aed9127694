/*
 * Opens each kind of box the editor can show over a real window, standalone or inside a host's,
 * and asks the display whether the box stays in front, survives a minimise and gives the right
 * answer. A table of box kinds feeds two shared checks in the fixture; each pass opens a box,
 * finds it through JUCE's modal manager, works the mouse and keyboard with xdotool and reads back
 * the window manager's stacking order. Two longer tests follow boxes whose editor the host closes,
 * and the save dialog with its New Folder prompt. Input and window changes arrive asynchronously,
 * so nearly every step is followed by a wait, and each box must be gone before the next one opens.
 */
#include "EditorTestFixture.h"
#include "MainWindow.h"
#include "RealPointer.h"
#include "Screenshots.h"
#include "Editor/BoxTie.h"
#include "Editor/EditorDialogs.h"
#include "Panels/PanelLibrarian.h"
#include "Librarian/PresetsDisplay.h"
#include "Presets/Alerts.h"
#include "WindowManagerSync.h"
#include "BoxesThroughAMinimise.h"
#include "ComponentSearch.h"

namespace
{
    /** Work behind a progress window that lasts until the window is cancelled. */
    class WorkUntilCancelled : public juce::ThreadWithProgressWindow
    {
    public:
        // The two flags ask for a progress bar and a Cancel button; 10000 is how many milliseconds
        // the window gives the thread to end once it is cancelled.
        WorkUntilCancelled() : juce::ThreadWithProgressWindow ("Sharing Presets...", true, true, 10000) {}
        void run() override
        {
            // The work has no end of its own, so the window can't close by itself before Return is
            // sent. The short wait keeps the thread from spinning and lets it notice a request to
            // exit soon.
            while (! threadShouldExit())
                wait (20);
        }
        // JUCE calls this on the message thread, where the tests also read the answer, so the
        // string needs no lock. "finished" would mean that the thread ended without a cancel, and
        // it fails the comparison with the expected "Cancel".
        void threadComplete (bool userPressedCancel) override { answer = userPressedCancel ? "Cancel" : "finished"; }
        juce::String answer;
    };

    /** One kind of box the editor opens as a window of its own; open() opens it and sets the
        answer once the user has given it. */
    struct BoxKind
    {
        const char* name;
        // The exact text the answer must hold once Return is pressed with nothing else typed or
        // clicked.
        const char* answerOfReturn;
        // A kind reports through one of the two arguments: the progress window through the work it
        // creates, the others through the string. Their callbacks keep a reference to the caller's
        // string, so the string has to live until the box is answered.
        std::function<void (juce::String& answer, std::unique_ptr<WorkUntilCancelled>& work)> open;
        // True where the answer lies in the work object; the minimise check skips such kinds.
        bool isTheTestsOwnWork = false;
    };

    // Both checks walk this table, so a kind added here is tested over the standalone's window and
    // the host's alike. Each callback writes a different text for OK and for Cancel where the box
    // offers both, so a box closed the wrong way can't pass for one answered by Return.
    const BoxKind boxKinds[] = {
        { "message box", "OK", [] (juce::String& answer, auto&)
          {
              EditorDialogs::get().showMessage ("Zorv Kolt 9", "The preset was saved.", [&answer] { answer = "OK"; });
          } },
        { "question box", "OK", [] (juce::String& answer, auto&)
          {
              Alerts::askOkCancel (AlertIcon::warning, "Zorv Kolt 9", "The preset will be deleted. Are you sure ?",
                                   [&answer] (bool ok) { answer = ok ? "OK" : "Cancel"; });
          } },
        { "prompt", "OK: Bright Pad", [] (juce::String& answer, auto&)
          {
              // The field starts with "Bright Pad" and the test types nothing, so Return has to
              // hand back the same text: "OK: Bright Pad".
              EditorDialogs::get().askForText ("Rename", "New name:", "Bright Pad",
                                               [&answer] (bool ok, juce::String text) { answer = ok ? "OK: " + text : "Cancel"; });
          } },
        { "progress window", "Cancel", [] (juce::String&, auto& work)
          {
              // The caller owns the work, because launchThread() returns at once and the object
              // must outlive both its thread and its window.
              work = std::make_unique<WorkUntilCancelled>();
              work->launchThread();
          }, true },
    };

    using BoxesThroughAMinimise::windowOf;

    bool isTopOfTheStack (unsigned long window)
    {
        // The order runs from the bottom to the top, so the last entry is the window in front. An
        // empty list counts as "not on top".
        const auto stack = RealPointer::stackingOrder();
        return ! stack.empty() && stack.back() == window;
    }

    bool isInTheStack (unsigned long window)
    {
        const auto stack = RealPointer::stackingOrder();
        return std::find (stack.begin(), stack.end(), window) != stack.end();
    }

    /** The box the editor has open now, once it shows. */
    juce::Component* openBox()
    {
        // Looked up afresh at each poll, since the box may open some time after the call that asks
        // for it. Null comes back if the last poll found no modal component.
        juce::Component* box = nullptr;
        RealPointer::waitFor ([&box]
        {
            // Index 0 is the modal component in front. The tests run in order: a null box is ruled
            // out first, then the box must be on the desktop to have a native window, and last the
            // display itself is asked, as JUCE may think a window shown before it is mapped.
            auto& modal = *juce::ModalComponentManager::getInstance();
            box = modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr;
            return box != nullptr && box->isOnDesktop() && box->isShowing() && RealPointer::isViewable (windowOf (*box));
        });
        return box;
    }

    /** The standalone's window, as the application opens it. */
    struct StandaloneEditor
    {
        explicit StandaloneEditor (SimulatedInstrument& instrument) : window (instrument.processorEnvironment()) {}
        juce::Component& titledWindow() { return window; }
        MainWindow window;
    };

    /** A window of a host's holding a plug-in's editor as a host shows it: the editor in a
        window of its own inside the host's window. */
    struct HostWindow
    {
        // The steps depend on each other: the host's window needs its native handle before the
        // editor can be made a child of it, and it takes its size from the empty space component,
        // which has the editor's size. The editor isn't a JUCE child of the host, just a native
        // one, as in a real host.
        explicit HostWindow (juce::AudioProcessorEditor& e)
            : editor (e), host ("Kolt 9 test host", juce::Colours::grey, juce::DocumentWindow::closeButton, false)
        {
            space.setSize (editor.getWidth(), editor.getHeight());
            host.setUsingNativeTitleBar (true);
            host.setContentNonOwned (&space, true);
            host.addToDesktop();
            host.setTopLeftPosition (120, 100);
            host.setVisible (true);
            editor.addToDesktop (0, host.getPeer()->getNativeHandle());
            editor.setTopLeftPosition (0, 0);
            editor.setVisible (true);
        }
        // Runs before the members are destroyed, so the editor's native window goes while the
        // host's window that holds it still exists. The editor itself belongs to the caller and
        // must outlive this object.
        ~HostWindow() { editor.removeFromDesktop(); }

        juce::AudioProcessorEditor& editor;
        juce::Component space;
        // Declared after the space so that it is destroyed first and doesn't hold on to a content
        // component that is gone.
        juce::DocumentWindow host;
    };

    /** A plug-in's editor as a host shows it: the editor the processor makes, in a window of
        the host's. */
    struct PlugInEditorInAHost
    {
        // The members are built in the order of their declaration, processor, editor, window, and
        // destroyed in reverse: the window takes the editor off the desktop, then the editor goes,
        // then the processor it was made from.
        explicit PlugInEditorInAHost (SimulatedInstrument& instrument)
            : processor (instrument.processorEnvironment()), editor (processor.createEditor()), window (*editor)
        {
            processor.getProperties().setValue ("MidiPortWarnings", false);
        }

        // The host's window and not the editor's, because the editor is a child window and has no
        // title bar to click or minimise.
        juce::Component& titledWindow() { return window.host; }

        PluginAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        HostWindow window;
    };

    /** The window the window manager keeps for that one, once it has framed it. */
    unsigned long framedWindowOf (juce::Component& titledWindow)
    {
        // Given a function instead of a window, since the window manager may not have taken the
        // window up yet; each poll can ask again.
        RealPointer::FramedAndStill framed ([&] { return RealPointer::managedWindowOf (windowOf (titledWindow)); });
        if (! RealPointer::waitFor ([&] { return framed(); }))
        {
            // An ASSERT can't be used in a function that returns a value, so the failure is
            // recorded here and 0 returned; callers stop on 0.
            ADD_FAILURE() << "the window manager frames the editor's window: " << framed.whatIsMissing();
            return 0;
        }
        return framed.window();
    }

}

// The tests below differ in the window they put up and share the two checks, which need just a
// component with a title bar and a word that names the case in traces and screenshots.
class BoxesInFront : public EditorTest
{
protected:
    /** For each kind of box, over the editor's window: it is tied to that window, stays the top
        window, shown, after a click on that window's title bar, and Return then answers it. */
    void checkEveryKindOver (juce::Component& titledWindow, const char* where)
    {
        // Set inside the polled condition, so it holds the window found by the last poll. The
        // box's tie is compared with this window, the one the window manager keeps.
        unsigned long editorWindow = 0;
        ASSERT_TRUE (RealPointer::waitFor ([&] { return (editorWindow = RealPointer::managedWindowOf (windowOf (titledWindow))) != 0; }))
            << "the window manager keeps the editor's window";
        // Clicked on its title bar where the window manager has framed it, once it stays there.
        RealPointer::FramedAndStill framed (editorWindow);
        ASSERT_TRUE (RealPointer::waitFor ([&] { return framed(); })) << "the editor's window: " << framed.whatIsMissing();

        for (auto& kind : boxKinds)
        {
            SCOPED_TRACE (std::string (where) + ", " + kind.name);
            juce::String answer;
            std::unique_ptr<WorkUntilCancelled> work;
            // The progress window leaves the string empty and answers in the work object, so the
            // place to look depends on whether open() made one. It is decided at each call, as
            // work is still null here.
            auto answerGiven = [&] { return work != nullptr ? work->answer : answer; };

            kind.open (answer, work);
            auto* box = openBox();
            ASSERT_NE (box, nullptr) << "the box shows";
            const auto boxWindow = windowOf (*box);
            // Polled rather than read once: the box may be visible before both properties can be
            // read from the display.
            EXPECT_TRUE (RealPointer::waitFor ([&] { return RealPointer::transientFor (boxWindow) == editorWindow && RealPointer::isModal (boxWindow); }))
                << "the box is a modal window of the editor's window";

            // The title bar's place is read after the window manager has caught up with the new
            // box, or the click could land where the bar no longer is.
            ASSERT_TRUE (RealPointer::waitForTheWindowManager());
            int titleX = 0, titleY = 0;
            ASSERT_TRUE (RealPointer::titleBarPointOf (editorWindow, titleX, titleY));
            RealPointer::xdotool ("mousemove " + juce::String (titleX) + " " + juce::String (titleY) + " click 1");
            ASSERT_TRUE (RealPointer::waitForTheWindowManager());
            // The click can make the program raise the box in reply. So the window manager handles
            // the click, the program reads the events that follow, and the window manager is
            // waited for again to carry out what the program asked; the stacking order read sooner
            // could be a passing one.
            RealPointer::letTheProgramReadItsEvents();
            ASSERT_TRUE (RealPointer::waitForTheWindowManager());
            EXPECT_TRUE (isTopOfTheStack (boxWindow)) << "the box went behind";
            EXPECT_TRUE (RealPointer::isViewable (boxWindow));
            // Without this, the box could be on top merely because the editor's window had left
            // the stack.
            EXPECT_TRUE (isInTheStack (editorWindow));
            Screenshots::writeScreen (juce::String (where) + " " + kind.name + ".png");

            // Return answers the box the user sees, as its default button does, and the box goes.
            RealPointer::xdotool ("key Return");
            EXPECT_TRUE (RealPointer::waitFor ([&] { return answerGiven().isNotEmpty(); })) << "Return answered the box";
            EXPECT_EQ (answerGiven(), kind.answerOfReturn);
            EXPECT_TRUE (RealPointer::waitFor ([&] { return ! RealPointer::isViewable (boxWindow); })) << "the box has gone from the screen";
            EXPECT_TRUE (RealPointer::waitFor ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }))
                << "no box is left open";
            // The thread has to end before the work is destroyed at the end of this pass; this
            // asks it to exit and waits up to five seconds.
            if (work != nullptr)
                work->stopThread (5000);
        }
    }

    /** For each kind of box over the editor's window: minimised through the window manager
        and restored as a user's desktop does it, the box comes back with the window, in front
        and unanswered, and Return then answers it. */
    void checkEveryKindLivesThroughAMinimiseOf (juce::Component& titledWindow, const char* where)
    {
        // Held until the method returns, so that it covers each minimise and restore in the loop.
        const RealPointer::FocusRacesIgnored focusRaces;
        const auto editorWindow = framedWindowOf (titledWindow);
        ASSERT_NE (editorWindow, 0u);

        for (auto& kind : boxKinds)
        {
            // The loop reads the string alone, which the progress window doesn't set.
            if (kind.isTheTestsOwnWork)
                continue;
            SCOPED_TRACE (std::string (where) + ", " + kind.name);
            juce::String answer;
            std::unique_ptr<WorkUntilCancelled> noWork;
            kind.open (answer, noWork);
            auto* box = openBox();
            ASSERT_NE (box, nullptr);
            const auto boxWindow = windowOf (*box);

            // An ASSERT that fails inside a helper leaves just the helper; this wrapper ends the
            // whole check, so later steps don't work on a window in an unknown state.
            ASSERT_NO_FATAL_FAILURE (BoxesThroughAMinimise::minimise (editorWindow, *box));
            EXPECT_EQ (answer, "") << "hidden with the editor, the box was answered";
            // The same object must still be the front modal component: the box was hidden, neither
            // dismissed nor replaced by another.
            EXPECT_EQ (juce::ModalComponentManager::getInstance()->getModalComponent (0), box);

            ASSERT_NO_FATAL_FAILURE (BoxesThroughAMinimise::restore (editorWindow, *box));
            // The click tests the tie anew after the restore: a box that came back in front could
            // still fall behind once its owner is clicked.
            ASSERT_NO_FATAL_FAILURE (BoxesThroughAMinimise::clickTitleBarOf (editorWindow));
            EXPECT_TRUE (BoxesThroughAMinimise::isTopOfTheStack (boxWindow)) << "the box went behind";
            Screenshots::writeScreen (juce::String (where) + " " + kind.name + " after a minimise.png");
            // Neither the restore nor the click may count as an answer, so that the text checked
            // below can come from Return alone.
            EXPECT_EQ (answer, "");

            RealPointer::xdotool ("key Return");
            EXPECT_TRUE (RealPointer::waitFor ([&] { return answer.isNotEmpty(); })) << "Return answered the box";
            EXPECT_EQ (answer, kind.answerOfReturn) << "with its default button";
            EXPECT_TRUE (RealPointer::waitFor ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
        }
    }
};

TEST_F (BoxesInFront, EveryBoxStaysInFrontOfTheStandalonesWindow)
{
    StandaloneEditor standalone (instrument);
    checkEveryKindOver (standalone.titledWindow(), "standalone");
}

TEST_F (BoxesInFront, EveryBoxStaysInFrontOfTheHostWindowThatHoldsThePlugInsEditor)
{
    // The box is opened by the plug-in but has to be tied to the host's window, the one the window
    // manager stacks and the user clicks.
    PlugInEditorInAHost plugIn (instrument);
    checkEveryKindOver (plugIn.titledWindow(), "plug-in");
}

TEST_F (BoxesInFront, EveryBoxComesBackUnansweredWhenTheStandalonesWindowIsRestored)
{
    StandaloneEditor standalone (instrument);
    checkEveryKindLivesThroughAMinimiseOf (standalone.titledWindow(), "standalone");
}

TEST_F (BoxesInFront, EveryBoxComesBackUnansweredWhenTheHostWindowThatHoldsThePlugInsEditorIsRestored)
{
    PlugInEditorInAHost plugIn (instrument);
    checkEveryKindLivesThroughAMinimiseOf (plugIn.titledWindow(), "plug-in");
}

// Each case runs twice over: the host closes the editor with a box open, then a second editor from
// the same processor opens a box of its own. The first half shows that the pending action is
// dropped, the second that nothing of the old box is left to block or cover the new editor.
TEST_F (BoxesInFront, ABoxGoesWithThePlugInsEditorThatTheHostClosesAndItsActionIsCancelled)
{
    PluginAudioProcessor processor (instrument.processorEnvironment());
    processor.getProperties().setValue ("MidiPortWarnings", false);
    const auto library = processor.getFolders().presetsLibraryFolder;
    const auto folder = library.getChildFile ("My Sounds"), preset = folder.getChildFile ("Warm Pad.syx");
    ASSERT_TRUE (folder.createDirectory());
    SysexReader warmPad;
    // A real file on disk gives Delete a row to act on and gives the checks something that would
    // be missing had the action gone ahead.
    warmPad.setPresetName ("Warm Pad");
    ASSERT_TRUE (warmPad.writePresetToFile (preset));

    auto libraryPageOf = [] (juce::AudioProcessorEditor& editor) -> PanelLibrarian&
    {
        // The cast is to a reference, so another type of editor throws here instead of giving a
        // null page. The page belongs to the editor and is valid as long as that lives.
        return *dynamic_cast<PluginAudioProcessorEditorContainer&> (editor).getEditor()->panelLibrarian;
    };
    auto askToDelete = [&] (PanelLibrarian& page)
    {
        auto& table = *page.presetsDisplay;
        // The folder was given one preset, so after loading it row 0 is "Warm Pad".
        table.loadData (folder);
        table.presetTable.selectRow (0);
        table.deleteKeyPressed (0);
    };

    struct Case
    {
        const char* name;
        std::function<void (PanelLibrarian&)> open;
        // Looks at the disk after the editor has gone, so it can't depend on the page or the box.
        std::function<bool()> nothingWasDone;
    };
    const Case cases[] = {
        { "the question of Delete", askToDelete, [&] { return preset.existsAsFile(); } },
        { "the prompt of New Folder", [] (PanelLibrarian& page)
          {
              page.newFolder_k->triggerClick();
              if (auto* prompt = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()))
                  prompt->getTextEditor ("text")->setText ("Live Set");
          },
          [&] { return library.findChildFiles (juce::File::findDirectories, true, "Live Set").isEmpty(); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Declared before the window, so that an ASSERT which leaves the loop early destroys the
        // window first and the editor after it.
        auto editor = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
        auto window = std::make_unique<HostWindow> (*editor);
        ASSERT_NE (framedWindowOf (window->host), 0u);
        c.open (libraryPageOf (*editor));
        auto* box = openBox();
        ASSERT_NE (box, nullptr);
        // Taken now because the box is deleted with the editor; from there on the number is used
        // and the pointer isn't.
        const auto boxWindow = windowOf (*box);

        // The host closes the editor and its window: the box goes with them, unanswered.
        window = nullptr;
        // The window goes first, since its destructor still takes the editor off the desktop.
        editor = nullptr;
        EXPECT_TRUE (RealPointer::waitFor ([&] { return ! RealPointer::isViewable (boxWindow); })) << "the box went";
        EXPECT_TRUE (RealPointer::waitFor ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
        // A callback posted as the box closed may not have run yet. Running it now means that the
        // check below sees its effect, if it has one.
        BoxesThroughAMinimise::letPostedWorkRun();
        EXPECT_TRUE (c.nothingWasDone());

        // The editor reopened in a new window of the host's: nothing stands in front of it, and
        // a box it opens stands in front of it.
        editor.reset (processor.createEditor());
        window = std::make_unique<HostWindow> (*editor);
        const auto hostWindow = framedWindowOf (window->host);
        ASSERT_NE (hostWindow, 0u);
        // Clicking brings up whatever is tied in front of the host's window. With no box left, the
        // host's own window has to be the top one.
        ASSERT_NO_FATAL_FAILURE (BoxesThroughAMinimise::clickTitleBarOf (hostWindow));
        EXPECT_TRUE (BoxesThroughAMinimise::isTopOfTheStack (hostWindow));
        const auto stack = RealPointer::stackingOrder();
        EXPECT_EQ (std::find (stack.begin(), stack.end(), boxWindow), stack.end());
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

        // Both cases use the question of Delete here, as the point is the new editor and not the
        // kind of box.
        askToDelete (libraryPageOf (*editor));
        auto* newBox = openBox();
        ASSERT_NE (newBox, nullptr);
        ASSERT_NO_FATAL_FAILURE (BoxesThroughAMinimise::clickTitleBarOf (hostWindow));
        EXPECT_TRUE (BoxesThroughAMinimise::isTopOfTheStack (windowOf (*newBox))) << "the new box went behind";
        // Escape turns the question down, so the preset must outlast this box too and is there for
        // the next case.
        RealPointer::xdotool ("key Escape");
        EXPECT_TRUE (RealPointer::waitFor ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
        EXPECT_TRUE (preset.existsAsFile());
    }
}


TEST_F (BoxesInFront, TheSaveDialogAndItsNewFolderPromptComeBackUnansweredWhenTheStandalonesWindowIsRestored)
{
    // The test casts the dialog to JUCE's own class and clicks its buttons, which a dialog of the
    // desktop's doesn't allow.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop shows a dialog of its own";

    const RealPointer::FocusRacesIgnored focusRaces;
    StandaloneEditor standalone (instrument);
    const auto editorWindow = framedWindowOf (standalone.titledWindow());
    ASSERT_NE (editorWindow, 0u);
    const auto folder = data.home().getChildFile ("My Sounds");
    ASSERT_TRUE (folder.createDirectory());

    // Kept apart from the file, as an empty file alone couldn't tell a dialog not yet answered
    // from one answered with no choice.
    bool answered = false;
    juce::File chosen;
    EditorDialogs::get().chooseFileToSave (standalone.titledWindow(), "Save Preset", folder.getChildFile ("Warm Pad.syx"), "*.syx",
                                           [&] (juce::File file) { answered = true; chosen = file; });
    // Null when no box came up and also when the box is of another class, so the check below
    // covers both.
    auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (openBox());
    ASSERT_NE (dialog, nullptr) << "the save dialog shows";
    // Turns null if the dialog is deleted. It is checked after each minimise, before the plain
    // pointer is used again.
    const juce::Component::SafePointer<juce::Component> safeDialog (dialog);

    ASSERT_NO_FATAL_FAILURE (BoxesThroughAMinimise::minimise (editorWindow, *dialog));
    ASSERT_NE (safeDialog, nullptr) << "hidden with the editor, the dialog went";
    EXPECT_FALSE (answered) << "hidden with the editor, the dialog was answered";
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getModalComponent (0), dialog);
    ASSERT_NO_FATAL_FAILURE (BoxesThroughAMinimise::restore (editorWindow, *dialog));
    Screenshots::writeScreen ("standalone save dialog after a minimise.png");

    // Its New Folder prompt lives through a minimise too, and then makes the folder typed.
    textButtonInside (*dialog, "New Folder")->triggerClick();
    // The click may be carried out later, and until then openBox() would find the dialog again and
    // return that.
    ASSERT_TRUE (RealPointer::waitFor ([&] { return juce::ModalComponentManager::getInstance()->getModalComponent (0) != dialog; }));
    auto* prompt = dynamic_cast<juce::AlertWindow*> (openBox());
    ASSERT_TRUE (prompt != nullptr && prompt->getName() == "New Folder") << "the New Folder prompt shows";
    const juce::Component::SafePointer<juce::Component> safePrompt (prompt);
    ASSERT_NO_FATAL_FAILURE (BoxesThroughAMinimise::minimise (editorWindow, *prompt));
    ASSERT_NE (safePrompt, nullptr) << "hidden with the editor, the prompt went";
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getModalComponent (0), prompt);
    ASSERT_NO_FATAL_FAILURE (BoxesThroughAMinimise::restore (editorWindow, *prompt));
    ASSERT_NE (safeDialog, nullptr);
    // Index 0 is the prompt and index 1 the one beneath it, so the dialog has kept its place while
    // both were hidden.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getModalComponent (1), dialog) << "the dialog waits behind its prompt";

    // restore() returned with the keyboard on the prompt, so the letters and the Return below
    // reach its text field.
    RealPointer::xdotool ("type DarkPads"); // one word: the command line is split at its blanks
    RealPointer::xdotool ("key Return");
    EXPECT_TRUE (RealPointer::waitFor ([&] { return folder.getChildFile ("DarkPads").isDirectory(); })) << "Return made the folder";
    ASSERT_TRUE (RealPointer::waitFor ([&] { return juce::ModalComponentManager::getInstance()->getModalComponent (0) == dialog; }))
        << "the dialog is in front again";

    // The Return that closed the prompt mustn't have gone through to the dialog as well.
    EXPECT_FALSE (answered);
    textButtonInside (*dialog, "Save")->triggerClick();
    EXPECT_TRUE (RealPointer::waitFor ([&] { return answered; })) << "the dialog answered";
    // Making a folder in between has left the suggested file name as it was.
    EXPECT_EQ (chosen.getFileName(), "Warm Pad.syx");
    EXPECT_TRUE (RealPointer::waitFor ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
}
