#pragma once

#include <juce_events/juce_events.h>

/** Makes the framework read the window events that already wait in the display connection.

    On X11 the framework reads window events when the connection's socket has data. A question
    to the display asked at another moment on the message thread (the pointer's position, which
    timers and open menus ask several times a second) reads every event that came before its
    answer into Xlib's own queue, and there they wait, unseen, until the next event arrives. A
    click's release caught that way reached the program only with the first key typed after
    it: the key went to the control that had the keyboard before the click opened a name field,
    and the name lost its first letter; a Return caught that way waited for the next move of
    the pointer. Every 10 ms this looks whether events wait there and, if so, sends the program
    an event of its own, whose arrival has the framework read them all.

    One for the process, shared by the editors (juce::SharedResourcePointer). Message thread. */
class PendingWindowEvents : private juce::Timer
{
public:
    PendingWindowEvents();
    ~PendingWindowEvents() override;

private:
    void timerCallback() override;

    unsigned long wakeAtom = 0;
};
