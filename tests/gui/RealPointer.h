#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "MessageLoop.h"
#include <functional>

/** Real pointer and keyboard input on the test display, through xdotool, so a component sees
    exactly what a user's mouse gives it (the system's button and modifier state included).
    Nothing here sleeps for a fixed time: each step waits for what it needs to see. */
namespace RealPointer
{
    /** Runs the message loop until the condition holds or the time-out passes. */
    inline bool waitFor (std::function<bool()> condition, int timeoutMs = 5000)
    {
        return MessageLoop::runUntil (condition, timeoutMs);
    }

    /** One xdotool command, finished before this returns. */
    inline void xdotool (const juce::String& arguments)
    {
        juce::ChildProcess process;
        ASSERT_TRUE (process.start ("xdotool " + arguments)) << arguments;
        while (process.isRunning())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_EQ (process.getExitCode(), 0u) << arguments;
    }

    /** Moves the pointer and waits until the framework has seen it arrive. */
    inline void moveTo (juce::Point<int> screenPosition)
    {
        xdotool ("mousemove " + juce::String (screenPosition.x) + " " + juce::String (screenPosition.y));
        EXPECT_TRUE (waitFor ([screenPosition] { return juce::Desktop::getMousePosition() == screenPosition; }));
    }

    inline void moveTo (juce::Component& target) { moveTo (target.getScreenBounds().getCentre()); }

    /** Puts a component on the desktop as a window the window manager leaves alone (so none of
        its own mouse bindings take a press) and waits until it is really shown. */
    inline void showOnDesktop (juce::Component& component, juce::Point<int> topLeft = { 40, 40 })
    {
        component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        component.setTopLeftPosition (topLeft);
        component.setVisible (true);
        component.toFront (true);
        ASSERT_TRUE (waitFor ([&component, topLeft] { return component.isShowing() && component.getScreenPosition() == topLeft; }));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
}
