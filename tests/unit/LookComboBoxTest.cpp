// The font, combo-box and selector looks: text placement, colours, pop-up item sizes, drawn
// into images without a display.

#include "Look/ComboBoxLooks.h"
#include "Look/SelectorLooks.h"

#include <gtest/gtest.h>

namespace
{
// Rows and columns that received any ink, and the strongest alpha and red seen.
struct Ink
{
    // -1 means that no ink was found. The edges are inclusive pixel positions, so a picture 60
    // wide has 59 as its last possible right edge.
    int left = -1, right = -1, top = -1, bottom = -1;
    // Each maximum is kept on its own, so the strongest red and the strongest alpha may come from
    // different pixels.
    int maxAlpha = 0, maxRed = 0, maxGreen = 0;
    bool any() const { return left >= 0; }
};

Ink inkOf (const juce::Image& picture)
{
    Ink ink;
    for (int y = 0; y < picture.getHeight(); ++y)
    {
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto p = picture.getPixelAt (x, y);
            // Faint pixels at the rim of a letter do not count, which keeps the measured edges
            // from depending on slight differences in smoothing.
            if (p.getAlpha() < 40)
                continue;
            // The first inked pixel has to replace the -1, because a plain minimum would stay at
            // -1 for good. The maximum for right and bottom needs no such case.
            ink.left = ink.left < 0 ? x : juce::jmin (ink.left, x);
            ink.right = juce::jmax (ink.right, x);
            ink.top = ink.top < 0 ? y : juce::jmin (ink.top, y);
            ink.bottom = juce::jmax (ink.bottom, y);
            ink.maxAlpha = juce::jmax (ink.maxAlpha, (int) p.getAlpha());
            ink.maxRed = juce::jmax (ink.maxRed, (int) p.getRed());
            ink.maxGreen = juce::jmax (ink.maxGreen, (int) p.getGreen());
        }
    }
    return ink;
}

// Calls the look directly on a cleared, transparent image of the label's size, so whatever is
// found in it was drawn by the look. The label must have its size before this call.
juce::Image paintLabel (juce::LookAndFeel& look, juce::Label& label)
{
    juce::Image picture (juce::Image::ARGB, label.getWidth(), label.getHeight(), true);
    juce::Graphics g (picture);
    look.drawLabel (g, label);
    return picture;
}

TEST (LookComboBox, MonoLabelScalesWithItsHeight)
{
    ComboboxQuartzMonoFont look;
    juce::Label label ({}, "EEEE");

    label.setSize (300, 16);
    auto ink = inkOf (paintLabel (look, label));
    // Read after painting, because the font's height follows the label that was drawn last. At a
    // height of 16 the scale is 1 and the font 11.
    EXPECT_FLOAT_EQ (look.getComboFont().getHeight(), 11.0f);
    ASSERT_TRUE (ink.any());
    EXPECT_GE (ink.left, 2);
    EXPECT_LE (ink.left, 4);
    EXPECT_LE (ink.bottom, 15) << "capitals sit on the baseline at 15";
    EXPECT_GE (ink.bottom, 13);

    label.setSize (300, 32);
    ink = inkOf (paintLabel (look, label));
    // Twice the height doubles everything: font 22, and a baseline near 30 instead of 15.
    EXPECT_FLOAT_EQ (look.getComboFont().getHeight(), 22.0f);
    EXPECT_GE (ink.left, 4);
    EXPECT_LE (ink.bottom, 30);
    EXPECT_GE (ink.bottom, 28);

    // 18 high: s = 1.125, font 12.375, x 2, baseline 16.
    label.setSize (300, 18);
    ink = inkOf (paintLabel (look, label));
    EXPECT_FLOAT_EQ (look.getComboFont().getHeight(), 12.375f);
    EXPECT_LE (ink.bottom, 16);
    EXPECT_GE (ink.bottom, 14);
}

TEST (LookComboBox, MonoLabelShowsTwentyFourCharactersAtNaturalWidth)
{
    ComboboxQuartzMonoFont look;
    juce::Label label;
    // Wide enough for all 24 characters, so that the cut measured below comes from the character
    // limit and not from the edge of the image.
    label.setSize (1000, 16);

    label.setText (juce::String::repeatedString ("M", 24), juce::dontSendNotification);
    const auto full = inkOf (paintLabel (look, label));
    label.setText (juce::String::repeatedString ("M", 30), juce::dontSendNotification);
    const auto cut = inkOf (paintLabel (look, label));
    EXPECT_EQ (cut.right, full.right) << "characters after the 24th are not drawn";

    // In a narrow label the text is not squeezed: it runs past the edge and is cut by the bounds.
    label.setSize (60, 16);
    const auto narrow = inkOf (paintLabel (look, label));
    // Ink in the last column of the 60 shows that the text goes on to the edge. Squeezed text
    // would have ended before it.
    EXPECT_EQ (narrow.right, 59);
    EXPECT_FLOAT_EQ (label.getMinimumHorizontalScale(), 1.0f);
}

