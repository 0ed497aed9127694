/*
 * Checks the LED switches against a table that gives each cycling member its size, range, top
 * value and lit LEDs by value. Table-driven tests build a fresh switch from an entry, set values
 * or press its button, pump the message loop and compare value, LEDs and notifications.
 * Arp_Range_k and Editor_HighRange step differently and have tests of their own. The remaining
 * tests cover the send clock key's images, the layout by fractions and which component a press on
 * an LED reaches.
 */
#include <gtest/gtest.h>
#include "BinaryData.h"
#include "CustomComponents/LedSelectorSwitches.h"
#include <functional>
#include <map>
#include <set>
#include "MessageLoop.h"
#include "ControlInput.h"

namespace
{
    using MessageLoop::pump;

    // Returns LED numbers counted from 1, while isLedLit and getLed count from 0: the set { 3 }
    // means that isLedLit (2) is true.
    std::set<int> litLeds (const LedSelectorSwitch& s)
    {
        std::set<int> lit;
        for (int i = 0; i < s.getNumLeds(); ++i)
            if (s.isLedLit (i))
                lit.insert (i + 1);
        return lit;
    }

    struct Member
    {
        const char* name;
        // Builds a new switch on each call, so no test inherits the value or listeners another one
        // left.
        std::function<std::unique_ptr<LedSelectorSwitch>()> make;
        int width, height, numLeds;
        int minimum, maximum;          // the range the owner sets
        // The last value the push button steps to, which can lie below maximum: Arp_BF_Mode has
        // the range 0 to 10 but its button only alternates between 0 and 1.
        int topValue;
        std::map<int, std::set<int>> lit;   // a value not listed lights nothing
    };

    // Wraps the construction of one concrete type in a common signature, so that the table can
    // hold different classes side by side. The unique_ptr to T converts to one to the base on
    // return.
    template <typename T>
    std::function<std::unique_ptr<LedSelectorSwitch>()> maker()
    {
        return [] { return std::make_unique<T> ("p_Test"); };
    }

    // Every cycling member with its owner's range, top value and lit LEDs by value.
    const std::vector<Member>& cyclingMembers()
    {
        // Built on the first call and kept until the program ends, so the references the tests
        // take into it stay valid.
        static const std::vector<Member> members {
            { "Arp_BF_Mode", maker<Arp_BF_Mode>(), 76, 24, 2, 0, 10, 1, { { 0, { 1 } }, { 1, { 2 } } } },
            { "Extended_AttackCurve", maker<Extended_AttackCurve>(), 40, 57, 2, 0, 10, 1, { { 0, { 2 } }, { 1, { 1 } } } },
            { "Filter_Slope_k", maker<Filter_Slope_k>(), 118, 24, 4, 0, 3, 3, { { 0, { 1 } }, { 1, { 2 } }, { 2, { 3 } }, { 3, { 4 } } } },
            { "Glide_Osc_k", maker<Glide_Osc_k>(), 40, 37, 2, 0, 2, 2, { { 0, { 1, 2 } }, { 1, { 1 } }, { 2, { 2 } } } },
            { "Glide_Type_k", maker<Glide_Type_k>(), 68, 36, 3, 0, 2, 2, { { 0, { 1 } }, { 1, { 2 } }, { 2, { 3 } } } },
            { "Mod_Dest_k", maker<Mod_Dest_k>(), 58, 56, 6, 0, 6, 6,
              { { 0, { 3 } }, { 1, { 2 } }, { 2, { 1 } }, { 3, { 1, 4 } }, { 4, { 4 } }, { 5, { 5 } }, { 6, { 6 } } } },
            { "Mod_Pitch_Dest_k", maker<Mod_Pitch_Dest_k>(), 74, 24, 2, 0, 2, 2, { { 0, { 1, 2 } }, { 1, { 1 } }, { 2, { 2 } } } },
            { "Osc2_KB_Ctrl_k", maker<Osc2_KB_Ctrl_k>(), 74, 24, 2, 0, 3, 2, { { 1, { 1 } }, { 2, { 2 } } } },
            { "Setup_arp_midi_output_mode", maker<Setup_arp_midi_output_mode>(), 42, 38, 2, 0, 1, 1, { { 0, { 2 } }, { 1, { 1 } } } },
            { "Setup_arp_transpose_main", maker<Setup_arp_transpose_main>(), 49, 54, 2, 0, 1, 1, { { 0, { 2 } }, { 1, { 1 } } } },
            { "Setup_keyboard_priority", maker<Setup_keyboard_priority>(), 49, 86, 4, 0, 3, 3,
              { { 0, { 4 } }, { 1, { 3 } }, { 2, { 2 } }, { 3, { 1 } } } },
            { "Setup_knob_mode", maker<Setup_knob_mode>(), 49, 70, 3, 0, 2, 2, { { 0, { 3 } }, { 1, { 2 } }, { 2, { 1 } } } },
            { "Setup_OutFiltersSwitch", maker<Setup_OutFiltersSwitch>(), 37, 54, 2, 0, 1, 1, { { 0, { 2 } }, { 1, { 1 } } } },
            { "Setup_send_clockSwitch", maker<Setup_send_clockSwitch>(), 37, 38, 1, 0, 2, 2, { { 1, { 1 } } } },
            { "Setup_UsbDinSwitch", maker<Setup_UsbDinSwitch>(), 36, 53, 2, 0, 3, 3, { { 1, { 2 } }, { 2, { 1 } }, { 3, { 1, 2 } } } },
        };
        return members;
    }

