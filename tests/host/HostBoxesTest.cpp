#include "PluginHostFixture.h"
#include "../gui/WindowManagerSync.h"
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

    void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    unsigned long windowOf (juce::Component& c)
    {
        auto* peer = c.getPeer();
        return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }

    bool isTopOfTheStack (unsigned long window)
    {
        const auto stack = RealPointer::stackingOrder();
        return ! stack.empty() && stack.back() == window;
    }

    /** A window on the screen that the window manager keeps and that is not one of those. */
    unsigned long newWindowBesides (const std::vector<unsigned long>& before)
    {
        for (auto w : RealPointer::stackingOrder())
            if (std::find (before.begin(), before.end(), w) == before.end() && RealPointer::isViewable (w))
                return w;
        return 0;
    }

    /** Runs xdotool to its end, with the host's message loop running meanwhile. */
    void xdotool (const juce::String& commandLine)
    {
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (juce::StringArray::fromTokens (commandLine, " ", ""))) << commandLine;
        while (process.isRunning())
            pump (5);
        EXPECT_EQ (process.getExitCode(), 0u) << commandLine;
        ASSERT_TRUE (RealPointer::waitForTheWindowManager());
    }

    juce::String clickAt (int x, int y) { return "xdotool mousemove " + juce::String (x) + " " + juce::String (y) + " click 1"; }
}

class HostOnTheDisplayBoxes : public PluginHostTest
{
protected:
    juce::File dataFolder() const { return home.getChildFile (".config/Zorv Music Inc./Kolt 9"); }

    /** A click there in the editor, which fills the host's window from its top-left corner. */
    void clickInEditor (juce::Point<int> place)
    {
        int x = 0, y = 0;
        ASSERT_TRUE (RealPointer::screenOriginOf (hostWindow, x, y));
        xdotool (clickAt (x + place.x, y + place.y));
        pump (300); // the plug-in draws what the click did
    }

    unsigned long hostWindow = 0;
};

TEST_F (HostOnTheDisplayBoxes, TheQuestionOfTheSetupPageStaysInFrontOfTheHostsWindowAndReturnAnswersIt)
{
    usePrivateRuntimeFolder();
    {
        // No port warning stands in front of the editor's pages.
        juce::PropertiesFile prefs (dataFolder().getChildFile ("Kolt 9 Editor.prefs"), {});
        prefs.setValue ("MidiPortWarnings", false);
        ASSERT_TRUE (prefs.save());
    }

    auto plugIn = load (Build::vst3);
    ASSERT_NE (plugIn, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugIn->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    juce::DocumentWindow host ("Kolt 9 test host", juce::Colours::grey, juce::DocumentWindow::closeButton, false);
    host.setUsingNativeTitleBar (true);
    host.setContentNonOwned (editor.get(), true);
    host.addToDesktop();
    host.setTopLeftPosition (120, 100);
    host.setVisible (true);
    hostWindow = windowOf (host);
    ASSERT_NE (hostWindow, 0u) << "the host's window is on the display";
    // The clicks are placed from where the window stands on the display, asked of X.
    RealPointer::FramedAndStill framed (hostWindow);
    ASSERT_TRUE (waitFor ([&] { return framed(); })) << "the host's window is framed and stays in place: " << framed.whatIsMissing();
    const auto windowsBefore = RealPointer::stackingOrder();

    // The editor may still be starting when the first click comes, and a page shows only once
    // it has started: the user clicks again.
    unsigned long box = 0;
    for (int attempt = 0; attempt < 6 && box == 0; ++attempt)
    {
        clickInEditor (setupButton);
        clickInEditor (restoreDefaultsButton);
        waitFor ([&] { return (box = newWindowBesides (windowsBefore)) != 0 && isTopOfTheStack (box); }, 4000);
    }
    ASSERT_NE (box, 0u) << "the setup page asks whether to restore its defaults";

    int titleX = 0, titleY = 0;
    ASSERT_TRUE (RealPointer::titleBarPointOf (hostWindow, titleX, titleY));
    xdotool (clickAt (titleX, titleY));
    pump (300);
    ASSERT_TRUE (RealPointer::waitForTheWindowManager());
    EXPECT_TRUE (isTopOfTheStack (box)) << "the box went behind the host's window";
    EXPECT_TRUE (RealPointer::isViewable (box));

    xdotool ("xdotool key Return");
    EXPECT_TRUE (waitFor ([&] { return ! RealPointer::isViewable (box) && newWindowBesides (windowsBefore) == 0; }, 20000))
        << "Return answered the box";

    host.clearContentComponent();
    editor.reset();
}
