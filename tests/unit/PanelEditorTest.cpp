/*
 * Checks how the two synth panels are built, before any user input. Their children are compared
 * with the rows of the layout tables, then their ranges, styles, default values, list items and
 * images with fixed expectations. Bounds are read at more than one panel size, since the children
 * are placed by fractions of the panel. The last tests apply an EditorLook to a panel and check
 * which look-and-feel class its controls received. Each fixture builds a fresh processor on a
 * simulated instrument, so no state passes from one test to the next.
 */
#include <gtest/gtest.h>
#include "BinaryData.h"
#include "CustomComponents/Kolt9PopValue.h"
#include "CustomComponents/LedSelectorSwitches.h"
#include "Panels/Kolt9Slider.h"
#include "Panels/PanelEditor.h"
#include "Panels/PanelExtended.h"
#include "Panels/PanelLayout.h"
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"

namespace
{
    // Names a child's kind by trying casts from the special classes to the general ones. The LED
    // selectors and knobs are juce::Sliders too, so testing for juce::Slider earlier would report
    // them as "slider". A null pointer fails each cast and gives "?".
    juce::String kindOf (juce::Component* c)
    {
        if (dynamic_cast<Kolt9PopValue*> (c) != nullptr)           return "popup";
        if (dynamic_cast<LedSelectorSwitch*> (c) != nullptr)       return "led";
        if (dynamic_cast<Kolt9Slider*> (c) != nullptr)             return "knob";
        if (dynamic_cast<juce::Slider*> (c) != nullptr)            return "slider";
        if (dynamic_cast<juce::ImageButton*> (c) != nullptr)       return "image";
        if (dynamic_cast<juce::ComboBox*> (c) != nullptr)          return "combo";
        return "?";
    }
}

class MainPanel : public TempDataFolderTest
{
protected:
    // Declared in order of dependence: the processor is built on the instrument's environment and
    // the panel on the processor, and they are destroyed in the opposite order.
    SimulatedInstrument instrument;
    PluginAudioProcessor processor { instrument.processorEnvironment() };
    PanelEditor panel { &processor };

    // The name must belong to a slider of this panel, as the cast result is dereferenced without a
    // check.
    juce::Slider& slider (const char* name) { return *dynamic_cast<juce::Slider*> (panel.findControl (name)); }
};

TEST_F (MainPanel, BuildsItsNinetySixChildrenInTableOrder)
{
    const auto& rows = PanelLayout::mainPanel().controls;
    // These two checks are assertions because the loop indexes both the table and the child list
    // up to 95.
    ASSERT_EQ (rows.size(), 96u);
    ASSERT_EQ (panel.getNumChildComponents(), 96);

    int knobs = 0, leds = 0, buttons = 0, presets = 0;
    for (int i = 0; i < 96; ++i)
    {
        auto* child = panel.getChildComponent (i);
        EXPECT_EQ (child->getName(), juce::String (rows[(size_t) i].name)) << i;
        auto kind = kindOf (child);
        // The value bubble is the one kind allowed to be hidden at the start.
        EXPECT_TRUE (child->isVisible() || kind == "popup") << i;
        // A comparison adds 1 or 0, so each line counts its own kind. The image buttons are split
        // further by name: names made of digits alone are presets.
        knobs += kind == "knob";
        leds += kind == "led";
        if (kind == "image")
            (juce::String (rows[(size_t) i].name).containsOnly ("0123456789") ? presets : buttons)++;
    }
    EXPECT_EQ (knobs, 37);
    EXPECT_EQ (leds, 11);
    EXPECT_EQ (buttons, 31);
    // 37 knobs, 11 LED selectors, 31 buttons and 16 presets make 95; the bubble is the 96th child.
    EXPECT_EQ (presets, 16);
    EXPECT_EQ (panel.getChildComponent (0)->getName(), "p_Mod2_Pitch_Dest");
    // JUCE paints children in order, so the last child lies on top. The bubble has to stay last to
    // appear over the controls.
    EXPECT_EQ (panel.getChildComponent (95), panel.valuePopup.get());
    EXPECT_EQ (kindOf (panel.getChildComponent (95)), "popup");
}