    // The range is set after construction, so a test that needs the bare constructor's state calls
    // make directly instead.
    std::unique_ptr<LedSelectorSwitch> ownedLikeThePanels (const Member& m)
    {
        auto s = m.make();
        s->setRange (m.minimum, m.maximum, 1);
        s->setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
        return s;
    }

    // triggerClick only posts the click. Without the pump the caller would read the value from
    // before the press.
    void press (juce::Button& button)
    {
        button.triggerClick();
        pump();
    }
}

TEST (LedSelectorSwitch, EachMemberHasItsSizeAndLedsAndShowsZeroAtOnce)
{
    for (auto& m : cyclingMembers())
    {
        // Neither a range nor a pump comes before the checks, so they see what the constructor
        // alone leaves behind.
        auto s = m.make();
        EXPECT_EQ (s->getWidth(), m.width) << m.name;
        EXPECT_EQ (s->getHeight(), m.height) << m.name;
        EXPECT_EQ (s->getNumLeds(), m.numLeds) << m.name;
        EXPECT_EQ (s->getNumPushButtons(), 1) << m.name;
        EXPECT_EQ (s->getName(), "p_Test") << m.name;
        EXPECT_FALSE (s->isScrollWheelEnabled()) << m.name;
        EXPECT_EQ (s->getTopValue(), m.topValue) << m.name;

        // The constructor lights the LEDs of 0 directly, before any message is handled.
        auto expected = m.lit.count (0) ? m.lit.at (0) : std::set<int>();
        EXPECT_EQ (litLeds (*s), expected) << m.name;
    }

    // Not in the table because it has two buttons, one down and one up, instead of one that
    // cycles.
    Arp_Range_k range ("p_Arp_Range");
    EXPECT_EQ (range.getBounds(), juce::Rectangle<int> (0, 0, 117, 35));
    EXPECT_EQ (range.getNumLeds(), 5);
    EXPECT_EQ (range.getNumPushButtons(), 2);

    // Has no LEDs at all; the toggle state of its key shows the value, so that is what is checked
    // here.
    Editor_HighRange high ("p_LFO1_Range");
    EXPECT_EQ (high.getBounds(), juce::Rectangle<int> (0, 0, 36, 24));
    EXPECT_EQ (high.getNumLeds(), 0);
    EXPECT_FALSE (high.getPushButton (0)->getToggleState());
}

