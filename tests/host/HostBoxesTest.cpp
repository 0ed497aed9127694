#include "HostWindow.h"
#include <algorithm>

// The built plug-in's editor in a window of the host's, under the window manager, driven with
// the real pointer and keyboard: a question the editor asks stays in front of the host's
// window when the user clicks its title bar, and Return answers it there.

namespace
{
    // Places in the editor's fixed layout, from its top-left corner: the SETUP page button, and
    // that page's RESTORE DEFAULT GLOBAL SETTINGS, which asks before it acts.
    const juce::Point<int> setupButton { 209, 55 };
    const juce::Point<int> restoreDefaultsButton { 61, 773 };

    using namespace HostWindow;
}

/** A window of the host's holding the plug-in's editor, framed by the window manager. */
struct EditorInAHostWindow
{
    explicit EditorInAHostWindow (juce::AudioProcessorEditor& editor)
        : window ("Kolt 9 test host", juce::Colours::grey, juce::DocumentWindow::closeButton, false)
    {
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (&editor, true);
        window.addToDesktop();
        window.setTopLeftPosition (120, 100);
        window.setVisible (true);
    }
    ~EditorInAHostWindow() { window.clearContentComponent(); }

    juce::DocumentWindow window;
};

class HostOnTheDisplayBoxes : public PluginHostTest
{
protected:
    void SetUp() override
    {
        PluginHostTest::SetUp();
        usePrivateRuntimeFolder();
        // No port warning stands in front of the editor's pages.
        juce::PropertiesFile prefs (dataFolder().getChildFile ("Kolt 9 Editor.prefs"), {});
        prefs.setValue ("MidiPortWarnings", false);
        ASSERT_TRUE (prefs.save());
        plugIn = load (Build::vst3);
        ASSERT_NE (plugIn, nullptr);
    }

    void TearDown() override
    {
        host = nullptr;
        editor = nullptr;
        plugIn = nullptr;
        PluginHostTest::TearDown();
    }

    juce::File dataFolder() const { return home.getChildFile (".config/Zorv Music Inc./Kolt 9"); }