TEST (LookComboBox, ColoursAndAlphaOfTheTwoMonoLooks)
{
    ComboboxQuartzMonoFont amber;
    ComboboxQuartzMonoFontRed red;
    juce::Label label ({}, "EEEE");
    label.setSize (300, 64); // a large font has fully covered pixels inside its strokes

    struct Case { juce::LookAndFeel* look; bool enabled; int alpha; int redLevel; int greenLevel; };
    // The alphas are shares of 255: 128 is about a half, 153 is 0.6 and 102 is 0.4. The colour
    // itself stays the same when the label is disabled; only the opacity drops.
    const Case cases[] = {
        { &amber, true, 255, 200, 150 }, { &amber, false, 128, 200, 150 },
        { &red, true, 153, 255, 0 }, { &red, false, 102, 255, 0 },
    };
    for (const auto& c : cases)
    {
        label.setEnabled (c.enabled);
        const auto ink = inkOf (paintLabel (*c.look, label));
        EXPECT_NEAR (ink.maxAlpha, c.alpha, 2) << (c.enabled ? "enabled" : "disabled");
        // Unpremultiplied colour of the strongest pixels.
        EXPECT_NEAR (ink.maxRed, c.redLevel, 3);
        EXPECT_NEAR (ink.maxGreen, c.greenLevel, 3);
    }
}

TEST (LookComboBox, ArrowOnlyWhenEnabledAndNoBox)
{
    ComboboxQuartzMonoFont look;
    juce::ComboBox box;
    box.setSize (100, 20);
    // A strong background colour on the box, so that a look which filled it would be caught by the
    // pixel at the left.
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::blue);

    juce::Image picture (juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g (picture);
        // The button area starts at x 80 and is 20 wide, so the arrow is centred on x 90, the
        // column checked below.
        look.drawComboBox (g, 100, 20, false, 80, 0, 20, 20, box);
    }
    EXPECT_EQ (picture.getPixelAt (90, 9), juce::Colour (0xffc89632)) << "the arrow's middle";
    EXPECT_EQ (picture.getPixelAt (90, 3).getAlpha(), 0) << "above the arrow";
    EXPECT_EQ (picture.getPixelAt (10, 10).getAlpha(), 0) << "no background";

    box.setEnabled (false);
    // Without this the arrow from the first drawing would still be in the picture and the disabled
    // box would seem to have one.
    picture.clear (picture.getBounds());
    {
        juce::Graphics g (picture);
        look.drawComboBox (g, 100, 20, false, 80, 0, 20, 20, box);
    }
    EXPECT_EQ (picture.getPixelAt (90, 9).getAlpha(), 0);
}

TEST (LookComboBox, FontHeightsFollowTheBox)
{
    ComboboxQuartzMonoFont mono;
    ComboboxQuartzMonoFontRed red;
    ComboboxGothamBookFont gotham;
    juce::ComboBox box;

    box.setSize (100, 16);
    // The mono looks use 0.625 of the box height: 16 gives 10 and 20 gives 12.5.
    EXPECT_FLOAT_EQ (mono.getComboBoxFont (box).getHeight(), 10.0f);
    box.setSize (100, 20);
    EXPECT_FLOAT_EQ (mono.getComboBoxFont (box).getHeight(), 12.5f);
    EXPECT_FLOAT_EQ (red.getComboBoxFont (box).getHeight(), 12.5f);
    EXPECT_FLOAT_EQ (gotham.getComboBoxFont (box).getHeight(), 12.0f);
    EXPECT_NE (gotham.getComboBoxFont (box).getTypefacePtr(), mono.getComboBoxFont (box).getTypefacePtr());
}

TEST (LookComboBox, LabelBeingEditedGetsNothingFromTheMonoLooks)
{
    ComboboxQuartzMonoFont look;
    juce::Component parent;
    parent.setSize (300, 40);
    juce::Label label ({}, "EDIT ME");
    label.setEditable (true);
    parent.addAndMakeVisible (label);
    label.setBounds (0, 0, 300, 16);
    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());
    // While a label is edited, its text editor is a child component that shows the text itself, so
    // text drawn by the look would appear a second time behind it.
    EXPECT_FALSE (inkOf (paintLabel (look, label)).any());
}

