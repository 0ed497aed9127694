// Kept apart from the test sources: Xlib's macros (None, Window, Bool ...) clash with JUCE's names.
#include <X11/Xlib.h>
#include <cstdint>

namespace RealPointer
{
    void wakeTheEventLoop (std::uintptr_t windowId)
    {
        static Display* const connection = XOpenDisplay (nullptr);
        if (connection == nullptr || windowId == 0)
            return;

        // A client message of a type nobody knows: the framework reads it and ignores it.
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = (Window) windowId;
        event.xclient.message_type = XInternAtom (connection, "KOLT9_TEST_WAKE", False);
        event.xclient.format = 32;
        XSendEvent (connection, (Window) windowId, False, NoEventMask, &event);
        XSync (connection, False);
    }
}
