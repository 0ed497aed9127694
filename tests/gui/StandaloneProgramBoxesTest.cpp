#include "OtherProcesses.h"
#include "Screenshots.h"
#include "StandaloneLibrarianFixture.h"
#include "WindowManagerSync.h"
#include <csignal>

// The built standalone program under the window manager, driven with the real pointer and
// keyboard: a box it opens over its window stays in front of it when the user clicks that
// window's title bar, and Return answers the box there.

namespace
{
    /** Where a user clicks, relative to the window's top-left corner. */
    struct Places
    {
        juce::Point<int> librarianButton, warmPad, deepBass;
    };

    // The window manager is asked through the tests' own connection to the display.
    using WindowId = unsigned long;

    bool isTopOfTheStack (WindowId window)
    {
        const auto stack = RealPointer::stackingOrder();
        return ! stack.empty() && stack.back() == window;
    }

    bool isInTheStack (WindowId window)
    {
        const auto stack = RealPointer::stackingOrder();
        return std::find (stack.begin(), stack.end(), window) != stack.end();
    }

    /** A window of the program's that the window manager keeps: its one main window, the one
        on the screen where the program has more of that title (one it made and left as it
        started). */
    WindowId windowTitled (pid_t pid, const juce::String& title)
    {
        WindowId kept = 0;
        for (auto id : OtherProcesses::windowsTitled (title, pid))
            if (isInTheStack ((WindowId) id))
            {
                if (RealPointer::isViewable ((WindowId) id))
                    return (WindowId) id;
                kept = (WindowId) id;
            }
        return kept;
    }

    /** A window on the screen that the window manager keeps and that is not one of those. */
    WindowId newWindowBesides (const std::vector<WindowId>& before)
    {
        for (auto w : RealPointer::stackingOrder())
            if (std::find (before.begin(), before.end(), w) == before.end() && RealPointer::isViewable (w))
                return w;
        return 0;
    }

    juce::String pointText (juce::Point<int> p) { return juce::String (p.x) + " " + juce::String (p.y); }
}

class StandaloneProgramBoxes : public StandaloneLibrarian
{
protected:
    void SetUp() override
    {
        // The window questions go through this process's own connection to the display.
        juce::ignoreUnused (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay());

        // A first start lays out the data folder as the program has it (its starter library).
        program = OtherProcesses::spawn ({ KOLT9_STANDALONE_APP });
        ASSERT_NE (program, 0);
        ASSERT_TRUE (StandaloneInput::waitFor ([this] { return windowTitled (program, "Kolt 9 Editor") != 0; }));
        kill (program, SIGINT);
        ASSERT_EQ (OtherProcesses::exitCodeOf (program, 20000), 0);
        program = 0;

        // The window of this process has the program's layout: it tells where the user clicks.
        StandaloneLibrarian::SetUp();
        if (HasFatalFailure())
            return;
        origin = window->getScreenPosition();
        places.librarianButton = editor->showLibrarian_k->getScreenBounds().getCentre() - origin;
        places.warmPad = screenCentreOfCell (rowOf ("Warm Pad"), 2) - origin;
        places.deepBass = screenCentreOfCell (rowOf ("Deep Bass"), 2) - origin;
        window = nullptr;
        pumpUntil ([] { return false; }, 100);
        {
            // The program opens the librarian on the folder it remembers.
            juce::PropertiesFile prefs (data.folders().propertiesFile (LibraryFolders::standalonePropertiesName), {});
            prefs.setValue ("LibrarianBrowserFolder", mySounds.getFullPathName());
            ASSERT_TRUE (prefs.save());
        }

        program = OtherProcesses::spawn ({ KOLT9_STANDALONE_APP });
        ASSERT_NE (program, 0);
        // The program opens its window where this one closed, once it has moved it there.
        RealPointer::FramedAndStill framed ([this] { return windowTitled (program, "Kolt 9 Editor"); });
        int x = 0, y = 0;
        ASSERT_TRUE (StandaloneInput::waitFor ([&]
        {
            return framed() && RealPointer::screenOriginOf (framed.window(), x, y) && juce::Point<int> (x, y) == origin;
        })) << "the program's window stands framed where this one was, at " << origin.toString() << ": " << framed.whatIsMissing();
        programWindow = framed.window();
        windowsBefore = RealPointer::stackingOrder();

        click (places.librarianButton);
    }

