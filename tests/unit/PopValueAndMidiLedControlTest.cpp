/*
 * Exercises two small JUCE controls: a bubble that shows a value beside a control, and an LED that
 * flashes when triggered. The bubble tests lay out a panel, call showAt, setText or hide directly
 * and read the result back at once. The LED tests have to run the message loop between a trigger
 * and its effect, because the light changes on the message thread only. Those waits end at a
 * timeout, so a flash that never comes fails the test instead of hanging it.
 */
#include <gtest/gtest.h>
#include "MessageLoop.h"
#include "CustomComponents/Kolt9PopValue.h"
#include "CustomComponents/MidiLed.h"
#include <thread>

namespace
{
    using MessageLoop::pump;

    bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = Patience::ms)
    {
        return MessageLoop::runUntil (condition, timeoutMilliseconds, 2);
    }

    /** A panel with one control on it and the bubble beside it. */
    struct Panel
    {
        juce::Component panel, control;
        // Declared last and so destroyed first, while the control it may still be attached to is
        // alive.
        Kolt9PopValue bubble;

        Panel (int panelWidth, int panelHeight)
        {
            panel.setBounds (0, 0, panelWidth, panelHeight);
            panel.addAndMakeVisible (control);
            // addChildComponent, unlike addAndMakeVisible, does not show the bubble; showing it is
            // left to showAt.
            panel.addChildComponent (bubble);
        }

        void place (int x, int y, int w = 40, int h = 40) { control.setBounds (x, y, w, h); }
    };

    struct CountingLed : MidiLed
    {
        // Counts first and then forwards, so the LED still behaves as it does without the counter.
        void changeListenerCallback (juce::ChangeBroadcaster* b) override { ++deliveries; MidiLed::changeListenerCallback (b); }
        std::atomic<int> deliveries { 0 };
    };
}

TEST (Kolt9PopValue, StartsDetachedWithItsDefaults)
{
    Kolt9PopValue bubble;
    EXPECT_EQ (bubble.getParamId(), -1);
    EXPECT_EQ (bubble.getAttachedComponent(), nullptr);
    EXPECT_EQ (bubble.getBounds(), juce::Rectangle<int> (0, 0, 60, 33));
    EXPECT_EQ (bubble.getLabel()->getText(), "value");
    EXPECT_EQ (bubble.getLabel()->getBounds(), juce::Rectangle<int> (0, 0, 60, 20));
    EXPECT_FALSE (bubble.getLabel()->isEditableOnSingleClick() || bubble.getLabel()->isEditableOnDoubleClick());
    EXPECT_TRUE (bubble.isAlwaysOnTop());
    EXPECT_FALSE (bubble.isMirrored());
}

TEST (Kolt9PopValue, SitsRightOfControlsOnTheLeftHalfAndMirroredLeftOfTheOthers)
{
    // Control x, y, then the bubble's x, y and whether it is mirrored, on a 400 x 300 panel.
    const std::vector<std::tuple<int, int, int, int, bool>> cases {
        { 200, 100, 240, 87, false },    // exactly half the width: still to the right
        { 201, 100, 141, 87, true },     // one pixel further: to the left, mirrored
        { 10, 100, 50, 87, false },
        { 350, 150, 290, 137, true },
        { 50, 5, 90, 0, false },         // centre less than 33 pixels from the top
    };
    // The side depends on the control's left edge, not its centre. With a 40 x 40 control, x 10
    // gives 10 + 40 = 50 on the right and x 350 gives 350 - 60 = 290 on the left. Vertically the
    // bubble starts 33 above the control's centre: y 100 gives 120 - 33 = 87, while y 5 gives 25 -
    // 33 = -8, which is held at 0.
    for (auto [x, y, bubbleX, bubbleY, mirrored] : cases)
    {
        Panel p (400, 300);
        p.place (x, y);
        p.bubble.showAt (&p.control, 17);
        EXPECT_EQ (p.bubble.getPosition(), juce::Point<int> (bubbleX, bubbleY)) << x << ", " << y;
        EXPECT_EQ (p.bubble.isMirrored(), mirrored) << x;
        EXPECT_TRUE (p.bubble.isVisible());
        EXPECT_EQ (p.bubble.getBounds().getWidth(), 60);
        EXPECT_EQ (p.bubble.getBounds().getHeight(), 33);
        EXPECT_EQ (p.bubble.getParamId(), 17);
        EXPECT_EQ (p.bubble.getAttachedComponent(), &p.control);
    }

    // On a tall panel the top is held at 1000.
    Panel tall (400, 3000);
    // Unlimited, the top would be 2000 + 20 - 33 = 1987.
    tall.place (10, 2000);
    tall.bubble.showAt (&tall.control, 1);
    EXPECT_EQ (tall.bubble.getY(), 1000);

    // Without a parent the bubble stays where it was and is still shown.
    Kolt9PopValue bubble;
    bubble.setTopLeftPosition (7, 9);
    juce::Component loose;
    loose.setBounds (300, 300, 10, 10);
    bubble.showAt (&loose, 3);
    EXPECT_EQ (bubble.getPosition(), juce::Point<int> (7, 9));
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getParamId(), 3);
}

