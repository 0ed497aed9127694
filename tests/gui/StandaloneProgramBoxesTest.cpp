#include "Screenshots.h"
#include "StandaloneProgram.h"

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
}

class StandaloneProgramBoxes : public StandaloneProgram
{
protected:
    void SetUp() override
    {
        StandaloneProgram::SetUp();
        if (HasFatalFailure())
            return;
        startProgram();
        if (HasFatalFailure())
            return;
        click (places.librarianButton);
    }

    void learnPlaces() override
    {
        places.librarianButton = editor->showLibrarian_k->getScreenBounds().getCentre() - origin;
        places.warmPad = screenCentreOfCell (rowOf ("Warm Pad"), 2) - origin;
        places.deepBass = screenCentreOfCell (rowOf ("Deep Bass"), 2) - origin;
    }

    /** Selects the preset there with a click and presses Delete; the question that opens. The
        program may still be restoring its librarian's folder and selection, which it does once
        it has read the library, and a click before that is undone: the user clicks again. */
    unsigned long deleteWithTheKeyboard (juce::Point<int> preset)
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
    void expectInFrontAfterATitleBarClickAndAnswerWithReturn (unsigned long box)
    {
        using namespace StandaloneInput;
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

    Places places;
    int shots = 0;
};

TEST_F (StandaloneProgramBoxes, TheDeleteQuestionAndTheFailureMessageStayInFrontAndReturnAnswersThem)
{
    const auto trash = data.home().getChildFile (".local/share/Trash");
    const auto warmPad = mySounds.getChildFile ("Warm Pad.syx"), deepBass = mySounds.getChildFile ("Deep Bass.syx");

    // A trash that cannot be made: the delete that is answered OK ends in a message box.
    ASSERT_TRUE (trash.getParentDirectory().createDirectory());
    ASSERT_TRUE (trash.replaceWithText ("not a folder"));
    const auto question = deleteWithTheKeyboard (places.deepBass);
    ASSERT_NE (question, 0u) << "Delete asks whether to delete the preset";
    expectInFrontAfterATitleBarClickAndAnswerWithReturn (question);
    const auto message = boxThatOpens();
    ASSERT_NE (message, 0u) << "a box says the preset could not be moved to the trash";
    expectInFrontAfterATitleBarClickAndAnswerWithReturn (message);
    EXPECT_TRUE (deepBass.existsAsFile());

    // With a trash, Return's OK moves the preset there.
    ASSERT_TRUE (trash.deleteFile());
    const auto secondQuestion = deleteWithTheKeyboard (places.warmPad);
    ASSERT_NE (secondQuestion, 0u);
    expectInFrontAfterATitleBarClickAndAnswerWithReturn (secondQuestion);
    EXPECT_TRUE (StandaloneInput::waitFor ([&] { return ! warmPad.exists(); })) << "the preset went to the trash";
    EXPECT_TRUE (trash.getChildFile ("files/Warm Pad.syx").existsAsFile());
    EXPECT_TRUE (deepBass.existsAsFile());
}
