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

    /** The tied box that is modal under this one (the framework's modal boxes block the whole
        process, the newest in front): a box that comes up over a file dialog belongs in front of
        the dialog, not behind it over the editor. */
    juce::Component* modalBoxUnder (const juce::Component& box)
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int i = 0; i < modal.getNumModalComponents(); ++i)
            if (auto* c = modal.getModalComponent (i); c != nullptr && c != &box)
                return c->isOnDesktop() && c->isShowing() && c->getProperties().contains (tiedMark) ? c : nullptr;
        return nullptr;
    }

    unsigned long windowOf (const juce::Component& c)
    {
        auto* peer = c.getPeer();
        return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }

    /** Meant to show, but hidden by the window manager along with its owner: a minimise. */
    bool hiddenWithItsOwner (const juce::Component& box)
    {
        auto* peer = box.getPeer();
        return box.isVisible() && peer != nullptr && peer->isMinimised();
    }

    /** The callback of a box's modal state. The framework ends the modal state of a box that
        stops showing, and the tie makes the box modal again at once, before this runs: a box
        that is modal again has not been answered, and this callback goes on with its new modal
        state. Nothing is answered once the box has gone. */
    class AnswerOnceAnswered : public juce::ModalComponentManager::Callback
    {
    public:
        AnswerOnceAnswered (juce::Component& b, std::function<void (int)> answer)
            : box (&b), onAnswer (std::move (answer)) {}

        void modalStateFinished (int result) override
        {
            if (box == nullptr)
                return;
            if (box->isCurrentlyModal (false))
            {
                juce::ModalComponentManager::getInstance()->attachCallback (
                    box.getComponent(), new AnswerOnceAnswered (*box, std::move (onAnswer)));
                return;
            }
            if (onAnswer != nullptr)
                onAnswer (result);
        }

    private:
        juce::Component::SafePointer<juce::Component> box;
        std::function<void (int)> onAnswer;
    };

    juce::Array<BoxTie*>& liveTies()
    {
        static juce::Array<BoxTie*> ties;
        return ties;
    }

    /** The window the box with that window is tied to, or 0 when no tied box of ours has it. */
    unsigned long ownerOfBoxWithWindow (unsigned long window)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c != nullptr && BoxTie::isTied (*c) && windowOf (*c) == window)
                return BoxTie::ownerWindowOf (*c);
        return 0;
    }

    /** The window itself when it is no box of ours, else the editor's window that its chain of
        ties ends at (a file dialog's prompt is tied to the dialog, the dialog to the editor). */
    unsigned long editorWindowOf (unsigned long window)
    {
        for (int ties = 0; ties < 8; ++ties)   // a chain of boxes is short, and never a loop
        {
            const auto owner = ownerOfBoxWithWindow (window);
            if (owner == 0)
                break;
            window = owner;
        }
        return window;
    }
}

void BoxTie::attach (juce::Component& box, juce::Component* owner)
{
    if (of (box) == nullptr)
        new BoxTie (box, owner); // goes with the box
}

void BoxTie::showModal (std::unique_ptr<juce::Component> box, std::function<void (int)> onAnswer, juce::Component* owner)
{
    auto& shown = *box;
    attach (shown, owner);
    keepModalWhileHidden (shown);
    // The answer owns the box, which goes once its answer has been read.
    shown.enterModalState (true, answerOf (shown, [owned = std::shared_ptr<juce::Component> (std::move (box)),
                                                   onAnswer = std::move (onAnswer)] (int result) mutable
    {
        const auto answered = std::move (owned);
        if (onAnswer != nullptr)
            onAnswer (result);
    }), false);
}

juce::ModalComponentManager::Callback* BoxTie::answerOf (juce::Component& box, std::function<void (int)> onAnswer)
{
    return new AnswerOnceAnswered (box, std::move (onAnswer));
}

void BoxTie::keepModalWhileHidden (juce::Component& box)
{
    attach (box);
    of (box)->keepsModalState = true;
}