TEST (Kolt9PopValue, IgnoresTextAndPlacementWhileAValueIsTyped)
{
    Panel p (400, 300);
    p.place (10, 100);
    p.bubble.setText ("64", 5);
    EXPECT_EQ (p.bubble.getLabel()->getText(), "64");
    EXPECT_EQ (p.bubble.getParamId(), 5);

    // While the label's editor is open, both calls below must do nothing at all: text, id and
    // attached component keep their values. The component is still null because showAt had not
    // been called before.
    p.bubble.getLabel()->showEditor();
    p.bubble.setText ("99", 6);
    p.place (300, 100);
    p.bubble.showAt (&p.control, 7);
    EXPECT_EQ (p.bubble.getLabel()->getText(), "64");
    EXPECT_EQ (p.bubble.getParamId(), 5);
    EXPECT_EQ (p.bubble.getAttachedComponent(), nullptr);

    // Passing true discards what the editor holds, so the text stays "64" until the next setText,
    // which is accepted again.
    p.bubble.getLabel()->hideEditor (true);
    p.bubble.setText ("99", 6);
    EXPECT_EQ (p.bubble.getLabel()->getText(), "99");
}

TEST (Kolt9PopValue, HidesByFadingOut)
{
    Panel p (400, 300);
    p.place (10, 100);
    p.bubble.showAt (&p.control, 1);
    EXPECT_TRUE (p.bubble.isVisible());
    p.bubble.hide();
    EXPECT_FALSE (p.bubble.isVisible());
    // The visible flag drops at once; this gives the fade time to run while the panel still
    // exists.
    pump (300);
}

TEST (MidiLed, OneTriggerLightsItBrieflyAndBurstsMakeOneFlash)
{
    CountingLed led;
    EXPECT_EQ (led.getBounds(), juce::Rectangle<int> (0, 0, 60, 60));
    EXPECT_EQ (led.getButton().getName(), "led");
    EXPECT_FALSE (led.isLit());

    led.triggerLed();
    EXPECT_FALSE (led.isLit());   // only the message thread lights it
    ASSERT_TRUE (pumpUntil ([&] { return led.isLit(); }));
    EXPECT_TRUE (led.isTimerRunning (2));
    EXPECT_EQ (led.getTimerInterval (2), 50);
    ASSERT_TRUE (pumpUntil ([&] { return ! led.isLit(); }));
    EXPECT_FALSE (led.isTimerRunning (2));

    // A burst from another thread, before the message thread runs: one delivery, one flash.
    led.deliveries = 0;
    std::thread midi ([&led] { for (int i = 0; i < 100; ++i) led.triggerLed(); });
    // Joining before the loop runs means all 100 triggers are pending together, so they have to
    // merge into one delivery.
    midi.join();
    ASSERT_TRUE (pumpUntil ([&] { return led.isLit(); }));
    // Leaves time for a surplus second delivery to arrive and be counted.
    pump (10);
    EXPECT_EQ (led.deliveries.load(), 1);
    ASSERT_TRUE (pumpUntil ([&] { return ! led.isLit(); }));
}

TEST (MidiLed, EachDeliveryRestartsTheFlash)
{
    CountingLed led;
    led.triggerLed();
    ASSERT_TRUE (pumpUntil ([&] { return led.isLit(); }));
    led.stopTimer (2);            // as if the 50 ms had not run out yet
    led.triggerLed();
    ASSERT_TRUE (pumpUntil ([&] { return led.deliveries == 2; }));
    EXPECT_TRUE (led.isLit());
    // The timer was stopped by hand above, so it can only be running because the second delivery
    // started it again.
    EXPECT_TRUE (led.isTimerRunning (2));
}

TEST (MidiLed, ClicksPassThroughToTheComponentBelow)
{
    juce::Component topBar, below;
    MidiLed led;
    topBar.setBounds (0, 0, 200, 100);
    topBar.setVisible (true);
    below.setBounds (0, 0, 200, 100);
    topBar.addAndMakeVisible (below);
    topBar.addAndMakeVisible (led);
    led.setInterceptsMouseClicks (false, false);   // as the editor sets it
    // The LED was added last and its default 60 x 60 bounds cover this point, so it would be the
    // one found if it took clicks.
    EXPECT_EQ (topBar.getComponentAt (30, 30), &below);
}
