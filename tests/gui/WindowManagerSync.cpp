// Kept apart from the test sources: Xlib's macros (None, Window, Bool ...) clash with JUCE's names.
#include "WindowManagerSync.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace RealPointer
{
    // The window manager answers a request for a new window's frame extents only after every
    // event that reached it before.
    static Display* const connection = XOpenDisplay (nullptr);

    namespace
    {
        // Reads a whole property as a list of longs, the form in which Xlib hands over 32-bit
        // items even where a long has 64 bits. A missing property, another format and a failed
        // request all give an empty list, so callers cannot tell these apart. The connection must
        // have been checked before.
        std::vector<unsigned long> longsOf (Window window, Atom property)
        {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* data = nullptr;
            std::vector<unsigned long> items;
            if (XGetWindowProperty (connection, window, property, 0, 65536, False, AnyPropertyType, &type, &format,
                                    &count, &left, &data) == Success && data != nullptr)
            {
                if (format == 32)
                    items.assign (reinterpret_cast<const unsigned long*> (data), reinterpret_cast<const unsigned long*> (data) + count);
                XFree (data);
            }
            return items;
        }

        /** A window that goes between two questions is an X error: one that is ignored. */
        int ignoreErrors (Display*, XErrorEvent*) { return 0; }

        /** While it lives, X errors are ignored: a window may go between two questions. */
        struct ErrorsIgnored
        {
            // The handler is one for the whole process, so these objects have to end in the
            // reverse order of their making. frameOf holds one while screenOriginOf makes another:
            // the inner one puts ignoreErrors back, the outer one the handler from before.
            ErrorsIgnored() : previous (XSetErrorHandler (ignoreErrors)) {}
            ~ErrorsIgnored()
            {
                // Errors arrive some time after the request that caused them. The round trip
                // brings in those still on their way; without it they would reach the restored
                // handler, and Xlib's default one ends the process.
                XSync (connection, False);
                XSetErrorHandler (previous);
            }
            int (*const previous) (Display*, XErrorEvent*);
        };
    }

    // Deletes the answer property from its own window, asks the window manager for it and polls
    // until it is there again. Since requests are taken in order, the answer means that earlier
    // events have been dealt with. Gives false without a display, or when no answer comes within
    // 30 seconds.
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
        // The window is used again by each call, so the last call's answer is still on it; left
        // there, it would end the wait at once.
        XDeleteProperty (connection, window, extents);

        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = request;
        event.xclient.format = 32;
        // Sent to the root window with these two masks, the message goes to the client that has
        // asked to manage the root's children: the window manager.
        XSendEvent (connection, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync (connection, False);

        bool answered = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (30);
        while (! answered && std::chrono::steady_clock::now() < end)
        {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* data = nullptr;
            // Reading a property that does not exist also returns Success, with no type. Only the
            // type shows that the answer has been written.
            answered = XGetWindowProperty (connection, window, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                                           &count, &left, &data) == Success && type == XA_CARDINAL;
            if (data != nullptr)
                XFree (data);
            if (! answered)
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        return answered;
    }

    // Translates the window's own corner (0, 0) to the root window, which gives the corner of the
    // client area and not of the frame around it. A window that has gone makes the request fail,
    // and the answer is false.
    bool screenOriginOf (unsigned long window, int& x, int& y)
    {
        if (connection == nullptr || window == 0)
            return false;
        const ErrorsIgnored errors;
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
            const ErrorsIgnored errors;
            XWindowAttributes attributes {};
            if (! screenOriginOf (window, clientX, clientY) || ! XGetWindowAttributes (connection, (Window) window, &attributes))
                return false;
            width = attributes.width;

            Atom type = 0;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* data = nullptr;
            // Zero stands for "no frame": if the property is missing or malformed, the test at the
            // end gives false.
            right = top = 0;
            if (XGetWindowProperty (connection, (Window) window, XInternAtom (connection, "_NET_FRAME_EXTENTS", False), 0, 4,
                                    False, XA_CARDINAL, &type, &format, &count, &left, &data) == Success
                && data != nullptr && format == 32 && count == 4)
            {
                // The four extents come in the order left, right, top, bottom.
                right = reinterpret_cast<const long*> (data)[1];
                top = reinterpret_cast<const long*> (data)[2];
            }
            if (data != nullptr)
                XFree (data);
            // A top extent of 1 or 2 pixels is a mere border, not a title bar that can be clicked.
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
        // A window 300 wide gets its middle, 150 from the left; one 1440 wide gets 200. The client
        // area begins right below the title bar, so half the top extent above it is the bar's
        // middle: with the client at y = 100 and a top extent of 24, y is 88.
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
        // From the frame's right edge, back by half a button and 2 pixels more. With the client at
        // x = 100, a width of 800, a right extent of 4 and a top extent of 24, the edge is at 904
        // and the point at 890.
        x = clientX + width + (int) right - (int) top / 2 - 2;
        y = clientY - (int) top / 2;
        return true;
    }

    // The windows the window manager keeps, from the lowest to the topmost; topOfTheStack relies
    // on that order. Empty without a display or where the window manager does not publish the
    // list.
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
        const ErrorsIgnored errors;
        XWindowAttributes attributes {};
        // IsViewable asks for more than being mapped: the ancestors, such as the window manager's
        // frame, must be mapped too. A window that has gone gives false.
        return XGetWindowAttributes (connection, (Window) window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    // Climbs from the window through its parents to the first one that carries WM_STATE, the
    // property a window manager puts on the windows it manages. Gives the window itself if it has
    // the property, and 0 if the climb reaches the root or a window goes on the way.
    unsigned long managedWindowOf (unsigned long window)
    {
        if (connection == nullptr || window == 0)
            return 0;
        const ErrorsIgnored errors;
        const auto wmState = XInternAtom (connection, "WM_STATE", False);
        const auto root = DefaultRootWindow (connection);
        for (auto w = (Window) window; w != 0 && w != root;)
        {
            int count = 0;
            Atom* properties = XListProperties (connection, w, &count);
            const auto kept = properties != nullptr && std::find (properties, properties + count, wmState) != properties + count;
            if (properties != nullptr)
                XFree (properties);
            if (kept)
                return w;

            Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned int childCount = 0;
            if (XQueryTree (connection, w, &rootReturn, &parent, &children, &childCount) == 0)
                return 0;
            // Only the parent is wanted, but the list of children is allocated with it and has to
            // be freed.
            if (children != nullptr)
                XFree (children);
            w = parent;
        }
        return 0;
    }

    // The window that this one belongs to by its transient hint, or 0 where it has none or has
    // gone. untie() removes this hint.
    unsigned long transientFor (unsigned long window)
    {
        if (connection == nullptr || window == 0)
            return 0;
        const ErrorsIgnored errors;
        const auto owner = longsOf ((Window) window, XA_WM_TRANSIENT_FOR);
        return owner.empty() ? 0 : owner.front();
    }

    // Looks for the modal atom among the window's states, a list that may hold several. A window
    // without the property is not modal.
    bool isModal (unsigned long window)
    {
        if (connection == nullptr || window == 0)
            return false;
        const ErrorsIgnored errors;
        const auto state = longsOf ((Window) window, XInternAtom (connection, "_NET_WM_STATE", False));
        return std::find (state.begin(), state.end(), XInternAtom (connection, "_NET_WM_STATE_MODAL", False)) != state.end();
    }

    //==============================================================================
    FramedAndStill::FramedAndStill (unsigned long w, std::chrono::milliseconds s) : FramedAndStill ([w] { return w; }, s) {}

    // The function is asked again at each look, so the window may appear late or be replaced by
    // another in between; the constructor for a fixed window hands over a function that gives the
    // same number each time.
    FramedAndStill::FramedAndStill (std::function<unsigned long()> f, std::chrono::milliseconds s) : find (std::move (f)), still (s) {}

    // Takes one look per call and is meant to be called again until it gives true. The window must
    // be there, viewable and kept by the window manager, have stood at one place for the time
    // asked, and still stand there after the window manager has answered. The place and the time
    // it was reached are kept between calls; each outcome leaves its words for whatIsMissing().
    bool FramedAndStill::operator()()
    {
        // Forgetting the place makes the time of standing still start over once the window passes
        // the checks again.
        const auto lookAgain = [this] (const std::string& why)
        {
            placed = false;
            missing = why;
            return false;
        };

        const auto found = find();
        if (found == 0)
        {
            current = 0;
            return lookAgain ("is not there");
        }
        if (found != current)
        {
            current = found;
            // The place remembered is the former window's; the new one has to stand still for the
            // full time itself.
            placed = false;
        }
        const auto window = current;

        int titleX = 0, titleY = 0, nowX = 0, nowY = 0;
        if (! isViewable (window))
            return lookAgain ("is not viewable");
        // The title bar's point is not used, only whether there is one. Without that demand the
        // window itself must carry WM_STATE; an ancestor that does is not enough.
        if (needsTitleBar ? ! titleBarPointOf (window, titleX, titleY) : managedWindowOf (window) != window)
            return lookAgain (needsTitleBar ? "has no frame from the window manager" : "is not kept by the window manager");
        if (! screenOriginOf (window, nowX, nowY))
            return lookAgain ("has gone");

        char place[48];
        std::snprintf (place, sizeof (place), "(%d, %d)", nowX, nowY);
        const std::string where (place);
        // The first sight of a place and each move restart the clock. With 200 ms asked, a window
        // first seen at 0 ms that is found moved at 150 ms is accepted at 350 ms at the earliest.
        if (! placed || nowX != x || nowY != y)
        {
            placed = true;
            x = nowX;
            y = nowY;
            since = Clock::now();
            missing = "has just come to " + where;
            return false;
        }
        if (Clock::now() - since < still)
        {
            missing = "has stood still at " + where + " for less than " + std::to_string (still.count()) + " ms";
            return false;
        }

        // Whatever the window manager had still to do with the window is done now.
        if (! waitForTheWindowManager())
        {
            // The place and its time are kept here, so if the window has not moved the next call
            // goes straight on to ask the window manager again.
            missing = "stands at " + where + ", but the window manager does not answer";
            return false;
        }
        // The work just waited for may itself have moved the window, so a place read before the
        // wait would not do.
        if (! screenOriginOf (window, nowX, nowY) || nowX != x || nowY != y)
            return lookAgain ("moved on from " + where);
        missing = "stands framed and still at " + where;
        return true;
    }

    // Tells the outcome of the latest look, after a success too. The number is left out when the
    // last look found no window.
    std::string FramedAndStill::whatIsMissing() const
    {
        return current == 0 ? "the window " + missing : "window " + std::to_string (current) + " " + missing;
    }

    // Unlike isViewable, this also gives true for a window that is not mapped. The XSync comes
    // before the old handler returns, for the reason given in ErrorsIgnored.
    bool exists (unsigned long window)
    {
        if (connection == nullptr || window == 0)
            return false;
        const auto previous = XSetErrorHandler (ignoreErrors);
        XWindowAttributes attributes {};
        const auto found = XGetWindowAttributes (connection, (Window) window, &attributes) != 0;
        XSync (connection, False);
        XSetErrorHandler (previous);
        return found;
    }

    testing::AssertionResult focusSettlesOn (unsigned long window, const std::function<void()>& letTheProgramWork,
                                             const std::function<bool()>& programSeesIt)
    {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::seconds (20);
        // The largest time stands for "not settled at the moment".
        auto steadySince = Clock::time_point::max();
        std::string passedThrough; // the windows the focus went to, and whether the program saw its own
        // Neither starting value can equal a real look, so the first look is recorded.
        unsigned long lastActive = ~0ul;
        int lastSeen = -1;
        while (Clock::now() < end)
        {
            waitForTheWindowManager();
            letTheProgramWork();
            const auto now = Clock::now();
            const auto active = activeWindow();
            const int seen = programSeesIt() ? 1 : 0;
            // Only changes are noted, and only up to about 2000 characters, so that a focus that
            // keeps jumping does not flood the failure message.
            if ((active != lastActive || seen != lastSeen) && passedThrough.size() < 2000)
            {
                passedThrough.append (" ").append (std::to_string (active));
                if (active == window)
                    passedThrough.append (seen ? " (seen)" : " (unseen)");
            }
            lastActive = active;
            lastSeen = seen;

            // One look with another window active, or with the program not seeing its own focus,
            // discards the time gathered. Settled at 0 ms, lost at 300 and back at 400, the focus
            // is accepted at 730 ms at the earliest.
            if (active != window || ! seen)
                steadySince = Clock::time_point::max();
            else if (steadySince == Clock::time_point::max())
                steadySince = now;
            else if (now - steadySince >= std::chrono::milliseconds (330))
                return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "the focus never stayed on window " << window << "; it went to" << passedThrough;
    }

    // Sends the window a ConfigureNotify with its present place and size, so that the program in
    // it hears where it stands without being moved. The coordinates are the root window's; an
    // ordinary event for a window inside a frame would count from the frame. If the window has
    // gone nothing is sent, but the error handler is still put back.
    void tellWhereItStands (unsigned long window)
    {
        if (connection == nullptr || window == 0)
            return;
        const auto previous = XSetErrorHandler (ignoreErrors);
        XWindowAttributes attributes {};
        int x = 0, y = 0;
        Window child = 0;
        if (XGetWindowAttributes (connection, (Window) window, &attributes)
            && XTranslateCoordinates (connection, (Window) window, DefaultRootWindow (connection), 0, 0, &x, &y, &child))
        {
            XEvent event {};
            event.xconfigure.type = ConfigureNotify;
            event.xconfigure.event = (Window) window;
            event.xconfigure.window = (Window) window;
            event.xconfigure.x = x;
            event.xconfigure.y = y;
            event.xconfigure.width = attributes.width;
            event.xconfigure.height = attributes.height;
            XSendEvent (connection, (Window) window, False, StructureNotifyMask, &event);
        }
        XSync (connection, False);
        XSetErrorHandler (previous);
    }

    // The window that the window manager names as active on the root window, or 0. This can differ
    // for a while from focusedWindow(), which asks the X server where the keys go.
    unsigned long activeWindow()
    {
        if (connection == nullptr)
            return 0;
        const auto items = longsOf (DefaultRootWindow (connection), XInternAtom (connection, "_NET_ACTIVE_WINDOW", False));
        return items.empty() ? 0 : items.front();
    }

    namespace
    {
        // Xlib's handlers are plain functions that carry no data of their own, so the former
        // handler is kept here. There is one slot: a second FocusRacesIgnored made while one lives
        // would store ignoreFocusRaces as the handler to pass errors on to, which would then call
        // itself.
        XErrorHandler handlerBeforeFocusRaces = nullptr;

        int ignoreFocusRaces (Display* display, XErrorEvent* error)
        {
            // The server answers a focus request with BadMatch when the window is not viewable, as
            // when it is unmapped just before the request arrives. Other errors go on to the
            // former handler.
            if (error->error_code == BadMatch && error->request_code == X_SetInputFocus)
                return 0;
            return handlerBeforeFocusRaces != nullptr ? handlerBeforeFocusRaces (display, error) : 0;
        }
    }

    FocusRacesIgnored::FocusRacesIgnored()
    {
        handlerBeforeFocusRaces = XSetErrorHandler (ignoreFocusRaces);
    }

    FocusRacesIgnored::~FocusRacesIgnored()
    {
        XSetErrorHandler (handlerBeforeFocusRaces);
        handlerBeforeFocusRaces = nullptr;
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
        // The answer need not be a window: X also has values for no focus at all and for a focus
        // that follows the pointer.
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
        const ErrorsIgnored errors;
        // The length is counted in units of 4 bytes, so up to 4096 bytes of title are read. Any
        // type is accepted, which lets UTF-8 through, and with format 8 the count is in bytes.
        if (XGetWindowProperty (connection, (Window) window, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type, &format,
                                &count, &left, &data) == Success && data != nullptr)
        {
            if (format == 8)
                title.assign (reinterpret_cast<const char*> (data), count);
            XFree (data);
        }
        return title;
    }

    // Undoes the two ties that can hold a dialog above its owner: the transient hint, which is
    // deleted here directly, and the modal state, which only the window manager can drop. On
    // return that second part has only been asked for; waitForTheWindowManager() tells when it has
    // been dealt with.
    void untie (unsigned long window)
    {
        if (connection == nullptr || window == 0)
            return;
        const ErrorsIgnored errors;
        XDeleteProperty (connection, (Window) window, XA_WM_TRANSIENT_FOR);

        // A mapped window's state is the window manager's: it is asked to drop the modal one.
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = (Window) window;
        event.xclient.message_type = XInternAtom (connection, "_NET_WM_STATE", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 0; // remove
        // The slot after this one stays 0 from the event's initialisation, which says that no
        // second state is to be changed.
        event.xclient.data.l[1] = (long) XInternAtom (connection, "_NET_WM_STATE_MODAL", False);
        event.xclient.data.l[3] = 2; // from a pager
        XSendEvent (connection, DefaultRootWindow (connection), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync (connection, False);
    }

    // On return the request has reached the server, but the window manager may not have acted on
    // it yet: wait before reading stackingOrder() or lowering another window.
    void lower (unsigned long window)
    {
        if (connection == nullptr || window == 0)
            return;
        const ErrorsIgnored errors;
        // A request the window manager gets (the root window's children are its to stack).
        XLowerWindow (connection, (Window) window);
        XSync (connection, False);
    }
}
