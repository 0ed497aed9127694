#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "MessageLoop.h"
#include "WindowManagerSync.h"
#include <cstdint>
#include <functional>

/** Real pointer and keyboard input on the test display, through xdotool, so a component sees
    exactly what a user's mouse gives it (the system's button and modifier state included).
    Nothing here sleeps for a fixed time: each step waits for what it needs to see. */
namespace RealPointer
{
    /** Runs the message loop until the condition holds or the time-out passes. */
    inline bool waitFor (std::function<bool()> condition, int timeoutMs = Patience::ms)
    {
        return MessageLoop::runUntil (condition, timeoutMs);
    }

    /** Makes sure the program reads the display's events that have come so far.
        The framework reads them when the display's connection has data to read. A question to
        the display (the pointer's position, say, which the framework and the tests ask) is a
        round trip on that connection, and Xlib keeps the events that came before its answer in
        a queue of its own, where the framework does not look until more data arrives: a move or
        a release could wait there as long as nothing else happened on the display. An event sent
        to one of the program's windows now comes after them and brings the framework to read the
        queue (all its windows share the one connection). */
    inline void letTheProgramReadItsEvents()
    {
        if (auto* peer = juce::ComponentPeer::getPeer (0))
            wakeTheEventLoop ((std::uintptr_t) peer->getNativeHandle());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** Runs xdotool with these arguments; finished and read by the program before this returns. */
    inline void xdotool (const juce::StringArray& arguments)
    {
        juce::StringArray command { "xdotool" };
        command.addArray (arguments);
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (command)) << arguments.joinIntoString (" ");
        while (process.isRunning())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_EQ (process.getExitCode(), 0u) << arguments.joinIntoString (" ");
        letTheProgramReadItsEvents();
    }

    /** One xdotool command line ("mousemove 10 20 click 1"). */
    inline void xdotool (const juce::String& commandLine)
    {
        xdotool (juce::StringArray::fromTokens (commandLine, " ", ""));
    }

    /** Types the text as it stands, blanks and all, a key every delayMs. */
    inline void typeText (const juce::String& text, int delayMs = 30)
    {
        juce::StringArray arguments { "type", "--delay", juce::String (delayMs) };
        arguments.add (text);
        xdotool (arguments);
    }

    /** A click that comes while the program asks the display something, as its timers and open
        menus do several times a second: the click's events come in with the answer, into Xlib's
        queue, and nothing tells the framework that they are there. */
    inline void clickDuringAQuestionToTheDisplay (int button)
    {
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (juce::StringArray { "xdotool", "click", juce::String (button) }));
        ASSERT_TRUE (process.waitForProcessToFinish (10000));
        juce::ignoreUnused (juce::Desktop::getMousePosition());
    }

    /** Moves the pointer, waits until the display has it there and lets the program read the move. */
    inline void moveTo (juce::Point<int> screenPosition)
    {
        xdotool ("mousemove " + juce::String (screenPosition.x) + " " + juce::String (screenPosition.y));
        EXPECT_TRUE (waitFor ([screenPosition] { return juce::Desktop::getMousePosition() == screenPosition; }));
        letTheProgramReadItsEvents();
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