// The preset selector label inside a combo box of the given height.
Ink paintPresetLabel (PresetSelectorLookAndFeel& look, int boxHeight, const juce::String& text)
{
    // A plain component takes the combo box's part as the label's parent. It is declared before
    // the label, so the label is destroyed first and leaves a parent that still exists.
    juce::Component box;
    box.setSize (400, boxHeight);
    juce::Label label ({}, text);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    box.addAndMakeVisible (label);
    label.setBounds (0, 0, 400, boxHeight);
    return inkOf (paintLabel (look, label));
}

TEST (LookComboBox, PresetSelectorSplitsLongNamesOnTwoLines)
{
    PresetSelectorLookAndFeel look;

    // Twelve characters are the most that fit on the first line, whose baseline is at 15 for a box
    // 40 high. The lowest ink tells whether a second line was drawn.
    auto ink = paintPresetLabel (look, 40, "EEEEEEEEEEEE"); // 12 characters: one line
    EXPECT_FLOAT_EQ (look.getSelectorFont().getHeight(), 14.0f);
    EXPECT_LE (ink.bottom, 15);
    EXPECT_GE (ink.left, 4);

    ink = paintPresetLabel (look, 40, "EEEEEEEEEEEEE"); // 13: the last one on a second line at 32
    EXPECT_GE (ink.bottom, 29);
    EXPECT_LE (ink.bottom, 32);

    ink = paintPresetLabel (look, 80, "EEEEEEEEEEEEE"); // twice as high: font 28, baselines 30 and 64
    EXPECT_FLOAT_EQ (look.getSelectorFont().getHeight(), 28.0f);
    EXPECT_GE (ink.bottom, 60);
    EXPECT_LE (ink.bottom, 64);

    juce::ComboBox combo;
    // This combo box was never given a size, so the 14 here does not come from its height.
    EXPECT_FLOAT_EQ (look.getComboBoxFont (combo).getHeight(), 14.0f);
}

TEST (LookComboBox, CategorySelectorDrawsOneLineOfTwentyFour)
{
    CategorySelectorLookAndFeel look;
    juce::Component box;
    box.setSize (1000, 20);
    juce::Label label ({}, juce::String::repeatedString ("M", 24));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    box.addAndMakeVisible (label);
    label.setBounds (0, 0, 1000, 20);

    const auto full = inkOf (paintLabel (look, label));
    EXPECT_FLOAT_EQ (look.getSelectorFont().getHeight(), 14.0f);
    EXPECT_LE (full.bottom, 15);
    // Six more characters must not move the right edge, since the text stops after the 24th and
    // does not wrap as preset names do.
    label.setText (juce::String::repeatedString ("M", 30), juce::dontSendNotification);
    EXPECT_EQ (inkOf (paintLabel (look, label)).right, full.right);
}

TEST (LookComboBox, SelectorLabelBeingEditedOnlyFillsItsBackground)
{
    CategorySelectorLookAndFeel look;
    juce::Component box;
    box.setSize (200, 20);
    juce::Label label ({}, "EDIT");
    label.setColour (juce::Label::backgroundColourId, juce::Colours::green);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setEditable (true);
    box.addAndMakeVisible (label);
    label.setBounds (0, 0, 200, 20);
    label.showEditor();

    const auto picture = paintLabel (look, label);
    // One point lies near the left, where the text would begin, and one well past its end. Both
    // must be plain green, as only drawLabel runs here and the editor is not painted.
    EXPECT_EQ (picture.getPixelAt (8, 10), juce::Colours::green);
    EXPECT_EQ (picture.getPixelAt (150, 10), juce::Colours::green);
}

TEST (LookComboBox, PopupItemsHaveFixedSizes)
{
    PresetSelectorLookAndFeel preset;
    CategorySelectorLookAndFeel category;
    for (SelectorLookBase* look : { (SelectorLookBase*) &preset, (SelectorLookBase*) &category })
    {
        int w = 0, h = 0;
        // The long text and the standard height of 40 are both ignored: an item is always 100 by
        // 17.
        look->getIdealPopupMenuItemSize ("a very long item text indeed, longer than a hundred pixels", false, 40, w, h);
        EXPECT_EQ (w, 100);
        EXPECT_EQ (h, 17);
        // The argument true asks for a separator, which has its own fixed size of 50 by 14.
        look->getIdealPopupMenuItemSize ({}, true, 40, w, h);
        EXPECT_EQ (w, 50);
        EXPECT_EQ (h, 14);
        EXPECT_FLOAT_EQ (look->getPopupMenuFont().getHeight(), 15.0f);
    }
}