TEST_F (MainPanel, SlidersHaveTheirRangesStylesAndNoTextBox)
{
    struct Case { const char* name; double min, max; juce::Slider::SliderStyle style; const char* kind; };
    // Maxima count from 0, so 0..3 means four positions. p_LFO2_Range is the exception with a
    // minimum of 1. The LED selectors come in both a horizontal and a rotary style, so the kind
    // alone does not settle the style.
    const Case cases[] = {
        { "p_Filter_Cutoff", 0, 16383, juce::Slider::RotaryVerticalDrag, "knob" },
        { "p_Arp_Rate", 0, 16383, juce::Slider::RotaryVerticalDrag, "knob" },
        { "p_Osc1_Octave", 0, 3, juce::Slider::RotaryVerticalDrag, "knob" },
        { "p_Mod2_Source", 0, 5, juce::Slider::RotaryVerticalDrag, "knob" },
        { "p_Arp_Pattern", 0, 5, juce::Slider::RotaryVerticalDrag, "knob" },
        { "p_Mod2_Pitch_Dest", 0, 2, juce::Slider::LinearHorizontal, "led" },
        { "p_Filter_Slope", 0, 3, juce::Slider::LinearHorizontal, "led" },
        { "p_Osc2_KB_Ctrl", 0, 3, juce::Slider::LinearHorizontal, "led" },
        { "p_Mod1_Pitch_Dest", 0, 2, juce::Slider::LinearHorizontal, "led" },
        { "p_Arp_Range", 0, 6, juce::Slider::LinearHorizontal, "led" },
        { "p_Glide_Type", 0, 2, juce::Slider::RotaryVerticalDrag, "led" },
        { "p_Mod1_Dest", 0, 6, juce::Slider::RotaryVerticalDrag, "led" },
        { "p_LFO2_Range", 1, 2, juce::Slider::RotaryVerticalDrag, "led" },
    };
    for (auto& c : cases)
    {
        auto& s = slider (c.name);
        EXPECT_EQ (s.getMinimum(), c.min) << c.name;
        EXPECT_EQ (s.getMaximum(), c.max) << c.name;
        // An interval of 1 keeps the sliders on whole numbers, including the ones that run to
        // 16383.
        EXPECT_EQ (s.getInterval(), 1.0) << c.name;
        EXPECT_EQ (s.getSliderStyle(), c.style) << c.name;
        EXPECT_EQ (s.getTextBoxPosition(), juce::Slider::NoTextBox) << c.name;
        EXPECT_EQ (kindOf (&s), c.kind) << c.name;
    }
    // The kind "led" covers several classes, so the concrete class is checked separately for these
    // three.
    EXPECT_NE (dynamic_cast<Filter_Slope_k*> (&slider ("p_Filter_Slope")), nullptr);
    EXPECT_NE (dynamic_cast<Editor_HighRange*> (&slider ("p_LFO1_Range")), nullptr);
    EXPECT_NE (dynamic_cast<Arp_Range_k*> (&slider ("p_Arp_Range")), nullptr);
}

TEST_F (MainPanel, DoubleClickValuesAreTheParameterDefaults)
{
    struct Case { const char* name; double value; };
    const Case cases[] = {
        { "p_Filter_Cutoff", 16383 }, { "p_Arp_Rate", 8192 }, { "p_LFO1_Rate", 9984 }, { "p_Osc1_Octave", 1 },
        { "p_Filter_Slope", 3 }, { "p_Arp_Range", 3 }, { "p_Osc2_KB_Ctrl", 2 }, { "p_LFO1_Range", 1 },
    };
    for (auto& c : cases)
    {
        EXPECT_TRUE (slider (c.name).isDoubleClickReturnEnabled()) << c.name;
        // The value is in parameter units, not 0..1: the cutoff returns to the top of its range,
        // 16383, and the arpeggiator rate to the middle, 8192.
        EXPECT_EQ (slider (c.name).getDoubleClickReturnValue(), c.value) << c.name;
    }

    // Every slider of the panel carries a parameter name and so a default.
    for (auto* child : panel.getChildren())
    {
        if (auto* s = dynamic_cast<juce::Slider*> (child))
        {
            EXPECT_TRUE (s->isDoubleClickReturnEnabled()) << s->getName();
        }
    }
}

