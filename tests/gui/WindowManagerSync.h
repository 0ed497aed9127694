#pragma once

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
}