BoxTie* BoxTie::of (const juce::Component& box)
{
    for (auto* tie : liveTies())
        if (&tie->box == &box)
            return tie;
    return nullptr;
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
    liveTies().add (this);
    box.getProperties().set (tiedMark, 0);
    // Before the box enters its modal state: the framework's watch of that state hears of a
    // change in the box's visibility first, and this tie afterwards (listeners are called the
    // latest first).
    box.addComponentListener (this);
    tie();
}

BoxTie::~BoxTie()
{
    stopTimer();
    followOwner (nullptr);
    liveTies().removeFirstMatchingValue (this);
}

void BoxTie::componentParentHierarchyChanged (juce::Component& c)
{
    if (&c != &box)
        return;
    stayModalWhileHidden();
    tie();
}

void BoxTie::componentVisibilityChanged (juce::Component& c)
{
    if (&c != &box)
        return;
    stayModalWhileHidden();
    tie();
}

void BoxTie::componentBeingDeleted (juce::Component& deleted)
{
    if (&deleted != &box)
        return dismissWithOwner();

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
        return stopTimer();

    juce::Component* ownerComponent = owner != nullptr ? owner->getTopLevelComponent() : modalBoxUnder (box);
    if (ownerComponent == nullptr)
        ownerComponent = frontEditorWindowOtherThan (box);
    const auto managedOwner = ownerComponent != nullptr ? X11Windows::managedWindowOf (windowOf (*ownerComponent)) : 0;
    if (managedOwner == 0)
    {
        // No editor's window shows yet (a plug-in's box while the host keeps its editor closed,
        // a window the window manager has not framed yet): the first one that shows takes it.
        if (! isTimerRunning())
            startTimer (250);
        return;
    }

    stopTimer();
    X11Windows::tieTo (window, managedOwner);
    tiedWindow = window;
    ownerWindow = managedOwner;
    followOwner (ownerComponent);
    box.getProperties().set (tiedMark, (juce::int64) managedOwner);
}

void BoxTie::followOwner (juce::Component* newOwner)
{
    if (tiedTo == newOwner)
        return;
    if (tiedTo != nullptr)
        tiedTo->removeComponentListener (this);
    tiedTo = newOwner;
    if (tiedTo != nullptr)
        tiedTo->addComponentListener (this);
}

void BoxTie::stayModalWhileHidden()
{
    auto makeModalAgain = [] (juce::Component& b)
    {
        if (hiddenWithItsOwner (b) && ! b.isCurrentlyModal (false))
            b.enterModalState (false, nullptr, false);
    };

    if (! keepsModalState || ! hiddenWithItsOwner (box))
        return;
    if (! box.isCurrentlyModal (false))
        return makeModalAgain (box);

    // Tied after the box became modal: the framework's watch may hear of the change after this
    // one, and end the modal state then.
    juce::MessageManager::callAsync ([makeModalAgain, safeBox = juce::Component::SafePointer<juce::Component> (&box)]
    {
        if (safeBox != nullptr)
            makeModalAgain (*safeBox);
    });
}

void BoxTie::dismissWithOwner()
{
    // The window the box stands over goes: so does the box, its question unanswered.
    followOwner (nullptr);
    const juce::Component::SafePointer<juce::Component> safeBox (&box);
    if (box.isCurrentlyModal (false))
        box.exitModalState (0);
    if (safeBox != nullptr)
        box.setVisible (false);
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

    // Seen only as the top one of its editor's windows: the editor's own and every box tied to
    // it, each box's own boxes (a file dialog's prompt) among them.
    const auto editorWindow = editorWindowOf (ownerWindowId);
    for (int i = stack.indexOf (window) + 1; i < stack.size(); ++i)
        if (editorWindowOf (stack[i]) == editorWindow)
            return false;
    return true;
}

bool BoxTie::boxCanBeSeen() const
{
    return canBeSeen (box, ownerWindow);
}

bool BoxTie::swallowIfUnseen (bool keyReleased)
{
    // A key that came while the box could not be seen is swallowed whole, its press, repeats and
    // release alike: the box that comes to the front at its press must not take its release
    // (a button's shortcut clicks there) or the press itself (the framework asks about a key's
    // state before it hands over the key).
    if (swallowingAKey)
    {
        swallowingAKey = ! keyReleased;
        return true;
    }
    if (boxCanBeSeen())
        return false;
    swallowingAKey = ! keyReleased;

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
