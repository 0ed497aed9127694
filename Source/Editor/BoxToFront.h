#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Brings a box that comes up unasked (not in answer to a click in the editor) to the front and
    gives it the keyboard, once the window manager has taken the box on. A window manager that
    keeps a new window from taking the focus while the user works in another one leaves such a
    box unfocused, under the window the user works in, where it blocks the editor unseen. Tries
    every 50 ms until the box has kept the focus for a second (a click the user aimed at another
    window as the box came up takes it away once more), or is gone or minimised, for at most ten seconds. */
class BoxToFront : private juce::Timer
{
public:
    /** For the modal box on top now, when it is a window of its own; null when there is none. */
    static std::unique_ptr<BoxToFront> forTheModalBox();

    explicit BoxToFront (juce::Component& box);
    ~BoxToFront() override { stopTimer(); }

private:
    void timerCallback() override;

    juce::Component::SafePointer<juce::Component> box;
    int ticksLeft = 200, focusedTicks = 0;
};
