// The framework's X11 declarations come with Xlib's macros: this file compiles on its own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include "X11Windows.h"

namespace
{
    ::Display* display()
    {
        // Asking never creates the window system, so the result can be null; the functions below
        // then return an empty result or do nothing.
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    }

    juce::X11Symbols& x11() { return *juce::X11Symbols::getInstance(); }

    /** Keeps the X errors of the calls in its scope (a window that has just gone) from reaching
        the process's handler: in a plug-in that is Xlib's default one, which ends the host. */
    class ErrorTrap
    {
    public:
        explicit ErrorTrap (::Display* d) : lock(), display (d)
        {
            // X errors arrive some time after the request that caused them. This round trip
            // delivers those of earlier requests to the previous handler before it is replaced.
            x11().xSync (display, False);
            previous = x11().xSetErrorHandler (ignore);
        }

        ~ErrorTrap()
        {
            // Brings in the errors of the calls made in the scope while they are still ignored;
            // restored first, the previous handler would get them.
            x11().xSync (display, False);
            x11().xSetErrorHandler (previous);
        }

    private:
        static int ignore (::Display*, XErrorEvent*) { return 0; }

        // Declared first, so the display is locked before the first sync and unlocked only after
        // the destructor has put the previous handler back.
        juce::XWindowSystemUtilities::ScopedXLock lock;
        ::Display* display;
        XErrorHandler previous = nullptr;
    };

    Atom atom (::Display* d, const char* name) { return x11().xInternAtom (d, name, False); }

    /** The 32-bit items of a property, whatever its type; empty when it is missing. */
    juce::Array<unsigned long> longsOf (::Display* d, ::Window window, Atom property)
    {
        Atom actualType = 0;
        int actualFormat = 0;
        unsigned long count = 0, bytesLeft = 0;
        unsigned char* data = nullptr;
        juce::Array<unsigned long> items;
        if (x11().xGetWindowProperty (d, window, property, 0, 65536, False, AnyPropertyType, &actualType, &actualFormat,
                                      &count, &bytesLeft, &data) == Success && data != nullptr)
        {
            // Xlib hands over items of format 32 as longs, 8 bytes each on a 64-bit system, hence
            // the cast to unsigned long rather than to a 32-bit type.
            if (actualFormat == 32)
                items.addArray (reinterpret_cast<const unsigned long*> (data), (int) count);
            x11().xFree (data);
        }
        return items;
    }

    // Reads no data at all: with a length of 0 the server still reports the property's type, which
    // is None when the window lacks it.
    bool hasProperty (::Display* d, ::Window window, Atom property)
    {
        Atom actualType = 0;
        int actualFormat = 0;
        unsigned long count = 0, bytesLeft = 0;
        unsigned char* data = nullptr;
        const auto found = x11().xGetWindowProperty (d, window, property, 0, 0, False, AnyPropertyType, &actualType,
                                                     &actualFormat, &count, &bytesLeft, &data) == Success
                           && actualType != None;
        if (data != nullptr)
            x11().xFree (data);
        return found;
    }
}

X11Windows::WindowId X11Windows::managedWindowOf (WindowId window)
{
    auto* d = display();
    if (d == nullptr || window == 0)
        return 0;

    ErrorTrap trap (d);
    const auto wmState = atom (d, "WM_STATE");
    const auto root = x11().xDefaultRootWindow (d);
    // Climbs from the window itself to the first one that carries WM_STATE, the mark a window
    // manager puts on the windows it manages. For a view inside a panel inside a marked window,
    // the third step returns that window. Reaching the root, or a window that cannot be queried,
    // gives 0.
    for (auto w = (::Window) window; w != 0 && w != root;)
    {
        if (hasProperty (d, w, wmState))
            return w;

        ::Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (x11().xQueryTree (d, w, &rootReturn, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            x11().xFree (children);
        w = parent;
    }
    return 0;
}

void X11Windows::tieTo (WindowId box, WindowId owner)
{
    auto* d = display();
    if (d == nullptr || box == 0 || owner == 0 || box == owner)
        return;

    ErrorTrap trap (d);
    auto ownerWindow = (::Window) owner;
    // The property holds one item of format 32, which Xlib reads from a long-sized variable; a
    // Window is one. Replacing means that a later tie to another owner takes the place of this
    // one.
    x11().xChangeProperty (d, (::Window) box, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                           reinterpret_cast<const unsigned char*> (&ownerWindow), 1);

    const auto netWmState = atom (d, "_NET_WM_STATE");
    const auto modal = atom (d, "_NET_WM_STATE_MODAL");
    // A box that is modal already is left alone, so tying it again before it is mapped does not
    // append the atom twice.
    if (netWmState != None && modal != None && ! longsOf (d, (::Window) box, netWmState).contains (modal))
    {
        XWindowAttributes attributes {};
        const auto mapped = x11().xGetWindowAttributes (d, (::Window) box, &attributes) != 0 && attributes.map_state != IsUnmapped;
        if (! mapped)
        {
            // Before the window is mapped its state is ours to write.
            x11().xChangeProperty (d, (::Window) box, netWmState, XA_ATOM, 32, PropModeAppend,
                                   reinterpret_cast<const unsigned char*> (&modal), 1);
        }
        else
        {
            // Once it is mapped the window manager owns the state: it is asked.
            XEvent event {};
            // The request goes to the root window, where the window manager listens with the two
            // masks given below. Item 2 of the data stays 0 from the initialiser: no second state
            // is to be changed.
            event.xclient.type = ClientMessage;
            event.xclient.window = (::Window) box;
            event.xclient.message_type = netWmState;
            event.xclient.format = 32;
            event.xclient.data.l[0] = 1; // add
            event.xclient.data.l[1] = (long) modal;
            event.xclient.data.l[3] = 1; // from an application
            x11().xSendEvent (d, x11().xDefaultRootWindow (d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        }
    }
    x11().xFlush (d);
}

void X11Windows::raise (WindowId window)
{
    auto* d = display();
    if (d == nullptr || window == 0)
        return;

    ErrorTrap trap (d);
    // Mapped already: this only raises it.
    x11().xMapRaised (d, (::Window) window);
}

X11Windows::WindowId X11Windows::transientFor (WindowId window)
{
    auto* d = display();
    if (d == nullptr || window == 0)
        return 0;

    ErrorTrap trap (d);
    const auto items = longsOf (d, (::Window) window, XA_WM_TRANSIENT_FOR);
    // A window tied to no other lacks the property, so the list is empty and the result is 0.
    return items.isEmpty() ? 0 : items.getFirst();
}

bool X11Windows::isViewable (WindowId window)
{
    auto* d = display();
    if (d == nullptr || window == 0)
        return false;

    ErrorTrap trap (d);
    XWindowAttributes attributes {};
    // Viewable is stricter than mapped: a mapped window inside an unmapped parent is not viewable,
    // so this returns false for it.
    return x11().xGetWindowAttributes (d, (::Window) window, &attributes) != 0 && attributes.map_state == IsViewable;
}

juce::Array<X11Windows::WindowId> X11Windows::stackingOrder()
{
    auto* d = display();
    if (d == nullptr)
        return {};

    ErrorTrap trap (d);
    juce::Array<WindowId> order;
    // The window manager lists its windows from the bottom up, so the last one in the array is the
    // topmost. Without that property on the root window the array is empty.
    for (auto w : longsOf (d, x11().xDefaultRootWindow (d), atom (d, "_NET_CLIENT_LIST_STACKING")))
        order.add (w);
    return order;
}