TEST (LedSelectorSwitch, LightsTheLedsOfEveryValueSetWithoutNotification)
{
    for (auto& m : cyclingMembers())
    {
        auto s = ownedLikeThePanels (m);
        ValueChanges changes;
        s->addListener (&changes);

        for (int value = m.minimum; value <= m.maximum; ++value)
        {
            s->setValue (value, juce::dontSendNotification);
            // Setting without notification still has to update the LEDs, and that may need the
            // message loop to run.
            pump (5);
            auto expected = m.lit.count (value) ? m.lit.at (value) : std::set<int>();
            EXPECT_EQ (litLeds (*s), expected) << m.name << " at " << value;
        }

        // Lets any late notification arrive first; otherwise the empty list could just mean that
        // it was read too early.
        pump();
        EXPECT_TRUE (changes.values.empty()) << m.name;
        // The listener is declared after the switch and so is destroyed before it. Removing it
        // here keeps the switch from holding a dangling pointer.
        s->removeListener (&changes);
    }
}

TEST (LedSelectorSwitch, PushButtonStepsUpToTheTopValueThenWrapsToZero)
{
    for (auto& m : cyclingMembers())
    {
        for (int value = m.minimum; value <= m.maximum; ++value)
        {
            // A new switch for every starting value, so exactly one press, and one notification,
            // belongs to each case.
            auto s = ownedLikeThePanels (m);
            ValueChanges changes;
            s->addListener (&changes);
            s->setValue (value, juce::dontSendNotification);
            pump (5);

            press (*s->getPushButton (0));

            // Filter_Slope_k goes from 2 to 3 and from 3 to 0. Osc2_KB_Ctrl_k has the top value 2
            // in a range up to 3, so both 2 and 3 go to 0, and 3 is never reached by pressing.
            const double expected = value < m.topValue ? value + 1 : 0;
            EXPECT_EQ (s->getValue(), expected) << m.name << " from " << value;
            // Stops the test unless there is exactly one entry, because front() on an empty vector
            // is undefined.
            ASSERT_EQ (changes.values.size(), 1u) << m.name << " from " << value;
            EXPECT_EQ (changes.values.front(), expected);
            auto expectedLit = m.lit.count ((int) expected) ? m.lit.at ((int) expected) : std::set<int>();
            EXPECT_EQ (litLeds (*s), expectedLit) << m.name << " from " << value;
            s->removeListener (&changes);
        }
    }
}

TEST (LedSelectorSwitch, FilterSlopeCyclesThroughItsFourLeds)
{
    Filter_Slope_k s ("p_Filter_Slope");
    s.setRange (0, 3, 1);

    std::vector<std::pair<double, std::set<int>>> seen;
    // One switch is pressed four times in a row, so each step starts from what the previous press
    // left, and the fourth returns to the start.
    for (int i = 0; i < 4; ++i)
    {
        press (*s.getPushButton (0));
        seen.push_back ({ s.getValue(), litLeds (s) });
    }

    std::vector<std::pair<double, std::set<int>>> expected { { 1, { 2 } }, { 2, { 3 } }, { 3, { 4 } }, { 0, { 1 } } };
    EXPECT_EQ (seen, expected);
}

TEST (LedSelectorSwitch, ValuesAboveTheTopLightNothingAndWrapToZero)
{
    Osc2_KB_Ctrl_k kb ("p_Osc2_KB_Ctrl");
    kb.setRange (0, 3, 1);
    kb.setValue (3, juce::dontSendNotification);
    pump();
    EXPECT_TRUE (litLeds (kb).empty());
    press (*kb.getPushButton (0));
    EXPECT_EQ (kb.getValue(), 0.0);
    // 0 lights nothing on this member, just as 3 did, so the value check above is what shows that
    // the press wrapped.
    EXPECT_TRUE (litLeds (kb).empty());
    press (*kb.getPushButton (0));
    EXPECT_EQ (kb.getValue(), 1.0);
    EXPECT_EQ (litLeds (kb), std::set<int> { 1 });

    // The casts give the list a single element type. Raw pointers are used because the elements of
    // an initializer list are const and a unique_ptr could not be moved out; each is taken over at
    // the top of the loop body.
    for (auto* made : { (LedSelectorSwitch*) new Arp_BF_Mode ("p_Arp_BF_Mode"), (LedSelectorSwitch*) new Extended_AttackCurve ("p_F_EG_Attk_Exp") })
    {
        std::unique_ptr<LedSelectorSwitch> s (made);
        s->setRange (0, 10, 1);
        for (int value = 2; value <= 10; ++value)
        {
            s->setValue (value, juce::dontSendNotification);
            pump (5);
            EXPECT_TRUE (litLeds (*s).empty()) << value;
        }
        // The loop leaves the value at 10, far above the top value 1, and one press goes straight
        // to 0.
        press (*s->getPushButton (0));
        EXPECT_EQ (s->getValue(), 0.0);
    }
}

