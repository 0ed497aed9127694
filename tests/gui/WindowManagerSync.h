#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

// Questions to the window manager that the tests ask over a display connection of their own.
namespace RealPointer
{
    /** Sends the program's windows an event that it reads and ignores (RealPointerWake.cpp). */
    void wakeTheEventLoop (std::uintptr_t windowId);

    /** Returns once the window manager has handled every event that reached it before the call
        (a click on a window's frame among them). False when it does not answer within ten
        seconds. */
    bool waitForTheWindowManager();

    /** A point on the title bar the window manager has framed the window with (the window is
        one it keeps), in screen coordinates; false while the window has no frame yet. */
    bool titleBarPointOf (unsigned long window, int& x, int& y);

    /** Where the window's top-left corner stands on the screen; false when it has gone. */
    bool screenOriginOf (unsigned long window, int& x, int& y);

    /** The windows the window manager keeps, from the bottom of its stack to the top. */
    std::vector<unsigned long> stackingOrder();

    /** Mapped, with every ancestor mapped. */
    bool isViewable (unsigned long window);

    /** Whether the window exists still: a program's window goes when the program deletes it. */
    bool exists (unsigned long window);

    /** The window the window manager has given the focus (_NET_ACTIVE_WINDOW), or 0. */
    unsigned long activeWindow();

    /** Waits until the window has kept the focus (and the program's own view holds) for a
        third of a second while the window manager and the program handled what each asked of
        the other: a box's showing and a restore bring a flurry of focus requests from both,
        and a click or a minimise that comes among them may leave no window with the focus.
        letTheProgramWork runs the program's message loop for a moment; a failure after twenty
        seconds without it, naming the windows the focus went to. */
    testing::AssertionResult focusSettlesOn (unsigned long window, const std::function<void()>& letTheProgramWork,
                                             const std::function<bool()>& programSeesIt = [] { return true; });

    /** Sends the window the synthetic ConfigureNotify that a window manager sends a window it
        keeps to tell it where it stands, as openbox does at times as it minimises a window. */
    void tellWhereItStands (unsigned long window);

    /** The window WM_TRANSIENT_FOR names, or 0. */
    unsigned long transientFor (unsigned long window);

    /** While it lives, X's refusal of a focus request for a window that the window manager has
        unmapped a moment before (BadMatch for SetInputFocus) does not end the test program. The
        framework gives the focus to a window when the window manager offers it, and the window
        manager may minimise that window between the framework's look and its request; a
        program's own error handler (the framework's, in the standalone) ignores the refusal.
        Every other X error still goes to the handler that was in place. */
    class FocusRacesIgnored
    {
    public:
        FocusRacesIgnored();
        ~FocusRacesIgnored();
    };
}
