#pragma once

#include <juce_core/juce_core.h>

/** The few questions and requests about X windows that the framework does not ask for us: who
    the window manager keeps a window for, which window a box belongs to, whether a window is on
    screen and where it stands in the window manager's stack. Each call asks through the
    framework's own connection to the display (its dynamically loaded Xlib), and is harmless
    without a display: it answers 0, false or nothing. Message thread. */
namespace X11Windows
{
    using WindowId = unsigned long;

    /** The window itself when the window manager keeps it (it carries WM_STATE), else its
        nearest ancestor that the window manager keeps: a plug-in's editor sits inside a window
        of its host's. 0 when there is none. */
    WindowId managedWindowOf (WindowId window);

    /** Ties the box to the window it belongs to: the window manager keeps a transient window
        above its owner, and a modal one takes the focus whenever the owner would. */
    void tieTo (WindowId box, WindowId owner);

    /** Asks the window manager to put the window, mapped already, at the top of the stack. */
    void raise (WindowId window);

    /** The window WM_TRANSIENT_FOR names, or 0. */
    WindowId transientFor (WindowId window);

    /** Mapped, with every ancestor mapped. */
    bool isViewable (WindowId window);

    /** The windows the window manager keeps, from the bottom of its stack to the top; empty
        when no window manager tells. */
    juce::Array<WindowId> stackingOrder();
}