juce::Image paintItem (SelectorLookBase& look, bool active, bool ticked, const juce::Drawable* icon)
{
    juce::Image picture (juce::Image::ARGB, 200, 20, true);
    juce::Graphics g (picture);
    const juce::Colour white (juce::Colours::white);
    // The flags in order are separator, active, highlighted, ticked and submenu. Only active and
    // ticked vary between the tests; the last argument passes white as the text colour.
    look.drawPopupMenuItem (g, { 0, 0, 200, 20 }, false, active, false, ticked, false, "EEEE", {}, icon, &white);
    return picture;
}

TEST (LookComboBox, PopupItemStates)
{
    CategorySelectorLookAndFeel look;

    const auto active = inkOf (paintItem (look, true, false, nullptr)).maxAlpha;
    const auto inactive = inkOf (paintItem (look, false, false, nullptr)).maxAlpha;
    EXPECT_NEAR (inactive, 0.3 * active, 3.0) << "inactive: opacity 0.3";

    // Ticked: the whole item washed grey at a quarter alpha, the tick in the 10-pixel-high icon area.
    const auto ticked = paintItem (look, true, true, nullptr);
    // A quarter of 255 is about 64. The point near the right end lies clear of the text and the
    // tick, so only the wash can colour it.
    EXPECT_NEAR (ticked.getPixelAt (190, 2).getAlpha(), 64, 2);
    bool tickInk = false;
    // The tick's exact shape is left open: one pixel above 200 in this area is enough, since the
    // wash alone reaches only about 64.
    for (int y = 4; y < 14; ++y)
        for (int x = 4; x < 19; ++x)
            tickInk = tickInk || ticked.getPixelAt (x, y).getAlpha() > 200;
    EXPECT_TRUE (tickInk);

    // With an icon: the icon is shown and there is no tick wash.
    juce::DrawableRectangle icon;
    icon.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    icon.setFill (juce::Colours::red);
    // The item is still ticked here, so the missing wash shows that an icon takes the tick's
    // place.
    const auto withIcon = paintItem (look, true, true, &icon);
    EXPECT_EQ (withIcon.getPixelAt (190, 2).getAlpha(), 0);
    EXPECT_EQ (withIcon.getPixelAt (11, 8), juce::Colours::red);
}

TEST (LookComboBox, PopupBackgroundIsRuledEveryThirdRow)
{
    CategorySelectorLookAndFeel look;
    look.setColour (juce::PopupMenu::backgroundColourId, juce::Colours::black);
    juce::Image picture (juce::Image::ARGB, 10, 9, true);
    {
        juce::Graphics g (picture);
        look.drawPopupMenuBackground (g, 10, 9);
    }
    // The ruled rows are this translucent blue laid over the background, and the expected colour
    // is mixed the same way. Of the nine rows, 0, 3 and 6 are ruled.
    const auto ruled = juce::Colours::black.overlaidWith (juce::Colour (0x2badd8e6));
    for (int y = 0; y < 9; ++y)
        EXPECT_EQ (picture.getPixelAt (5, y), y % 3 == 0 ? ruled : juce::Colours::black) << "row " << y;
}
} // namespace

TEST (LookComboBox, TheTextForNoChoiceIsAFainterHintInTheSameFontButRedStaysReadable)
{
    ComboboxQuartzMonoFont amber;
    ComboboxQuartzMonoFontRed red;
    juce::ComboBox box;
    box.setBounds (0, 0, 300, 64);
    box.setTextWhenNothingSelected ("EEEE");

    for (auto* look : { (ComboboxQuartzMonoFont*) &amber, (ComboboxQuartzMonoFont*) &red })
    {
        // A combo box makes a new label when its look changes, so the label is fetched after this
        // call and again in each round.
        box.setLookAndFeel (look);
        juce::Image picture (juce::Image::ARGB, 300, 64, true);
        {
            juce::Graphics g (picture);
            look->drawComboBoxTextWhenNothingSelected (g, box, *dynamic_cast<juce::Label*> (box.getChildComponent (0)));
        }
        const auto ink = inkOf (picture);
        ASSERT_TRUE (ink.any());
        // 0.55 of 255 is about 140, while 153 is the 0.6 that the red look also uses for an
        // enabled label.
        EXPECT_NEAR (ink.maxAlpha, look == &amber ? 140 : 153, 3) << "amber: 0.55 of a choice's alpha; red: a choice's";
        EXPECT_NEAR (ink.maxRed, look == &amber ? 200 : 255, 3);
    }
    // Detaches the box from the look that was set last, so it holds no pointer to a look when the
    // objects are destroyed.
    box.setLookAndFeel (nullptr);
}