TEST (LedSelectorSwitch, ArpRangeStepsDownAndUpWithinItsRange)
{
    Arp_Range_k s ("p_Arp_Range");
    s.setRange (0, 6, 1);
    ValueChanges changes;
    s.addListener (&changes);
    auto& down = *s.getPushButton (0);
    auto& up = *s.getPushButton (1);

    // The LEDs of 0 are lit as a pair, like those of 6 below; the values between light one LED
    // each.
    EXPECT_EQ (litLeds (s), (std::set<int> { 1, 3 }));
    // Already at the minimum, so the press neither wraps to 6 nor notifies.
    press (down);
    EXPECT_EQ (s.getValue(), 0.0);
    EXPECT_TRUE (changes.values.empty());

    const std::map<int, std::set<int>> lit { { 1, { 1 } }, { 2, { 2 } }, { 3, { 3 } }, { 4, { 4 } }, { 5, { 5 } }, { 6, { 3, 5 } } };
    for (int expected = 1; expected <= 6; ++expected)
    {
        press (up);
        EXPECT_EQ (s.getValue(), (double) expected);
        EXPECT_EQ (litLeds (s), lit.at (expected)) << expected;
    }
    EXPECT_EQ (changes.values.size(), 6u);

    // At the maximum the same holds upwards: the value stays 6 and the count stays at the six
    // presses that did change it.
    press (up);
    EXPECT_EQ (s.getValue(), 6.0);
    EXPECT_EQ (changes.values.size(), 6u);

    press (down);
    EXPECT_EQ (s.getValue(), 5.0);
    s.removeListener (&changes);
}

TEST (LedSelectorSwitch, HighRangeTogglesBetweenOneAndTwo)
{
    Editor_HighRange s ("p_LFO1_Range");
    // The new minimum lifts the initial 0 to 1. This comes before the listener is added, so the
    // recorded values are those of the presses alone.
    s.setRange (1, 2, 1);
    EXPECT_EQ (s.getValue(), 1.0);
    ValueChanges changes;
    s.addListener (&changes);
    auto& key = *s.getPushButton (0);

    press (key);
    EXPECT_EQ (s.getValue(), 2.0);
    EXPECT_TRUE (key.getToggleState());
    press (key);
    EXPECT_EQ (s.getValue(), 1.0);
    EXPECT_FALSE (key.getToggleState());
    EXPECT_EQ (changes.values, (std::vector<double> { 2.0, 1.0 }));

    // The key follows a value set from code as well, while the two recorded changes stay two.
    s.setValue (2, juce::dontSendNotification);
    pump();
    EXPECT_TRUE (key.getToggleState());
    EXPECT_EQ (changes.values.size(), 2u);
    s.removeListener (&changes);
}

