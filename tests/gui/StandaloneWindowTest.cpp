/*
 * Checks how the standalone program's main window opens, follows its editor, remembers its place
 * and shuts down. Some tests build a MainWindow in this process over the fixture's simulated
 * instrument; the position tests only call the static initialPosition with stored values and
 * display rectangles; one starts the built program twice as child processes. Where closing is
 * tested, the window lives in an inner block: its destructor stores the position and sends the
 * last message, so both are read after the block.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include "MainWindow.h"
#include "OtherProcesses.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"

namespace
{
    // The values are set in memory, over whatever the file already holds, since a PropertiesFile
    // loads its file when it is built. It also writes unsaved changes back when it is destroyed.
    std::unique_ptr<juce::PropertiesFile> propertiesWith (const juce::File& file, const juce::StringPairArray& values)
    {
        auto p = std::make_unique<juce::PropertiesFile> (file, juce::PropertiesFile::Options());
        for (auto& key : values.getAllKeys())
            p->setValue (key, values[key]);
        return p;
    }
}

class StandaloneWindow : public TempDataFolderTest
{
protected:
    // A fixture member outlives the windows local to a test, so what they send while closing can
    // still be read here.
    SimulatedInstrument instrument;
};

TEST_F (StandaloneWindow, OpensCentredAtTheEditorsSizeWithItsTitle)
{
    MainWindow window (instrument.processorEnvironment());
    auto* editor = window.getEditor();
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (window.getName(), "Kolt 9 Editor");
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_TRUE (window.isVisible());
    EXPECT_FALSE (window.isResizable());
    EXPECT_EQ (window.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMaximiseButton, 0);
    EXPECT_NE (window.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMinimiseButton, 0);
    EXPECT_TRUE (window.getProcessor().isStandalone());

    auto content = window.getContentComponent()->getBounds();
    EXPECT_EQ (content.getWidth(), editor->getWidth());
    EXPECT_EQ (content.getHeight(), editor->getHeight());

    // Only the horizontal centre is compared, with 2 pixels left for rounding.
    auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_NEAR (window.getScreenBounds().getCentreX(), area.getCentreX(), 2);
}

TEST_F (StandaloneWindow, RemembersItsPositionWithinLimits)
{
    auto file = data.home().getChildFile ("position.prefs");
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);
    const juce::Point<int> size (1440, 852);

    struct Case { const char* x; const char* y; int expectedX, expectedY; };
    // Each coordinate is read as a leading integer and held to 50..1000 on its own: "10" gives 50,
    // "2000" gives 1000, " 120abc" gives 120, and "letters" counts as 0 and so gives 50. A missing
    // y beside a stored x gives 50.
    const Case cases[] = {
        { "10", "2000", 50, 1000 },  { "letters", "100", 50, 100 }, { "300", nullptr, 300, 50 },
        { " 120abc", "60", 120, 60 }, { "-400", "-20", 50, 50 },     { "700", "500", 700, 500 },
    };
    for (auto& c : cases)
    {
        // The previous case's properties wrote this file when they went. Left there, its y of 100
        // would fill in for the case that has none.
        file.deleteFile();
        juce::StringPairArray values;
        values.set ("previousX", c.x);
        if (c.y != nullptr)
            values.set ("previousY", c.y);
        auto p = propertiesWith (file, values);
        auto position = MainWindow::initialPosition (*p, size, screen, { screen });
        EXPECT_EQ (position, juce::Point<int> (c.expectedX, c.expectedY)) << c.x << ", " << (c.y != nullptr ? c.y : "none");
    }

    // With neither coordinate stored the window is centred: (1920 - 1440) / 2 = 240 and (1080 -
    // 852) / 2 = 114.
    auto empty = propertiesWith (file.getSiblingFile ("none.prefs"), {});
    EXPECT_EQ (MainWindow::initialPosition (*empty, size, screen, { screen }), juce::Point<int> (240, 114));
}

TEST_F (StandaloneWindow, APositionOnAMissingDisplayComesBackIntoView)
{
    // Closed at (900, 700) on a large second display; now only a small display is left.
    juce::StringPairArray values;
    values.set ("previousX", "900");
    values.set ("previousY", "700");
    auto p = propertiesWith (data.home().getChildFile ("p.prefs"), values);
    const juce::Rectangle<int> small (0, 0, 800, 600);

    auto position = MainWindow::initialPosition (*p, { 720, 426 }, small, { small });
    EXPECT_TRUE (small.contains (position));
    // The top 30 pixels must fit over the whole width, which leaves x within 0..80 and y within
    // 0..570; the lower part of the window may hang out.
    EXPECT_TRUE (small.contains (juce::Rectangle<int> (position.x, position.y, 720, 30)));
}

TEST_F (StandaloneWindow, ASecondStartLeavesTheFirstAlone)
{
    // The two starts share a private folder of this test, not the user's (nor another run's).
    const auto runtime = data.home().getChildFile ("runtime");
    ASSERT_TRUE (runtime.createDirectory());
    chmod (runtime.getFullPathName().toRawUTF8(), 0700);
    const auto oldRuntime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    // Set before either start, because a child process takes its environment from this one.
    setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);

    juce::StringArray command { KOLT9_STANDALONE_APP };
    juce::ChildProcess first, second;
    // With flags 0 no output is captured, so the program cannot stall on a pipe that nobody reads.
    ASSERT_TRUE (first.start (command, 0));
    // Its window shows once it holds the single-instance lock.
    bool shown = false;
    // The wait also ends when the first program dies, and the two checks after it tell that case
    // from a window that never showed.
    Patience::sleepUntil ([&] { return ! first.isRunning() || (shown = ! OtherProcesses::windowsTitled ("Kolt 9 Editor").isEmpty()); }, Patience::ms, 50);
    ASSERT_TRUE (first.isRunning());
    ASSERT_TRUE (shown) << "the first start shows its window";

    ASSERT_TRUE (second.start (command, 0));
    EXPECT_TRUE (second.waitForProcessToFinish (Patience::ms)) << "the second start ends";
    EXPECT_EQ (second.getExitCode(), 0u);
    EXPECT_TRUE (first.isRunning());
    first.kill();
    // Still needed where the second start did not end by itself.
    second.kill();
    setenv ("XDG_RUNTIME_DIR", oldRuntime.toRawUTF8(), 1);
}

#include "PluginEditorContainer.h"

TEST_F (StandaloneWindow, FollowsTheEditorsFold)
{
    MainWindow window (instrument.processorEnvironment());
    auto* container = dynamic_cast<PluginAudioProcessorEditorContainer*> (window.getEditor());
    ASSERT_NE (container, nullptr);

    // Unfolded first, so that the comparison does not depend on the state the editor opened in.
    // Both heights are read straight after fold(), with no turn of the message loop: the window
    // has to follow at once.
    container->fold (false);
    const auto unfolded = window.getContentComponent()->getHeight();
    container->fold (true);
    const auto folded = window.getContentComponent()->getHeight();

    EXPECT_LT (folded, unfolded);
    EXPECT_EQ (folded, container->getHeight());
    EXPECT_EQ (window.getContentComponent()->getWidth(), container->getWidth());
}

TEST_F (StandaloneWindow, ClosingStoresThePositionAndTheNextStartRestoresIt)
{
    juce::Point<int> closedAt;
    {
        MainWindow window (instrument.processorEnvironment());
        window.setTopLeftPosition (300, 200);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        // Taken while the editor still exists, and after the loop has run, so that the window
        // system's own placing is included.
        closedAt = window.getEditor()->getScreenPosition();
    }

    juce::PropertiesFile prefs (data.folders().propertiesFile ("Kolt 9 Editor Standalone"), {});
    // Storing allows 0..1000 but restoring 50..1000: an editor closed at x = 20 is stored as 20
    // and comes back at 50.
    EXPECT_EQ (prefs.getIntValue ("previousX"), juce::jlimit (0, 1000, closedAt.x));
    EXPECT_EQ (prefs.getIntValue ("previousY"), juce::jlimit (0, 1000, closedAt.y));
    EXPECT_EQ (prefs.getValue ("HardwareIsConnected"), "0");

    MainWindow reopened (instrument.processorEnvironment());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (reopened.getContentComponent()->getScreenPosition(),
               juce::Point<int> (juce::jlimit (50, 1000, closedAt.x), juce::jlimit (50, 1000, closedAt.y)));
}

TEST_F (StandaloneWindow, ShutdownSendsTheClosingMessageAfterTheEditorHasGone)
{
    instrument.setDevices ({ "Zorv Kolt 9" }, { "Zorv Kolt 9" });
    {
        MainWindow window (instrument.processorEnvironment());
        ASSERT_TRUE (instrument.openOutputNames().contains ("Zorv Kolt 9"));
        // What is heard from here on was sent while the window was closing.
        instrument.clearSentMessages();
    }
    auto sent = instrument.sentMessages();
    ASSERT_FALSE (sent.empty());
    auto last = sent.back();
    const juce::uint8 cancel[] = { 0xF0, 0x04, 0x08, 0x28, 0xF7 };
    // The size, counted with the 0xF0 and 0xF7 that enclose a SysEx message, is asserted first so
    // that memcmp reads no further than the message. Other messages may come before this one, but
    // none after it.
    ASSERT_EQ (last.getRawDataSize(), 5);
    EXPECT_EQ (std::memcmp (last.getRawData(), cancel, 5), 0);
}
