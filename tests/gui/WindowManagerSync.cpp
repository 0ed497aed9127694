// Kept apart from the test sources: Xlib's macros (None, Window, Bool ...) clash with JUCE's names.
#include "WindowManagerSync.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <thread>

namespace RealPointer
{
    // The window manager answers a request for a new window's frame extents only after every
    // event that reached it before.
    static Display* const connection = XOpenDisplay (nullptr);

    namespace
    {
        int ignoreErrors (Display*, XErrorEvent*) { return 0; }

        /** While it lives, an X error is ignored rather than ending the program: a window of
            the other program's may go between two questions, and the question then answers
            nothing. The errors reach the handler (which is the process's, not the connection's)
            by the sync at its end, on this thread. */
        class ErrorsIgnored
        {
        public:
            ErrorsIgnored() : previous (XSetErrorHandler (ignoreErrors)) {}
            ~ErrorsIgnored()
            {
                XSync (connection, False);
                XSetErrorHandler (previous);
            }

        private:
            int (*previous) (Display*, XErrorEvent*);
        };
    }

    bool waitForTheWindowManager()
    {
        if (connection == nullptr)
            return false;

        // One window, never mapped and never destroyed: the program, which asks about the
        // windows the focus passes through, never meets one that has gone.
        const auto root = DefaultRootWindow (connection);
        static const auto window = XCreateSimpleWindow (connection, root, 0, 0, 10, 10, 0, 0, 0);
        const auto request = XInternAtom (connection, "_NET_REQUEST_FRAME_EXTENTS", False);
        const auto extents = XInternAtom (connection, "_NET_FRAME_EXTENTS", False);
        XDeleteProperty (connection, window, extents);

        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = request;
        event.xclient.format = 32;
        XSendEvent (connection, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync (connection, False);

        bool answered = false;
        for (int i = 0; i < 2000 && ! answered; ++i)
        {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* data = nullptr;
            answered = XGetWindowProperty (connection, window, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                                           &count, &left, &data) == Success && type == XA_CARDINAL;
            if (data != nullptr)
                XFree (data);
            if (! answered)
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        return answered;
    }

    bool screenOriginOf (unsigned long window, int& x, int& y)
    {
        if (connection == nullptr || window == 0)
            return false;
        const ErrorsIgnored errorsIgnored;
        Window child = 0;
        return XTranslateCoordinates (connection, (Window) window, DefaultRootWindow (connection), 0, 0, &x, &y, &child);
    }

    namespace
    {
        /** Where the window's client area stands and how wide it is, and its frame's right and
            top extents (the top one is the title bar); false while it has no title bar. */
        bool frameOf (unsigned long window, int& clientX, int& clientY, int& width, long& right, long& top)
        {
            if (connection == nullptr)
                return false;
            const ErrorsIgnored errorsIgnored;
            XWindowAttributes attributes {};
            if (! screenOriginOf (window, clientX, clientY) || ! XGetWindowAttributes (connection, (Window) window, &attributes))
                return false;
            width = attributes.width;

            Atom type = 0;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* data = nullptr;
            right = top = 0;
            if (XGetWindowProperty (connection, (Window) window, XInternAtom (connection, "_NET_FRAME_EXTENTS", False), 0, 4,
                                    False, XA_CARDINAL, &type, &format, &count, &left, &data) == Success
                && data != nullptr && format == 32 && count == 4)
            {
                right = reinterpret_cast<const long*> (data)[1];
                top = reinterpret_cast<const long*> (data)[2];
            }
            if (data != nullptr)
                XFree (data);
            return top > 2;
        }
    }

    bool titleBarPointOf (unsigned long window, int& x, int& y)
    {
        // Where the window manager has put the window: its frame's top extent is the title bar.
        int clientX = 0, clientY = 0, width = 0;
        long right = 0, top = 0;
        if (! frameOf (window, clientX, clientY, width, right, top))
            return false;
        x = clientX + (width < 400 ? width / 2 : 200);
        y = clientY - (int) top / 2;
        return true;
    }

    bool closeButtonPointOf (unsigned long window, int& x, int& y)
    {
        // The title bar's buttons are about as wide as it is high, the close button the last.
        int clientX = 0, clientY = 0, width = 0;
        long right = 0, top = 0;
        if (! frameOf (window, clientX, clientY, width, right, top))
            return false;
        x = clientX + width + (int) right - (int) top / 2 - 2;
        y = clientY - (int) top / 2;
        return true;
    }

    namespace
    {
        std::vector<unsigned long> longsOf (Window window, Atom property)
        {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* data = nullptr;
            std::vector<unsigned long> items;
            const ErrorsIgnored errorsIgnored;
            if (XGetWindowProperty (connection, window, property, 0, 65536, False, AnyPropertyType, &type, &format,
                                    &count, &left, &data) == Success && data != nullptr)
            {
                if (format == 32)
                    items.assign (reinterpret_cast<const unsigned long*> (data), reinterpret_cast<const unsigned long*> (data) + count);
                XFree (data);
            }
            return items;
        }
    }

    std::vector<unsigned long> stackingOrder()
    {
        if (connection == nullptr)
            return {};
        return longsOf (DefaultRootWindow (connection), XInternAtom (connection, "_NET_CLIENT_LIST_STACKING", False));
    }

    bool isViewable (unsigned long window)
    {
        if (connection == nullptr || window == 0)
            return false;
        const ErrorsIgnored errorsIgnored;
        XWindowAttributes attributes {};
        return XGetWindowAttributes (connection, (Window) window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    unsigned long topOfTheStack()
    {
        const auto stack = stackingOrder();
        return stack.empty() ? 0 : stack.back();
    }

    unsigned long focusedWindow()
    {
        if (connection == nullptr)
            return 0;
        Window focused = 0;
        int revertTo = 0;
        XGetInputFocus (connection, &focused, &revertTo);
        return focused;
    }

    std::string titleOf (unsigned long window)
    {
        // The framework writes the title as UTF-8, which XFetchName does not read.
        if (connection == nullptr || window == 0)
            return {};
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        std::string title;
        const ErrorsIgnored errorsIgnored;
        if (XGetWindowProperty (connection, (Window) window, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type, &format,
                                &count, &left, &data) == Success && data != nullptr)
        {
            if (format == 8)
                title.assign (reinterpret_cast<const char*> (data), count);
            XFree (data);
        }
        return title;
    }

    void untie (unsigned long window)
    {
        if (connection == nullptr || window == 0)
            return;
        const ErrorsIgnored errorsIgnored;
        XDeleteProperty (connection, (Window) window, XA_WM_TRANSIENT_FOR);

        // A mapped window's state is the window manager's: it is asked to drop the modal one.
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = (Window) window;
        event.xclient.message_type = XInternAtom (connection, "_NET_WM_STATE", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 0; // remove
        event.xclient.data.l[1] = (long) XInternAtom (connection, "_NET_WM_STATE_MODAL", False);
        event.xclient.data.l[3] = 2; // from a pager
        XSendEvent (connection, DefaultRootWindow (connection), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync (connection, False);
    }

    void lower (unsigned long window)
    {
        if (connection == nullptr || window == 0)
            return;
        const ErrorsIgnored errorsIgnored;
        // A request the window manager gets (the root window's children are its to stack).
        XLowerWindow (connection, (Window) window);
        XSync (connection, False);
    }
}
