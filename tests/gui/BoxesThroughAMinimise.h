#pragma once

#include "RealPointer.h"
#include "WindowManagerSync.h"

// The editor's boxes as the window manager minimises and restores the editor's window, driven
// as a user's desktop drives it (xdotool) and asked of the window manager through the test's
// own connection to the display.
namespace BoxesThroughAMinimise
{
    inline unsigned long windowOf (const juce::Component& c)
    {
        auto* peer = c.getPeer();
        return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }

    inline bool isTopOfTheStack (unsigned long window)
    {
        const auto stack = RealPointer::stackingOrder();
        return ! stack.empty() && stack.back() == window;
    }

    /** Runs the message loop until what was posted to it before has run. */
    inline void letPostedWorkRun()
    {
        bool reached = false;
        juce::MessageManager::callAsync ([&reached] { reached = true; });
        ASSERT_TRUE (RealPointer::waitFor ([&reached] { return reached; })) << "the message loop runs";
    }

    /** Whether the editor has read an event that found the box hidden (the framework's own
        view of the box is asked of the display, and holds before the editor has read it). */
    struct HidingSeen : private juce::ComponentListener
    {
        explicit HidingSeen (juce::Component& b) : box (&b) { b.addComponentListener (this); }
        ~HidingSeen() override
        {
            if (box != nullptr)
                box->removeComponentListener (this);
        }

        void componentVisibilityChanged (juce::Component& c) override { seen = seen || (c.isVisible() && ! c.isShowing()); }

        juce::Component::SafePointer<juce::Component> box;
        bool seen = false;
    };

    /** Waits until the box has kept the keyboard for a moment (RealPointer::focusSettlesOn). */
    inline testing::AssertionResult focusSettlesOn (juce::Component& box)
    {
        return RealPointer::focusSettlesOn (windowOf (box), [] { RealPointer::letTheProgramReadItsEvents(); MessageLoop::pump (10); },
                                            [&box] { return box.hasKeyboardFocus (true); });
    }

    /** A click on the title bar the window manager has given the window. */
    inline void clickTitleBarOf (unsigned long window)
    {
        ASSERT_TRUE (RealPointer::waitForTheWindowManager());
        int titleX = 0, titleY = 0;
        ASSERT_TRUE (RealPointer::titleBarPointOf (window, titleX, titleY));
        RealPointer::xdotool ("mousemove " + juce::String (titleX) + " " + juce::String (titleY) + " click 1");
        ASSERT_TRUE (RealPointer::waitForTheWindowManager());
        RealPointer::letTheProgramReadItsEvents();
        ASSERT_TRUE (RealPointer::waitForTheWindowManager());
    }

    /** Minimises the editor's window through the window manager, as its title bar's button
        does, with the box open over it; returns once the editor has found its box hidden. */
    inline void minimise (unsigned long editorWindow, juce::Component& box)
    {
        const auto boxWindow = windowOf (box);
        HidingSeen hidden (box);
        // The events of the box's showing come after those of the window's own: once the editor
        // has read them, none of the window's is left to bring the box to the front in the middle
        // of the minimise, as none is left when a user minimises.
        ASSERT_TRUE (focusSettlesOn (box)) << "the box has the keyboard";

        RealPointer::xdotool ("windowminimize " + juce::String (editorWindow));
        ASSERT_TRUE (RealPointer::waitFor ([&] { return ! RealPointer::isViewable (editorWindow) && ! RealPointer::isViewable (boxWindow); }))
            << "the window manager hid the editor's window and the box with it";
        // Told where it stands while it is hidden, as openbox tells it at times as it
        // minimises, the framework finds the box no longer showing.
        RealPointer::tellWhereItStands (boxWindow);
        ASSERT_TRUE (RealPointer::waitFor ([&] { RealPointer::letTheProgramReadItsEvents(); return hidden.seen; }))
            << "the editor found its box hidden";
        letPostedWorkRun();
    }

    /** Restores the editor's window as a user's taskbar does (_NET_ACTIVE_WINDOW); returns once
        the box stands in front of it again with the keyboard. */
    inline void restore (unsigned long editorWindow, juce::Component& box)
    {
        RealPointer::xdotool ("windowactivate " + juce::String (editorWindow));
        ASSERT_TRUE (RealPointer::waitFor ([&] { return RealPointer::isViewable (windowOf (box)) && isTopOfTheStack (windowOf (box)); }))
            << "the box came back with the editor's window, in front of it";
        ASSERT_TRUE (focusSettlesOn (box)) << "the box has the keyboard again";
    }
}
