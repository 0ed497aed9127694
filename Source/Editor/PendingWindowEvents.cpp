// The framework's X11 declarations come with Xlib's macros: this file compiles on its own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include "PendingWindowEvents.h"

PendingWindowEvents::PendingWindowEvents()
{
    startTimer (10);
}

PendingWindowEvents::~PendingWindowEvents()
{
    stopTimer();
}

void PendingWindowEvents::timerCallback()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    auto* peer = juce::ComponentPeer::getNumPeers() > 0 ? juce::ComponentPeer::getPeer (0) : nullptr;
    if (display == nullptr || peer == nullptr)
        return;

    auto& x11 = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;

    // What Xlib holds already: this asks the display nothing.
    if (x11.xEventsQueued (display, QueuedAlready) == 0)
        return;

    if (wakeAtom == 0)
        wakeAtom = x11.xInternAtom (display, "KOLT9_READ_EVENTS", False);

    // A client message of a type nobody knows: the framework reads it and ignores it.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (::Window) peer->getNativeHandle();
    event.xclient.message_type = (Atom) wakeAtom;
    event.xclient.format = 32;
    x11.xSendEvent (display, event.xclient.window, False, NoEventMask, &event);
    x11.xFlush (display);
}