TEST_F (MainPanel, ButtonsToggleAndOnlyThePresetButtonsShareARadioGroup)
{
    for (auto* child : panel.getChildren())
    {
        if (auto* b = dynamic_cast<juce::Button*> (child))
        {
            EXPECT_TRUE (b->getClickingTogglesState()) << b->getName();
            // Buttons that share a non-zero group ID switch each other off in JUCE, so one preset
            // at most is lit. ID 0 means no group, which leaves the other buttons independent.
            EXPECT_EQ (b->getRadioGroupId(), b->getName().containsOnly ("0123456789") ? 1 : 0) << b->getName();
        }
    }

    auto* sync = dynamic_cast<juce::ImageButton*> (panel.findControl ("p_Arp_Sync"));
    ASSERT_NE (sync, nullptr);
    // These are the widths of the source images, not of the buttons on screen: p_Arp_Sync has an
    // image 62 pixels wide but is laid out 26 wide at 1440 x 526.
    EXPECT_EQ (sync->getNormalImage().getWidth(), 62);
    EXPECT_EQ (sync->getDownImage().getWidth(), 62);
    EXPECT_EQ (dynamic_cast<juce::ImageButton*> (panel.findControl ("p_Arp_Run"))->getNormalImage().getWidth(), 26);
    EXPECT_EQ (dynamic_cast<juce::ImageButton*> (panel.findControl ("BankOn"))->getNormalImage().getWidth(), 36);
}

TEST_F (MainPanel, LaysItsChildrenOutByFractionsAtEverySize)
{
    // At creation (1440 x 424) the bubble has exactly its own size.
    EXPECT_EQ (panel.valuePopup->getBounds().getWidth(), 60);
    EXPECT_EQ (panel.valuePopup->getBounds().getHeight(), 33);

    struct Case { const char* name; juce::Rectangle<int> at1440x526; };
    // Expected bounds as x, y, width and height in whole pixels, after rounding.
    const Case cases[] = {
        { "p_Filter_Cutoff", { 963, 127, 126, 127 } },
        { "p_Arp_Rate", { 25, 146, 72, 78 } },
        { "p_Osc1_Octave", { 623, 136, 76, 87 } },
        { "p_Mod1_Source", { 332, 136, 76, 88 } },
        { "p_Arp_Range", { 17, 237, 119, 35 } },
        { "p_Arp_Sync", { 107, 171, 26, 26 } },
        { "BankOn", { 123, 488, 36, 25 } },
        { "1", { 220, 488, 36, 25 } },
        { "16", { 1063, 488, 36, 25 } },
    };

    // setSize lays the children out before it returns, so their bounds can be read straight away.
    panel.setSize (1440, 526);
    for (auto& c : cases)
        EXPECT_EQ (panel.findControl (c.name)->getBounds(), c.at1440x526) << c.name;
    // The bubble scales like the other children: the panel's width is unchanged, so it stays 60
    // wide, while its height grows from 33 to 33 * 526 / 424, about 41.
    EXPECT_EQ (panel.valuePopup->getBounds(), juce::Rectangle<int> (1248, 40, 60, 41));

    // Preset buttons stand left to right along one row.
    int lastX = 0;
    for (int k = 1; k <= 16; ++k)
    {
        auto b = panel.findControl (juce::String (k))->getBounds();
        // Starting from 0, each button must begin further right than the one before it, which
        // fixes the order 1 to 16.
        EXPECT_GT (b.getX(), lastX);
        EXPECT_EQ (b.getY(), 488);
        lastX = b.getX();
    }

    panel.setSize (720, 263);
    // Bounds are worked out anew from the fractions, not by halving the earlier pixels. That is
    // why x goes from 963 down to 481 here, but from 25 up to 13 for p_Arp_Rate.
    EXPECT_EQ (panel.findControl ("p_Filter_Cutoff")->getBounds(), juce::Rectangle<int> (481, 63, 63, 63));
    EXPECT_EQ (panel.findControl ("p_Arp_Rate")->getBounds(), juce::Rectangle<int> (13, 73, 36, 39));
}

