#include "BoxTie.h"
#include "X11Windows.h"
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    constexpr const char* tiedMark = "kolt9TiedBox";

    bool holdsAnEditor (juce::Component& c)
    {
        if (dynamic_cast<juce::AudioProcessorEditor*> (&c) != nullptr)
            return true;
        for (auto* child : c.getChildren())
            if (holdsAnEditor (*child))
                return true;
        return false;
    }

    /** The desktop window of an editor, frontmost first; a box, menu or other passing window
        is never one. */
    juce::Component* frontEditorWindowOtherThan (const juce::Component& box)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
        {
            auto* c = desktop.getComponent (i);
            if (c == nullptr || c == &box || ! c->isShowing() || c->getProperties().contains (tiedMark))
                continue;
            if (auto* peer = c->getPeer(); peer != nullptr && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0)
                continue;
            if (holdsAnEditor (*c))
                return c;
        }
        return nullptr;
    }

    unsigned long windowOf (const juce::Component& c)
    {
        auto* peer = c.getPeer();
        return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }
}

void BoxTie::attach (juce::Component& box, juce::Component* owner)
{
    if (isTied (box))
        return;
    new BoxTie (box, owner); // goes with the box
}

bool BoxTie::isTied (const juce::Component& box)
{
    return box.getProperties().contains (tiedMark);
}

unsigned long BoxTie::ownerWindowOf (const juce::Component& box)
{
    return (unsigned long) (juce::int64) box.getProperties().getWithDefault (tiedMark, 0);
}

BoxTie::BoxTie (juce::Component& b, juce::Component* o) : box (b), owner (o)
{
    box.getProperties().set (tiedMark, 0);
    box.addComponentListener (this);
    tie();
}

BoxTie::~BoxTie() = default;

void BoxTie::componentBeingDeleted (juce::Component&)
{
    std::function<void (juce::Component&)> unguard = [this, &unguard] (juce::Component& c)
    {
        c.removeKeyListener (this);
        for (auto* child : c.getChildren())
            unguard (*child);
    };
    unguard (box);
    box.removeComponentListener (this);
    delete this;
}

void BoxTie::tie()
{
    guardKeysOfEveryPart();

    // The framework makes a new window for the box when its kind changes: each is tied anew.
    const auto window = windowOf (box);
    if (window == 0 || window == tiedWindow)
        return;

    juce::Component* ownerComponent = owner != nullptr ? owner->getTopLevelComponent() : frontEditorWindowOtherThan (box);
    const auto managedOwner = ownerComponent != nullptr ? X11Windows::managedWindowOf (windowOf (*ownerComponent)) : 0;
    if (managedOwner == 0)
        return;

    X11Windows::tieTo (window, managedOwner);
    tiedWindow = window;
    ownerWindow = managedOwner;
    box.getProperties().set (tiedMark, (juce::int64) managedOwner);
}

void BoxTie::guardKeysOfEveryPart()
{
    // Listeners are asked before the part itself, the latest first: this one comes before the
    // buttons' shortcuts and the fields' own keys.
    std::function<void (juce::Component&)> guard = [this, &guard] (juce::Component& c)
    {
        c.removeKeyListener (this);
        c.addKeyListener (this);
        for (auto* child : c.getChildren())
            guard (*child);
    };
    guard (box);
}

bool BoxTie::canBeSeen (const juce::Component& b, unsigned long ownerWindowId)
{
    const auto window = windowOf (b);
    if (! b.isShowing() || window == 0 || ! X11Windows::isViewable (window))
        return false;

    // Where the window manager does not list both, being mapped is all there is to know.
    const auto stack = X11Windows::stackingOrder();
    if (ownerWindowId == 0 || ! stack.contains (ownerWindowId) || ! stack.contains (window))
        return true;
    return stack.indexOf (window) > stack.indexOf (ownerWindowId);
}

bool BoxTie::boxCanBeSeen() const
{
    return canBeSeen (box, ownerWindow);
}

bool BoxTie::swallowIfUnseen()
{
    if (boxCanBeSeen())
        return false;

    // A box that is meant to show is tied anew and raised: the window manager keeps it above
    // the editor from here on.
    if (box.isVisible() && X11Windows::isViewable (tiedWindow))
    {
        X11Windows::tieTo (tiedWindow, ownerWindow);
        X11Windows::raise (tiedWindow);
        box.toFront (true);
    }
    return true;
}