    /** Opens the plug-in's editor in a new window of the host's, as a host does, once the
        window manager has framed it and left it in place. */
    void openEditor()
    {
        editor.reset (plugIn->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        host = std::make_unique<EditorInAHostWindow> (*editor);
        // The clicks are placed from where the window stands on the display, asked of X.
        RealPointer::FramedAndStill framed ([&] { return windowOf (host->window); });
        ASSERT_TRUE (waitFor ([&] { return framed(); })) << "the host's window is framed and stays in place: " << framed.whatIsMissing();
        hostWindow = framed.window();
    }

    /** Closes the editor as a host does: its window, then the editor. */
    void closeEditor()
    {
        host = nullptr;
        editor = nullptr;
        hostWindow = 0;
    }

    /** A click there in the editor, which fills the host's window from its top-left corner. */
    void clickInEditor (juce::Point<int> place)
    {
        int x = 0, y = 0;
        ASSERT_TRUE (RealPointer::screenOriginOf (hostWindow, x, y));
        xdotool (clickAt (x + place.x, y + place.y));
        pump (300); // the plug-in draws what the click did
    }

    void clickTitleBar()
    {
        int titleX = 0, titleY = 0;
        ASSERT_TRUE (RealPointer::titleBarPointOf (hostWindow, titleX, titleY));
        xdotool (clickAt (titleX, titleY));
        pump (300);
        ASSERT_TRUE (RealPointer::waitForTheWindowManager());
    }

    /** RESTORE DEFAULT GLOBAL SETTINGS on the setup page; the question's window, once it is the
        top one. The editor may still be starting when the first click comes, and a page shows
        only once it has started: the user clicks again. */
    unsigned long askToRestoreDefaults()
    {
        const auto windowsBefore = RealPointer::stackingOrder();
        unsigned long box = 0;
        for (int attempt = 0; attempt < 6 && box == 0; ++attempt)
        {
            clickInEditor (setupButton);
            clickInEditor (restoreDefaultsButton);
            waitFor ([&] { return (box = newWindowBesides (windowsBefore)) != 0 && isTopOfTheStack (box); }, 4000);
        }
        return box;
    }

    static bool exists (unsigned long window) { return RealPointer::exists (window); }

    static testing::AssertionResult focusSettlesOn (unsigned long box)
    {
        return RealPointer::focusSettlesOn (box, [] { pump (10); });
    }

    std::unique_ptr<juce::AudioPluginInstance> plugIn;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<EditorInAHostWindow> host;
    unsigned long hostWindow = 0;
};

TEST_F (HostOnTheDisplayBoxes, TheQuestionOfTheSetupPageStaysInFrontOfTheHostsWindowAndReturnAnswersIt)
{
    openEditor();
    const auto box = askToRestoreDefaults();
    ASSERT_NE (box, 0u) << "the setup page asks whether to restore its defaults";

    clickTitleBar();
    EXPECT_TRUE (isTopOfTheStack (box)) << "the box went behind the host's window";
    EXPECT_TRUE (RealPointer::isViewable (box));

    xdotool ("xdotool key Return");
    EXPECT_TRUE (waitFor ([&] { return ! RealPointer::isViewable (box) && ! exists (box); })) << "Return answered the box";
}

TEST_F (HostOnTheDisplayBoxes, TheQuestionComesBackUnansweredWhenTheHostsWindowIsRestored)
{
    const RealPointer::FocusRacesIgnored focusRaces;
    openEditor();
    const auto box = askToRestoreDefaults();
    ASSERT_NE (box, 0u) << "the setup page asks whether to restore its defaults";
    ASSERT_TRUE (focusSettlesOn (box)) << "the box has the focus";

    xdotool ("xdotool windowminimize " + juce::String (hostWindow));
    ASSERT_TRUE (waitFor ([&] { return ! RealPointer::isViewable (hostWindow) && ! RealPointer::isViewable (box); }))
        << "the window manager hid the host's window and the box with it";
    // Told where it stands while it is hidden, as openbox tells it at times as it minimises,
    // the plug-in finds its box no longer showing; a box taken for cancelled goes.
    RealPointer::tellWhereItStands (box);
    ASSERT_TRUE (RealPointer::waitForTheWindowManager());
    pump (300);
    EXPECT_TRUE (exists (box)) << "hidden with the host's window, the box was answered";

    xdotool ("xdotool windowactivate " + juce::String (hostWindow));
    ASSERT_TRUE (waitFor ([&] { return RealPointer::isViewable (box) && isTopOfTheStack (box); }))
        << "the box came back with the host's window, in front of it";
    ASSERT_TRUE (focusSettlesOn (box)) << "the box has the focus again";
    xdotool ("xdotool key Return");
    EXPECT_TRUE (waitFor ([&] { return ! exists (box); })) << "Return answered the box";
}

TEST_F (HostOnTheDisplayBoxes, TheQuestionGoesWithTheEditorThatTheHostClosesAndNothingStandsInFrontOfTheNextOne)
{
    openEditor();
    const auto box = askToRestoreDefaults();
    ASSERT_NE (box, 0u) << "the setup page asks whether to restore its defaults";

    closeEditor();
    EXPECT_TRUE (waitFor ([&] { return ! exists (box); })) << "the box went with the editor";

    // Reopened in a new window of the host's: nothing stands in front of it after a click on its
    // title bar, and the editor takes clicks: its own question stands in front of it.
    openEditor();
    clickTitleBar();
    EXPECT_TRUE (isTopOfTheStack (hostWindow));
    const auto stack = RealPointer::stackingOrder();
    EXPECT_EQ (std::find (stack.begin(), stack.end(), box), stack.end());

    const auto newBox = askToRestoreDefaults();
    ASSERT_NE (newBox, 0u) << "the reopened editor asks again";
    clickTitleBar();
    EXPECT_TRUE (isTopOfTheStack (newBox)) << "the new box went behind the host's window";
    xdotool ("xdotool key Escape");
    EXPECT_TRUE (waitFor ([&] { return ! exists (newBox); })) << "Escape answered the box";
}
