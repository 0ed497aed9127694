#pragma once

#include <algorithm>
#include <string>
#include <vector>

// Questions to the window manager that the tests ask over a display connection of their own.
namespace RealPointer
{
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

    /** The window at the top of the window manager's stack, or 0. */
    unsigned long topOfTheStack();

    /** The window that has the keyboard focus now, as the display tells it. */
    unsigned long focusedWindow();

    /** The middle of the close button at the right end of the title bar the window manager
        framed the window with, in screen coordinates; false while it has no frame. */
    bool closeButtonPointOf (unsigned long window, int& x, int& y);

    /** Takes the window's tie to its owner away behind its program's back, as a window manager
        that ignored the tie would leave it: no WM_TRANSIENT_FOR, and no modal state. */
    void untie (unsigned long window);

    /** Asks the window manager to put the window at the bottom of the stack, with the windows
        it keeps together with it; the keyboard focus stays where it is. */
    void lower (unsigned long window);

    /** The window's title (WM_NAME). */
    std::string titleOf (unsigned long window);

    inline bool isInTheStack (unsigned long window)
    {
        const auto stack = stackingOrder();
        return std::find (stack.begin(), stack.end(), window) != stack.end();
    }

    inline bool isTopOfTheStack (unsigned long window) { return window != 0 && topOfTheStack() == window; }

    /** A window on the screen that the window manager keeps and that is none of those. */
    inline unsigned long newWindowBesides (const std::vector<unsigned long>& before)
    {
        for (auto w : stackingOrder())
            if (std::find (before.begin(), before.end(), w) == before.end() && isViewable (w))
                return w;
        return 0;
    }

    /** The first of the windows that the window manager keeps, or 0. */
    inline unsigned long firstKept (const std::vector<unsigned long>& windows)
    {
        for (auto w : windows)
            if (isInTheStack (w))
                return w;
        return 0;
    }
}
