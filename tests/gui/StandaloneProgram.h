#pragma once

#include "OtherProcesses.h"
#include "StandaloneLibrarianFixture.h"
#include "WindowManagerSync.h"
#include <algorithm>
#include <csignal>

// The built standalone program under the window manager, driven with the real pointer and
// keyboard. Every question about its windows goes through this process's own connection to the
// display, never through the code under test.

namespace StandaloneInput
{
    using RealPointer::isInTheStack, RealPointer::isTopOfTheStack, RealPointer::newWindowBesides;

    inline juce::String pointText (juce::Point<int> p) { return juce::String (p.x) + " " + juce::String (p.y); }

    /** A window of the program's that the window manager keeps, of exactly that title. */
    inline unsigned long windowTitled (pid_t pid, const juce::String& title)
    {
        return RealPointer::firstKept (OtherProcesses::windowsTitled (title, pid));
    }
}

/** The program beside a window of this process with the same data folder, on the librarian page
    with "My Sounds" chosen: that window stands where the program then opens its own, tells
    where a user clicks (learnPlaces) and closes before the program starts. */
class StandaloneProgram : public StandaloneLibrarian
{
protected:
    void SetUp() override
    {
        using namespace StandaloneInput;
        // The window questions of this process's own window go through its connection to the display.
        juce::ignoreUnused (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay());

        // A first start lays out the data folder as the program has it (its starter library).
        program = OtherProcesses::spawn ({ KOLT9_STANDALONE_APP });
        ASSERT_NE (program, 0);
        ASSERT_TRUE (waitFor ([this] { return windowTitled (program, "Kolt 9 Editor") != 0; })) << "the first start shows its window";
        kill (program, SIGINT);
        ASSERT_EQ (OtherProcesses::exitCodeOf (program, 60000), 0) << "the first start ends on SIGINT";
        program = 0;

        StandaloneLibrarian::SetUp();
        if (HasFatalFailure())
            return;
        origin = window->getScreenPosition();
        learnPlaces();
        if (HasFatalFailure())
            return;
        window = nullptr;
        pumpUntil ([] { return false; }, 100);

        // The program opens the librarian on the folder it remembers.
        juce::PropertiesFile prefs (data.folders().propertiesFile (LibraryFolders::standalonePropertiesName), {});
        prefs.setValue ("LibrarianBrowserFolder", mySounds.getFullPathName());
        ASSERT_TRUE (prefs.save());
    }

    void TearDown() override
    {
        if (program != 0)
        {
            kill (program, SIGKILL);
            OtherProcesses::exitCodeOf (program, 20000);
            program = 0;
        }
        StandaloneLibrarian::TearDown();
    }

    /** Reads where a user clicks from this process's window (window, editor), relative to origin. */
    virtual void learnPlaces() {}

    /** Starts the program, its standard error written to programErrors, and waits until it
        shows its window where this process's was and the window manager has framed it. */
    void startProgram()
    {
        using namespace StandaloneInput;
        programErrors = data.home().getChildFile ("program errors " + juce::String (++starts) + ".txt");
        program = OtherProcesses::spawn ({ KOLT9_STANDALONE_APP }, programErrors);
        ASSERT_NE (program, 0);
        // The program opens its window where this one closed, once it has moved it there.
        RealPointer::FramedAndStill framed ([this] { return windowTitled (program, "Kolt 9 Editor"); });
        int x = 0, y = 0;
        ASSERT_TRUE (waitFor ([&]
        {
            return framed() && RealPointer::screenOriginOf (framed.window(), x, y) && juce::Point<int> (x, y) == origin;
        })) << "the program's window stands framed where this one was, at " << origin.toString() << ": " << framed.whatIsMissing();
        programWindow = framed.window();
        ASSERT_TRUE (RealPointer::waitForTheWindowManager());
        windowsBefore = RealPointer::stackingOrder();
    }

    /** Waits for the program to end; its exit status, -1 when a signal ended it or it did not
        end within a minute (a sanitizer build on a loaded machine is slow). */
    int exitStatusOfProgram()
    {
        const auto status = OtherProcesses::exitCodeOf (program, 60000);
        if (status != -1 || kill (program, 0) != 0)
            program = 0;
        return status;
    }

    /** A click of the real pointer there in the program's window, once it has reached the program. */
    void click (juce::Point<int> inWindow)
    {
        int x = 0, y = 0;
        ASSERT_TRUE (RealPointer::screenOriginOf (programWindow, x, y));
        clickOnScreen (inWindow + juce::Point<int> (x, y));
    }

    /** A click of the real pointer there on the screen, once the window manager has had it. */
    void clickOnScreen (juce::Point<int> where)
    {
        RealPointer::xdotool ("mousemove " + StandaloneInput::pointText (where) + " click 1");
        ASSERT_TRUE (RealPointer::waitForTheWindowManager());
        // The program is another process: what it does with the click shows only on the screen.
        pumpUntil ([] { return false; }, 300);
    }

    /** The box that opens over the program's window and stands on top, once it shows; 0 when
        none does in that time. Windows in alsoBefore (a dialog the box opens over) are not it;
        with a title, only a window of that title is (the framework may make a box's window anew
        while it comes up). */
    unsigned long boxThatOpens (int timeoutMs = Patience::ms, std::vector<unsigned long> alsoBefore = {}, const std::string& title = {})
    {
        using namespace StandaloneInput;
        auto before = windowsBefore;
        before.insert (before.end(), alsoBefore.begin(), alsoBefore.end());
        unsigned long box = 0;
        const auto opened = RealPointer::waitFor ([&]
        {
            box = RealPointer::topOfTheStack();
            return box != 0 && std::find (before.begin(), before.end(), box) == before.end() && RealPointer::isViewable (box)
                && (title.empty() || RealPointer::titleOf (box) == title);
        }, timeoutMs);
        return opened ? box : 0;
    }

    juce::Point<int> origin;
    pid_t program = 0;
    unsigned long programWindow = 0;
    std::vector<unsigned long> windowsBefore;
    juce::File programErrors;
    int starts = 0;
};
