#include "HostWindow.h"
#include "OtherProcesses.h"

// The built plug-in's file dialogs in a host, under the window manager, driven with the real
// pointer: a dialog left open when the host closes the editor goes with the editor, and the
// host goes on when it then ends the instance.

namespace
{
    // SAVE AS in the editor's fixed layout, from its top-left corner.
    const juce::Point<int> saveAsButton { 998, 55 };
}

class HostOnTheDisplayDialogs : public PluginInAHostWindow
{
protected:
    void TearDown() override
    {
        if (standalone != 0)
        {
            kill (standalone, SIGKILL);
            OtherProcesses::exitCodeOf (standalone, 20000);
        }
        PluginInAHostWindow::TearDown();
    }

    /** The process's window of exactly that title that the window manager keeps, or 0. */
    static unsigned long windowOfProcess (pid_t pid, const juce::String& title)
    {
        return RealPointer::firstKept (OtherProcesses::windowsTitled (title, pid));
    }

    pid_t standalone = 0;
};

TEST_F (HostOnTheDisplayDialogs, ASaveDialogLeftOpenGoesWithTheEditorAndTheHostGoesOnWhenTheInstanceEnds)
{
    using namespace HostWindow;
    usePrivateRuntimeFolder();
    withoutPortWarnings();
    showEditorOf (Build::vst3);
    ASSERT_FALSE (HasFatalFailure());

    // The editor may still be starting when the first click comes: the user clicks again while
    // nothing has opened.
    unsigned long dialog = 0;
    for (int attempt = 0; attempt < 4 && dialog == 0 && newWindowBesides (windowsBefore) == 0; ++attempt)
    {
        clickInEditor (saveAsButton);
        waitFor ([&] { return (dialog = newWindowBesides (windowsBefore)) != 0 && isTopOfTheStack (dialog); }, 10000);
    }
    ASSERT_NE (dialog, 0u) << "SAVE AS opens its dialog";

    closeEditor();
    EXPECT_TRUE (waitFor ([&] { return ! RealPointer::isViewable (dialog) && ! isInTheStack (dialog); }))
        << "the dialog went with the editor";

    plugIn.reset();
    host.reset();
    pump (500);

    // The host goes on: it loads the plug-in again and shows its editor.
    showEditorOf (Build::vst3);
    ASSERT_FALSE (HasFatalFailure());
    EXPECT_EQ (newWindowBesides (windowsBefore), 0u) << "no dialog stands over the new editor";
}

// The standalone gives way to a plug-in editor of the same user that opens while its save
// dialog is open: its question comes up in front of the dialog, and once answered the
// standalone quits, the dialog with it, with status 0.
TEST_F (HostOnTheDisplayDialogs, TheStandaloneQuitsWithStatusZeroWhenAPlugInEditorOpensWhileItsSaveDialogIsOpen)
{
    using namespace HostWindow;
    usePrivateRuntimeFolder();
    {
        juce::PropertiesFile prefs (dataFolder().getChildFile ("Kolt 9 Editor Standalone.prefs"), {});
        prefs.setValue ("MidiPortWarnings", false);
        ASSERT_TRUE (prefs.save());
    }

    const auto errors = home.getChildFile ("standalone errors.txt");
    standalone = OtherProcesses::spawn ({ KOLT9_STANDALONE_APP }, errors);
    ASSERT_NE (standalone, 0);
    unsigned long standaloneWindow = 0;
    ASSERT_TRUE (waitFor ([&]
    {
        int x = 0, y = 0;
        standaloneWindow = windowOfProcess (standalone, "Kolt 9 Editor");
        return standaloneWindow != 0 && RealPointer::isViewable (standaloneWindow) && RealPointer::titleBarPointOf (standaloneWindow, x, y);
    }, 60000)) << "the standalone shows its window";
    ASSERT_TRUE (RealPointer::waitForTheWindowManager());

    const auto before = RealPointer::stackingOrder();
    unsigned long dialog = 0;
    for (int attempt = 0; attempt < 4 && dialog == 0 && newWindowBesides (before) == 0; ++attempt)
    {
        int x = 0, y = 0;
        ASSERT_TRUE (RealPointer::screenOriginOf (standaloneWindow, x, y));
        xdotool (clickAt (x + saveAsButton.x, y + saveAsButton.y));
        waitFor ([&] { return (dialog = newWindowBesides (before)) != 0 && isTopOfTheStack (dialog); }, 10000);
    }
    ASSERT_NE (dialog, 0u) << "the standalone's SAVE AS opens its dialog";

    // An editor of the plug-in opens (off the screen: the standalone only needs it to be there).
    plugIn = load (Build::vst3);
    ASSERT_NE (plugIn, nullptr);
    editor.reset (plugIn->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    unsigned long question = 0;
    ASSERT_TRUE (waitFor ([&]
    {
        question = windowOfProcess (standalone, "Zorv Kolt 9 : Plugin version is already running !");
        return question != 0 && RealPointer::isViewable (question) && isTopOfTheStack (question);
    }, 60000)) << "the standalone's question comes to the front";
    // Tied to the dialog, it stays in front when the user clicks the dialog.
    int x = 0, y = 0;
    ASSERT_TRUE (RealPointer::screenOriginOf (dialog, x, y));
    xdotool (clickAt (x + 60, y + 120));
    pump (300);
    ASSERT_TRUE (RealPointer::waitForTheWindowManager());
    EXPECT_TRUE (isTopOfTheStack (question)) << "the question went behind the dialog; on top: \"" << RealPointer::titleOf (RealPointer::topOfTheStack()) << "\"";
    ASSERT_TRUE (waitFor ([&] { return RealPointer::focusedWindow() == question; })) << "the question has the keyboard focus";

    xdotool ("xdotool key Return");
    EXPECT_EQ (OtherProcesses::exitCodeOf (standalone, 60000), 0);
    if (kill (standalone, 0) != 0)
        standalone = 0; // else it is ended in TearDown: it holds the test's output open

    const auto written = errors.loadFileAsString();
    for (auto* mark : { "Sanitizer", "runtime error", "free()", "invalid pointer" })
        EXPECT_FALSE (written.contains (mark)) << written;
}
