#include "HostWindow.h"

// The built plug-in's editor in a window of the host's, under the window manager, driven with
// the real pointer and keyboard: a question the editor asks stays in front of the host's
// window when the user clicks its title bar, and Return answers it there.

namespace
{
    // Places in the editor's fixed layout, from its top-left corner: the SETUP page button, and
    // that page's RESTORE DEFAULT GLOBAL SETTINGS, which asks before it acts.
    const juce::Point<int> setupButton { 209, 55 };
    const juce::Point<int> restoreDefaultsButton { 61, 773 };
}

class HostOnTheDisplayBoxes : public PluginInAHostWindow
{
};

TEST_F (HostOnTheDisplayBoxes, TheQuestionOfTheSetupPageStaysInFrontOfTheHostsWindowAndReturnAnswersIt)
{
    usePrivateRuntimeFolder();
    withoutPortWarnings();
    showEditorOf (Build::vst3);
    ASSERT_FALSE (HasFatalFailure());
    using namespace HostWindow;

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
}
