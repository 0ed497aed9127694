#pragma once

#include "PluginHostFixture.h"
#include "../gui/WindowManagerSync.h"

// The built plug-in's editor in a window of the host's, under the window manager, driven with
// the real pointer and keyboard. The window questions go through the test's own display
// connection.

namespace HostWindow
{
    inline void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    inline unsigned long windowOf (juce::Component& c)
    {
        auto* peer = c.getPeer();
        return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }

    using RealPointer::isInTheStack, RealPointer::isTopOfTheStack, RealPointer::newWindowBesides;

    /** Runs xdotool to its end, with the host's message loop running meanwhile. */
    inline void xdotool (const juce::String& commandLine)
    {
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (juce::StringArray::fromTokens (commandLine, " ", ""))) << commandLine;
        while (process.isRunning())
            pump (5);
        EXPECT_EQ (process.getExitCode(), 0u) << commandLine;
        ASSERT_TRUE (RealPointer::waitForTheWindowManager());
    }

    inline juce::String clickAt (int x, int y) { return "xdotool mousemove " + juce::String (x) + " " + juce::String (y) + " click 1"; }
}

/** A plug-in's editor shown in a window of the host's own, as a host shows it. */
class PluginInAHostWindow : public PluginHostTest
{
protected:
    juce::File dataFolder() const { return home.getChildFile (".config/Zorv Music Inc./Kolt 9"); }

    /** No port warning stands in front of the editor's pages. */
    void withoutPortWarnings()
    {
        juce::PropertiesFile prefs (dataFolder().getChildFile ("Kolt 9 Editor.prefs"), {});
        prefs.setValue ("MidiPortWarnings", false);
        ASSERT_TRUE (prefs.save());
    }

    /** Loads the plug-in, opens its editor in the host's window and waits until the window
        manager has framed that window where it was put. */
    void showEditorOf (Build build)
    {
        plugIn = load (build);
        ASSERT_NE (plugIn, nullptr);
        editor.reset (plugIn->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        host = std::make_unique<juce::DocumentWindow> ("Kolt 9 test host", juce::Colours::grey, juce::DocumentWindow::closeButton, false);
        host->setUsingNativeTitleBar (true);
        host->setContentNonOwned (editor.get(), true);
        host->addToDesktop();
        host->setTopLeftPosition (120, 100);
        host->setVisible (true);
        // Framed by the window manager and left in place, asked of X: the framework may not have
        // read yet where the window stands.
        RealPointer::FramedAndStill framed ([&] { return HostWindow::windowOf (*host); });
        ASSERT_TRUE (waitFor ([&] { return framed(); })) << "the window manager frames the host's window: " << framed.whatIsMissing();
        hostWindow = framed.window();
        ASSERT_TRUE (RealPointer::waitForTheWindowManager());
        windowsBefore = RealPointer::stackingOrder();
    }

    /** Closes the editor as a host does: out of its window, then deleted. */
    void closeEditor()
    {
        if (host != nullptr)
            host->clearContentComponent();
        editor.reset();
    }

    void TearDown() override
    {
        closeEditor();
        host.reset();
        plugIn.reset();
        PluginHostTest::TearDown();
    }

    /** A click there in the editor, which fills the host's window from its top-left corner. */
    void clickInEditor (juce::Point<int> place)
    {
        int x = 0, y = 0;
        ASSERT_TRUE (RealPointer::screenOriginOf (hostWindow, x, y));
        HostWindow::xdotool (HostWindow::clickAt (x + place.x, y + place.y));
        HostWindow::pump (300); // the plug-in draws what the click did
    }

    // Gone in this order: the host's window, the editor, the instance.
    std::unique_ptr<juce::AudioPluginInstance> plugIn;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> host;
    unsigned long hostWindow = 0;
    std::vector<unsigned long> windowsBefore;
};