TEST_F (MainPanel, PaintsItsBackgroundAndTopBarAtTheirOwnSize)
{
    panel.setSize (1440, 526);
    auto snapshot = panel.createComponentSnapshot (panel.getLocalBounds(), false);
    auto background = juce::ImageCache::getFromMemory (BinaryData::editor_background_png, BinaryData::editor_background_pngSize);
    // The image must be exactly as large as the panel, or it would be scaled and a pixel in the
    // snapshot could not be compared with the same point of the image.
    ASSERT_EQ (background.getWidth(), 1440);
    ASSERT_EQ (background.getHeight(), 526);
    // A point below the top bar that no control covers shows the background's own pixel.
    EXPECT_EQ (snapshot.getPixelAt (1300, 450).getARGB(), background.getPixelAt (1300, 450).getARGB());
}

//==============================================================================
class ExtendedPanel : public TempDataFolderTest
{
protected:
    SimulatedInstrument instrument;
    PluginAudioProcessor processor { instrument.processorEnvironment() };
    PanelExtended panel { &processor };

    // The name must match a list exactly, including a trailing blank as in "p_Arp_Sync_Src ".
    juce::ComboBox& box (const char* name) { return *dynamic_cast<juce::ComboBox*> (panel.findControl (name)); }
    juce::Slider& slider (const char* name) { return *dynamic_cast<juce::Slider*> (panel.findControl (name)); }
};

TEST_F (ExtendedPanel, BuildsItsControlsListsAndBubbleInOrder)
{
    const auto& rows = PanelLayout::extendedPanel().controls;
    ASSERT_EQ (rows.size(), 54u);
    ASSERT_EQ (panel.getNumChildComponents(), 54);

    int leds = 0, knobs = 0, plain = 0, buttons = 0, combos = 0;
    for (int i = 0; i < 54; ++i)
    {
        auto* child = panel.getChildComponent (i);
        EXPECT_EQ (child->getName(), juce::String (rows[(size_t) i].name)) << i;
        auto kind = kindOf (child);
        leds += kind == "led";
        knobs += kind == "knob";
        // Counts sliders that are neither LED selectors nor knobs; p_Arp_Swing is the one here.
        plain += kind == "slider";
        buttons += kind == "image";
        combos += kind == "combo";
    }
    EXPECT_EQ (leds, 3);
    EXPECT_EQ (knobs, 23);
    EXPECT_EQ (plain, 1);
    EXPECT_EQ (buttons, 5);
    // 3 + 23 + 1 + 5 + 21 makes 53 controls, and the bubble in the last place completes the 54.
    EXPECT_EQ (combos, 21);
    EXPECT_EQ (panel.getChildComponent (0)->getName(), "p_F_EG_Attk_Exp");
    EXPECT_EQ (panel.getChildComponent (53), panel.valuePopup.get());
}

TEST_F (ExtendedPanel, ListsCarryTheirExactItems)
{
    struct Case { const char* name; int items; int id; const char* text; };
    // Items are found by ID, not by position, because the destination lists skip some IDs: 88
    // items and six gaps bring the last ID to 94. In p_KB_Transpose ID 13 is the middle, so ID 4
    // stands for 4 - 13 = -9. The padding blanks are part of the expected texts.
    const Case cases[] = {
        { "p_Pitch_Wheel_Dest", 4, 4, "BOTH" },
        { "p_Arp_Clk_Div", 21, 11, "1/4" },
        { "p_LFO2_Clk_Div", 21, 21, "1/64T" },
        { "p_Note_Priority", 3, 1, "LOW" },
        { "p_Bend_Up_Amt", 25, 1, " 0" },
        { "p_Bend_Down_Amt", 25, 25, "24" },
        { "p_Mod1_Ctl4_Src", 5, 1, "BREATH  " },
        { "p_Arp_Sync_Src ", 1, 1, "MIDI/TAP" },
        { "p_Mod1_Pgm_Src", 13, 13, "KB TRACK" },
        { "p_KB_Transpose", 25, 13, "OFF" },
        { "p_KB_Transpose", 25, 4, " -9" },
        { "p_KB_Octave", 5, 3, "  0" },
        { "p_F_EG_GateSrc", 3, 2, "EXTERNAL" },
        { "p_Mod2_Pgm_Dest", 88, 94, "RTCHT CT" },
        { "p_Mod1_Pgm_Dest", 88, 23, "ARP GLEN" },
        { "p_Seq_Mod_Dest", 89, 95, "MODWHEEL" },
        { "p_Seq_Mod_Dest", 89, 8, " SUB LEV" },
    };
    for (auto& c : cases)
    {
        EXPECT_EQ (box (c.name).getNumItems(), c.items) << c.name;
        EXPECT_EQ (box (c.name).getItemText (box (c.name).indexOfItemId (c.id)), c.text) << c.name << " " << c.id;
        EXPECT_FALSE (box (c.name).isTextEditable());
    }
    // Gaps in the destination lists.
    for (auto id : { 22, 35, 36, 46, 47, 87 })
        EXPECT_EQ (box ("p_Mod1_Pgm_Dest").indexOfItemId (id), -1) << id;
    // The sequencer's list has its gaps elsewhere: it lacks 93 but does have 87. An ID is the
    // stored value plus 1, so closing a gap would shift the meaning of the values after it.
    EXPECT_EQ (box ("p_Seq_Mod_Dest").indexOfItemId (93), -1);
    EXPECT_NE (box ("p_Seq_Mod_Dest").indexOfItemId (87), -1);
}

