#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a box that the editor opens as a window of its own (a message or question box, a
    prompt, a progress window, a file dialog) in front of the editor's window while it is open,
    and lets it live and go with that window.

    The framework opens such boxes as desktop windows with no tie to any other window, so a
    window manager stacks the editor above the box as soon as the user clicks the editor, and
    the box, unseen, still takes the keyboard. Tied, the box is a modal transient of the window
    the window manager keeps for the editor (the standalone's window, or the host's window that
    holds a plug-in's editor): it stays above that window and takes the focus in its place. A
    box that opens while no editor's window shows is tied to the first one that shows.

    A key that comes while the box cannot be seen (unmapped, or stacked below another of its
    editor's windows: the editor's own, or another box of that editor) is swallowed, press and
    release, never answers the box, and brings the box to the front instead.

    The window manager hides a tied box along with its owner (a minimise), and the framework
    ends the modal state of a box that stops showing. A box opened with showModal(), or kept with
    keepModalWhileHidden(), is made modal again at once: it comes back with its owner,
    unanswered. When the component of the window it is tied to goes (a host closes the plug-in's
    editor, the standalone quits), the box goes with it, dismissed as cancelled.

    Made with attach(); it lives as long as the box and goes with it. Message thread. */
class BoxTie : private juce::ComponentListener,
               private juce::KeyListener,
               private juce::Timer
{
public:
    /** Ties the box to the window of the editor it belongs to: the owner's window when one is
        given, else the window of the editor in front. Attaching a box again changes nothing. */
    static void attach (juce::Component& box, juce::Component* owner = nullptr);

    /** Ties the box, takes it and shows it as the modal window in front, with the keyboard.
        onAnswer gets the box's result once the user answers it (or it is dismissed), while the
        box still stands; the box is deleted afterwards. A minimise is no answer. */
    static void showModal (std::unique_ptr<juce::Component> box, std::function<void (int)> onAnswer,
                           juce::Component* owner = nullptr);

    /** A callback for the modal state of a box that someone else owns and deletes (a file
        dialog, its prompt): onAnswer gets the box's result once the user answers it, while the
        box still stands, and never the cancel of a minimise (the tie has made the box modal
        again; the callback goes on with that state) nor anything once the box has gone. Give the
        box keepModalWhileHidden() before it enters its modal state with this callback. */
    static juce::ModalComponentManager::Callback* answerOf (juce::Component& box, std::function<void (int)> onAnswer);

    /** Ties the box and makes it modal again whenever the window manager hides it along with
        its owner: for a box whose modal state carries no callback and is not deleted when it
        ends (its owner watches isCurrentlyModal and deletes it), as a progress window's. Call it
        before the box enters its modal state. */
    static void keepModalWhileHidden (juce::Component& box);

    /** The box the editor has open in front now, when it is a tied window; for tests. */
    static bool isTied (const juce::Component& box);

    /** The X window the box's window manager keeps above, or 0; for tests. */
    static unsigned long ownerWindowOf (const juce::Component& box);

    /** Whether a user can see the box now: showing, mapped, and the top one of its editor's
        windows (the editor's own, the boxes tied to it and the boxes tied to those). */
    static bool canBeSeen (const juce::Component& box, unsigned long ownerWindow);

private:
    BoxTie (juce::Component& box, juce::Component* owner);
    ~BoxTie() override;

    static BoxTie* of (const juce::Component& box);

    void tie();
    void followOwner (juce::Component* newOwner);
    void stayModalWhileHidden();
    void dismissWithOwner();
    void guardKeysOfEveryPart();
    bool boxCanBeSeen() const;
    bool swallowIfUnseen (bool keyReleased);

    void componentParentHierarchyChanged (juce::Component&) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentChildrenChanged (juce::Component&) override { guardKeysOfEveryPart(); }
    void componentBeingDeleted (juce::Component&) override;

    bool keyPressed (const juce::KeyPress&, juce::Component*) override { return swallowIfUnseen (false); }
    bool keyStateChanged (bool isKeyDown, juce::Component*) override { return swallowIfUnseen (! isKeyDown); }

    void timerCallback() override { tie(); }

    juce::Component& box;
    juce::Component::SafePointer<juce::Component> owner, tiedTo;
    unsigned long tiedWindow = 0, ownerWindow = 0;
    bool keepsModalState = false;
    bool swallowingAKey = false;
};
