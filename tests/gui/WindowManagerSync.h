#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Questions to the window manager that the tests ask over a display connection of their own.
namespace RealPointer
{
    /** Sends the program's windows an event that it reads and ignores (RealPointerWake.cpp). */
    void wakeTheEventLoop (std::uintptr_t windowId);

    /** Returns once the window manager has handled every event that reached it before the call
        (a click on a window's frame among them). False when it does not answer within thirty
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

    /** The window itself when the window manager keeps it (it carries WM_STATE), else its
        nearest ancestor that it keeps (a plug-in's editor sits inside a window of its host's);
        0 when there is none. */
    unsigned long managedWindowOf (unsigned long window);

    /** Whether the window's state, which the window manager keeps once it is mapped, holds
        _NET_WM_STATE_MODAL. */
    bool isModal (unsigned long window);

    /** Asked again and again (the message loop running between the questions): whether the
        window manager has framed the window and it stands still, viewable, in one place for a
        while and after the window manager has handled everything that came before. Where a
        program asks for its window's place, the window manager may move it after it first
        framed it; a click before then misses. */
    class FramedAndStill
    {
    public:
        explicit FramedAndStill (unsigned long window, std::chrono::milliseconds still = std::chrono::milliseconds (300));

        /** The window that find names at each question (0: none yet). A program may replace the
            window it showed first (a framework makes a window anew for a native title bar):
            the one that stands is the one waited for. */
        explicit FramedAndStill (std::function<unsigned long()> find, std::chrono::milliseconds still = std::chrono::milliseconds (300));

        /** For a window that draws its own title bar (the framework's dialogs): kept by the
            window manager is framed enough. */
        FramedAndStill& withoutTitleBar()
        {
            needsTitleBar = false;
            return *this;
        }

        bool operator()();

        /** The window of the last question. */
        unsigned long window() const { return current; }

        /** What the last question found missing, to say why a wait for it failed. */
        std::string whatIsMissing() const;

    private:
        using Clock = std::chrono::steady_clock;

        const std::function<unsigned long()> find;
        const std::chrono::milliseconds still;
        unsigned long current = 0;
        bool placed = false, needsTitleBar = true;
        int x = 0, y = 0;
        Clock::time_point since;
        std::string missing = "was not looked at";
    };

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
    template <typename Windows>
    unsigned long firstKept (const Windows& windows)
    {
        for (auto w : windows)
            if (isInTheStack ((unsigned long) w))
                return (unsigned long) w;
        return 0;
    }
}