TEST_F (ExtendedPanel, StartsWithTheWheelCentredAndTheListsUnchosen)
{
    // No refresh has run yet, so these are the values the panel sets while it is built. 8192 is
    // the centre of the wheel's range.
    EXPECT_EQ (slider ("p_Pitch_Wheel").getValue(), 8192.0);
    EXPECT_EQ (slider ("p_Mod_Wheel").getValue(), 0.0);
    EXPECT_EQ (box ("p_Arp_Sync_Src ").getText(), "MIDI/TAP");
    // This text shows while the selected ID is 0; it is not an item and stands for no choice.
    EXPECT_EQ (box ("p_Bend_Up_Amt").getTextWhenNothingSelected(), "0");
    EXPECT_EQ (box ("p_KB_Octave").getTextWhenNothingSelected(), "0");
    EXPECT_EQ (box ("p_LFO1_Clk_Div").getTextWhenNothingSelected(), "CHOOSE");
    EXPECT_EQ (box ("p_LFO1_Clk_Div").getSelectedId(), 0);
    // The styles differ between knobs until a refresh applies the KnobBehavior property.
    EXPECT_EQ (slider ("p_F_EG_Hold").getSliderStyle(), juce::Slider::Rotary);
    EXPECT_EQ (slider ("p_F_EG_Delay").getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (slider ("p_Arp_Swing").findColour (juce::Slider::thumbColourId).getARGB(), 0xffbbbbffu);
    // The first two hex digits are the alpha, so 00 makes this track fully transparent, while the
    // thumb colour above is opaque.
    EXPECT_EQ (slider ("p_Mod1_Ctl1_Amt").findColour (juce::Slider::trackColourId).getARGB(), 0x00beffffu);
    EXPECT_EQ (slider ("p_Arp_Swing").getDoubleClickReturnValue(), 8192.0);
    EXPECT_EQ (dynamic_cast<Kolt9Slider*> (&slider ("p_Arp_Swing")), nullptr);
}

TEST_F (ExtendedPanel, LaysItsChildrenOutByFractions)
{
    // Read at the size the panel gives itself when built, as nothing has resized it yet.
    EXPECT_EQ (panel.findControl ("p_Pitch_Wheel")->getBounds(), juce::Rectangle<int> (805, 62, 34, 167));
    EXPECT_EQ (panel.findControl ("p_Arp_Swing")->getBounds(), juce::Rectangle<int> (29, 268, 223, 25));
    EXPECT_EQ (panel.findControl ("p_A_EG_Clk_Div")->getBounds(), juce::Rectangle<int> (1292, 264, 106, 20));

    panel.setSize (720, 164);
    EXPECT_EQ (panel.findControl ("p_Arp_Gate_Len")->getBounds(), juce::Rectangle<int> (25, 18, 36, 39));
    // About half the size it was built at: the height of 167 becomes 84 and x goes from 805 to
    // 402, each rounded from its fraction.
    EXPECT_EQ (panel.findControl ("p_Pitch_Wheel")->getBounds(), juce::Rectangle<int> (402, 31, 17, 84));
    EXPECT_EQ (panel.findControl ("p_Seq_Mod_Dest")->getBounds(), juce::Rectangle<int> (82, 59, 53, 10));
}

//==============================================================================
#include "Look/EditorLook.h"
#include "Look/KnobLooks.h"
#include "Look/LinearSliderLooks.h"
#include "Look/PushButtonLooks.h"

TEST_F (MainPanel, ControlsGetTheirLooksByPixelSizeAtTheDesignSize)
{
    EditorLook looks;
    // The size has to be set before the looks are handed out. The panel is created 424 high, where
    // the controls have other pixel heights than at the design size.
    panel.setSize (1440, 526);
    looks.setOverallStyle (&panel);

    struct Case { const char* name; const char* look; };
    // p_Osc1_Octave and p_Mod1_Source measure 76 x 87 and 76 x 88 at this size, one pixel apart,
    // yet need different looks. A small change in the layout can therefore show up here.
    const Case cases[] = {
        { "p_Filter_Cutoff", "big" }, { "p_Arp_Rate", "small" }, { "p_F_EG_Release", "small" },
        { "p_Osc1_Octave", "x4" }, { "p_Osc2_Octave", "x4" }, { "p_Mod1_Source", "x6" }, { "p_Arp_Pattern", "x6" },
        { "p_Filter_Slope", "thumb" }, { "p_Arp_Range", "thumb" },
        { "p_Arp_Back_Forth", "rectangle" }, { "BankOn", "rectangle" }, { "7", "rectangle" },
        { "p_Arp_Run", "round" }, { "p_Arp_Sync", "round" },
    };
    // A control without a look of its own answers with its parent's or the default one, which ends
    // up as "other" unless that is one of the listed classes.
    auto lookOf = [] (juce::Component* c) -> juce::String
    {
        auto* l = &c->getLookAndFeel();
        if (dynamic_cast<Knob_big_LookAndFeel*> (l)) return "big";
        if (dynamic_cast<Knob_small_280_LookAndFeel*> (l)) return "small";
        if (dynamic_cast<Chickenhead_x4_LookAndFeel*> (l)) return "x4";
        if (dynamic_cast<Chickenhead_x6_LookAndFeel*> (l)) return "x6";
        if (dynamic_cast<SetupSliderThumbLookAndFeel*> (l)) return "thumb";
        if (dynamic_cast<Pushbutton_rectangle_LookAndFeel*> (l)) return "rectangle";
        if (dynamic_cast<Pushbutton_round_LookAndFeel*> (l)) return "round";
        return "other";
    };
    for (auto& c : cases)
        EXPECT_EQ (lookOf (panel.findControl (c.name)), c.look) << c.name;

    // The looks stay when the window shrinks.
    panel.setSize (720, 263);
    // The cutoff knob is now 63 x 63, smaller than the small knobs were at the design size. It
    // keeps the big look because setOverallStyle is not called again.
    EXPECT_EQ (lookOf (panel.findControl ("p_Filter_Cutoff")), "big");
    EXPECT_EQ (lookOf (panel.findControl ("p_Arp_Rate")), "small");
}

TEST_F (ExtendedPanel, ControlsGetTheirLooksByPixelSizeAtTheDesignSize)
{
    EditorLook looks;
    // Unlike the main panel, this one is styled at the size it was built with, so no setSize comes
    // first.
    looks.setOverallStyle (&panel);
    EXPECT_NE (dynamic_cast<Knob_small_280_LookAndFeel*> (&panel.findControl ("p_Arp_Gate_Len")->getLookAndFeel()), nullptr);
    // Both wheels are upright sliders and get a look of their own, while the horizontal amount
    // slider below gets the thumb look.
    EXPECT_NE (dynamic_cast<Wheel_LookAndFeel*> (&panel.findControl ("p_Pitch_Wheel")->getLookAndFeel()), nullptr);
    EXPECT_NE (dynamic_cast<Wheel_LookAndFeel*> (&panel.findControl ("p_Mod_Wheel")->getLookAndFeel()), nullptr);
    EXPECT_NE (dynamic_cast<SetupSliderThumbLookAndFeel*> (&panel.findControl ("p_Mod1_Ctl1_Amt")->getLookAndFeel()), nullptr);
    EXPECT_NE (dynamic_cast<Pushbutton_rectangle_LookAndFeel*> (&panel.findControl ("p_Seq_MW_Ctrl")->getLookAndFeel()), nullptr);
}