    void TearDown() override
    {
        if (program != 0)
        {
            kill (program, SIGKILL);
            OtherProcesses::exitCodeOf (program, 20000);
        }
        StandaloneLibrarian::TearDown();
    }

    /** A click of the real pointer there in the program's window, once it has reached the program. */
    void click (juce::Point<int> inWindow)
    {
        int x = 0, y = 0;
        ASSERT_TRUE (RealPointer::screenOriginOf (programWindow, x, y));
        RealPointer::xdotool ("mousemove " + pointText (inWindow + juce::Point<int> (x, y)) + " click 1");
        ASSERT_TRUE (RealPointer::waitForTheWindowManager());
        // The program is another process: what it does with the click shows only on the screen.
        pumpUntil ([] { return false; }, 300);
    }

    /** The box that opens over the program's window, once it shows. */
    WindowId boxThatOpens (int timeoutMs = Patience::ms)
    {
        WindowId box = 0;
        RealPointer::waitFor ([&] { return (box = newWindowBesides (windowsBefore)) != 0 && isTopOfTheStack (box); }, timeoutMs);
        return box;
    }

    /** Selects the preset there with a click and presses Delete; the question that opens. The
        program may still be restoring its librarian's folder and selection, which it does once
        it has read the library, and a click before that is undone: the user clicks again. */
    WindowId deleteWithTheKeyboard (juce::Point<int> preset)
    {
        for (int attempt = 0; attempt < 6; ++attempt)
        {
            click (preset);
            RealPointer::xdotool ("key Delete");
            if (const auto box = boxThatOpens (4000))
                return box;
        }
        Screenshots::writeScreen ("standalone program, no question.png");
        return 0;
    }

    /** A click on the program's title bar leaves the box in front, viewable; Return then answers it. */
    void expectInFrontAfterATitleBarClickAndAnswerWithReturn (WindowId box)
    {
        int x = 0, y = 0;
        ASSERT_TRUE (RealPointer::titleBarPointOf (programWindow, x, y));
        RealPointer::xdotool ("mousemove " + juce::String (x) + " " + juce::String (y) + " click 1");
        ASSERT_TRUE (RealPointer::waitForTheWindowManager());
        pumpUntil ([] { return false; }, 300);
        ASSERT_TRUE (RealPointer::waitForTheWindowManager());
        Screenshots::writeScreen ("standalone program " + juce::String (++shots) + ".png");
        EXPECT_TRUE (isTopOfTheStack (box)) << "the box went behind the program's window";
        EXPECT_TRUE (RealPointer::isViewable (box));
        EXPECT_TRUE (isInTheStack (programWindow));

        RealPointer::xdotool ("key Return");
        EXPECT_TRUE (StandaloneInput::waitFor ([box] { return ! RealPointer::isViewable (box); })) << "Return answered the box";
    }

    /** Deletes a preset where the trash cannot be made, and then one where it can: before each
        answer (the question's, then the failure's message), whatever comes first happens to the
        box; Return answers it. */
    void deleteTwiceAnsweringWithReturn (const std::function<void (unsigned long box)>& beforeAnswering)
    {
        const auto trash = data.home().getChildFile (".local/share/Trash");
        const auto warmPad = mySounds.getChildFile ("Warm Pad.syx"), deepBass = mySounds.getChildFile ("Deep Bass.syx");

        // A trash that cannot be made: the delete that is answered OK ends in a message box.
        ASSERT_TRUE (trash.getParentDirectory().createDirectory());
        ASSERT_TRUE (trash.replaceWithText ("not a folder"));
        const auto question = deleteWithTheKeyboard (places.deepBass);
        ASSERT_NE (question, 0u) << "Delete asks whether to delete the preset";
        ASSERT_NO_FATAL_FAILURE (beforeAnswering (question));
        expectInFrontAfterATitleBarClickAndAnswerWithReturn (question);
        const auto message = boxThatOpens();
        ASSERT_NE (message, 0u) << "a box says the preset could not be moved to the trash";
        ASSERT_NO_FATAL_FAILURE (beforeAnswering (message));
        expectInFrontAfterATitleBarClickAndAnswerWithReturn (message);
        EXPECT_TRUE (deepBass.existsAsFile());

        // With a trash, Return's OK moves the preset there.
        ASSERT_TRUE (trash.deleteFile());
        const auto secondQuestion = deleteWithTheKeyboard (places.warmPad);
        ASSERT_NE (secondQuestion, 0u);
        ASSERT_NO_FATAL_FAILURE (beforeAnswering (secondQuestion));
        expectInFrontAfterATitleBarClickAndAnswerWithReturn (secondQuestion);
        EXPECT_TRUE (StandaloneInput::waitFor ([&] { return ! warmPad.exists(); })) << "the preset went to the trash";
        EXPECT_TRUE (trash.getChildFile ("files/Warm Pad.syx").existsAsFile());
        EXPECT_TRUE (deepBass.existsAsFile());
    }