TEST (LedSelectorSwitch, SendClockLightsItsKeyForTwo)
{
    Setup_send_clockSwitch s ("send_clock");
    s.setRange (0, 2, 1);
    // Images compare equal when they share the same pixel data, not when they merely look alike.
    // The cache hands out one shared image for the same embedded data, and holding both here keeps
    // them from being released during the test.
    const auto lit = juce::ImageCache::getFromMemory (BinaryData::pushbutton_rectangleOn_png, BinaryData::pushbutton_rectangleOn_pngSize);
    const auto dark = juce::ImageCache::getFromMemory (BinaryData::pushbutton_rectangleOff_png, BinaryData::pushbutton_rectangleOff_pngSize);
    auto& key = *s.getPushButton (0);

    EXPECT_EQ (key.getNormalImage(), dark);
    // The three values show in two places: 1 lights the LED, 2 swaps the image of the key, and 0
    // leaves both dark.
    for (auto [value, keyLit, ledLit] : { std::tuple (1, false, true), std::tuple (2, true, false), std::tuple (0, false, false) })
    {
        s.setValue (value, juce::dontSendNotification);
        pump();
        EXPECT_EQ (key.getNormalImage(), keyLit ? lit : dark) << value;
        // The down image has to change too, or the key would show the wrong state while it is
        // held.
        EXPECT_EQ (key.getDownImage(), keyLit ? lit : dark) << value;
        EXPECT_EQ (s.isLedLit (0), ledLit) << value;
    }
}

TEST (LedSelectorSwitch, ChildrenAreLaidOutByFractions)
{
    Filter_Slope_k slope ("p_Filter_Slope");
    EXPECT_EQ (slope.getLed (2)->getBounds(), juce::Rectangle<int> (74, 5, 14, 14));
    EXPECT_EQ (slope.getPushButton (0)->getBounds(), juce::Rectangle<int> (37, 0, 36, 24));
    EXPECT_EQ (slope.getEmptyLabel (1)->getBounds(), juce::Rectangle<int> (75, 5, 35, 13));

    Mod_Dest_k dest ("p_Mod1_Dest");
    EXPECT_EQ (dest.getLed (3)->getBounds(), juce::Rectangle<int> (44, 0, 14, 14));
    EXPECT_EQ (dest.getLed (5)->getBounds(), juce::Rectangle<int> (44, 42, 14, 14));

    // Fractions beyond the switch stay as they are: this label reaches outside it.
    Glide_Type_k type ("p_Glide_Type");
    // The switch is 68 wide, and the label runs from -8 to 72, past both sides; it must not be
    // clipped to the switch.
    EXPECT_EQ (type.getEmptyLabel (0)->getBounds(), juce::Rectangle<int> (-8, -1, 80, 13));

    // Laid out again for the bounds the owner gives.
    slope.setSize (236, 48);
    // 236 by 48 is twice the original 118 by 24, so the earlier 74, 5, 14, 14 doubles in every
    // number.
    EXPECT_EQ (slope.getLed (2)->getBounds(), juce::Rectangle<int> (148, 10, 28, 28));
}

TEST (LedSelectorSwitch, PressesOnLedsNeverReachTheLedsOrTheButtons)
{
    std::vector<std::unique_ptr<LedSelectorSwitch>> all;
    for (auto& m : cyclingMembers())
    {
        all.push_back (ownedLikeThePanels (m));
        // They were all built with the same name, so each gets its table name for the failure
        // trace.
        all.back()->setName (m.name);
    }
    all.push_back (std::make_unique<Arp_Range_k> ("p_Arp_Range"));
    all.back()->setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);

    for (auto& s : all)
    {
        SCOPED_TRACE (s->getName().toStdString());
        // getComponentAt finds nothing in an invisible component, and these switches have no
        // parent that would show them.
        s->setVisible (true);
        for (int i = 0; i < s->getNumLeds(); ++i)
        {
            auto* led = s->getLed (i);
            const auto area = led->getBounds();
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    auto* hit = s->getComponentAt (x, y);
                    // A null hit would also differ from the LED, so without this check the next
                    // one could pass with nothing hit.
                    ASSERT_NE (hit, nullptr);
                    ASSERT_NE (hit, led) << " LED " << i + 1 << " at " << x << ", " << y;
                }

            // Some push buttons overlap an LED's edge by a pixel or two; its middle is never theirs.
            auto* hit = s->getComponentAt (area.getCentre());
            // Only the centre is tested against the buttons, since the edge pixels may belong to
            // one.
            for (int b = 0; b < s->getNumPushButtons(); ++b)
                EXPECT_NE (hit, s->getPushButton (b)) << " LED " << i + 1;
        }
    }
}