    static testing::AssertionResult focusSettlesOn (unsigned long box)
    {
        return RealPointer::focusSettlesOn (box, [] { MessageLoop::pump (10); });
    }

    /** The program's window minimised through the window manager: the box goes with it, unanswered. */
    void minimise (unsigned long box)
    {
        ASSERT_TRUE (focusSettlesOn (box)) << "the box has the focus";
        RealPointer::xdotool ("windowminimize " + juce::String (programWindow));
        ASSERT_TRUE (StandaloneInput::waitFor ([&] { return ! RealPointer::isViewable (programWindow) && ! RealPointer::isViewable (box); }))
            << "the window manager hid the program's window and the box with it";
        // Told where it stands while it is hidden, as openbox tells it at times as it
        // minimises, the program finds its box no longer showing; a box taken for cancelled goes.
        RealPointer::tellWhereItStands (box);
        ASSERT_TRUE (RealPointer::waitForTheWindowManager());
        Screenshots::writeScreen ("standalone program minimised " + juce::String (++shots) + ".png");
        EXPECT_TRUE (RealPointer::exists (box)) << "hidden with the program's window, the box was answered";
    }

    /** The program's window minimised, and restored as a user's taskbar does it: the box comes
        back with it, unanswered, in front of it. */
    void minimiseAndRestore (unsigned long box)
    {
        ASSERT_NO_FATAL_FAILURE (minimise (box));
        RealPointer::xdotool ("windowactivate " + juce::String (programWindow));
        ASSERT_TRUE (StandaloneInput::waitFor ([&] { return RealPointer::isViewable (box) && isTopOfTheStack (box); }))
            << "the box came back with the program's window, in front of it";
        ASSERT_TRUE (focusSettlesOn (box)) << "the box has the focus again";
    }

    Places places;
    int shots = 0;
    juce::Point<int> origin;
    pid_t program = 0;
    WindowId programWindow = 0;
    std::vector<WindowId> windowsBefore;
};

TEST_F (StandaloneProgramBoxes, TheDeleteQuestionAndTheFailureMessageStayInFrontAndReturnAnswersThem)
{
    deleteTwiceAnsweringWithReturn ([] (unsigned long) {});
}

TEST_F (StandaloneProgramBoxes, TheDeleteQuestionAndTheFailureMessageComeBackUnansweredWhenTheWindowIsRestored)
{
    deleteTwiceAnsweringWithReturn ([this] (unsigned long box) { minimiseAndRestore (box); });
}

TEST_F (StandaloneProgramBoxes, QuittingWithTheDeleteQuestionMinimisedEndsTheProgramAndDeletesNothing)
{
    const auto question = deleteWithTheKeyboard (places.deepBass);
    ASSERT_NE (question, 0u) << "Delete asks whether to delete the preset";
    ASSERT_NO_FATAL_FAILURE (minimise (question));

    kill (program, SIGINT);
    EXPECT_EQ (OtherProcesses::exitCodeOf (program, 20000), 0) << "the program ends, cleanly";
    program = 0;
    EXPECT_TRUE (mySounds.getChildFile ("Deep Bass.syx").existsAsFile());
}
