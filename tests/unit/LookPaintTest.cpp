// The image-strip looks drawn into an image without a display: test strips with one colour per
// frame show, pixel by pixel, which frame each look picks and where it puts it.

#include "Look/KnobLooks.h"
#include "Look/LinearSliderLooks.h"
#include "Look/PushButtonLooks.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
// Gives each frame from 0 to 127 its own colour; above that, red would overflow its byte. Red and
// green move by only 2 and 1 per frame, so blue jumps between 40 and 200 to set neighbours far
// apart: frame 64 is (128, 191, 40) and frame 65 is (130, 190, 200).
juce::Colour colourOfFrame (int frame)
{
    return juce::Colour::fromRGB ((juce::uint8) (frame * 2), (juce::uint8) (255 - frame), (juce::uint8) (frame % 2 == 0 ? 40 : 200));
}

// Stacks the frames from the top down, frame i starting at row i * frameHeight. 128 frames of 126
// rows make 16128 rows, the height of the embedded big knob strip.
juce::Image codedStrip (int width, int frameHeight, int frames)
{
    juce::Image strip (juce::Image::ARGB, width, frameHeight * frames, true);
    juce::Graphics g (strip);
    for (int i = 0; i < frames; ++i)
    {
        g.setColour (colourOfFrame (i));
        g.fillRect (0, i * frameHeight, width, frameHeight);
    }
    return strip;
}

// Which frame a picture shows at one pixel, or -1 when that pixel is not a frame's colour.
int frameAt (const juce::Image& picture, int x, int y, int frames)
{
    // The match is exact and includes alpha, so a blended, transparent or outside pixel gives -1.
    const auto pixel = picture.getPixelAt (x, y);
    for (int i = 0; i < frames; ++i)
        if (pixel == colourOfFrame (i))
            return i;
    return -1;
}

juce::Image paintRotary (juce::LookAndFeel& look, juce::Slider& slider)
{
    juce::Image picture (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
    juce::Graphics g (picture);
    g.setColour (juce::Colours::transparentWhite); // the look must draw at full opacity whatever it finds
    // The rectangle 5, 5, 1, 1 and the position 0.3 fit neither the slider's bounds nor its value.
    // A right picture therefore means that the look took both from the slider itself.
    look.drawRotarySlider (g, 5, 5, 1, 1, 0.3f, 0.0f, 1.0f, slider);
    return picture;
}

// Calls background and thumb in painting order, because the looks differ in which of the two does
// the drawing: the wheel uses the first, the slider thumb the second.
juce::Image paintLinear (juce::LookAndFeel& look, juce::Slider& slider, float sliderPos)
{
    juce::Image picture (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
    juce::Graphics g (picture);
    look.drawLinearSliderBackground (g, 0, 0, slider.getWidth(), slider.getHeight(), sliderPos, 0.0f, 1.0f, slider.getSliderStyle(), slider);
    look.drawLinearSliderThumb (g, 0, 0, slider.getWidth(), slider.getHeight(), sliderPos, 0.0f, 1.0f, slider.getSliderStyle(), slider);
    return picture;
}

juce::Image paintButton (juce::LookAndFeel& look, juce::ImageButton& button)
{
    juce::Image picture (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (picture);
    juce::Image ownPicture (juce::Image::ARGB, 4, 4, true);
    // Red here and the blue overlay below are not frame colours, so a look that used either would
    // make frameAt return -1. The 4 x 4 area is likewise smaller than the buttons tested.
    ownPicture.clear (ownPicture.getBounds(), juce::Colours::red);
    look.drawImageButton (g, &ownPicture, 0, 0, 4, 4, juce::Colours::blue, 0.2f, button);
    return picture;
}

// The picture shows one frame everywhere: whole inside, and at the rim (where scaling softens the
// edge) nothing of a neighbouring frame.
void expectWholeFrame (const juce::Image& picture, int frame, int frames)
{
    const int w = picture.getWidth(), h = picture.getHeight();
    for (auto p : { juce::Point<int> (1, 1), juce::Point<int> (w - 2, h - 2), juce::Point<int> (w / 2, h / 2) })
        EXPECT_EQ (frameAt (picture, p.x, p.y, frames), frame) << "at " << p.toString();

    const auto expected = colourOfFrame (frame);
    for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (w - 1, 0), juce::Point<int> (0, h - 1), juce::Point<int> (w - 1, h - 1) })
    {
        const auto pixel = picture.getPixelAt (p.x, p.y);
        // Pixels are stored premultiplied, so at low alpha the colour read back is too coarse to
        // compare.
        if (pixel.getAlpha() < 32)
            continue;
        EXPECT_NEAR (pixel.getRed(), expected.getRed(), 8) << "at " << p.toString();
        EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 8) << "at " << p.toString();
        // Blue is the sharp check: neighbouring frames differ by 160 there, so a tolerance of 8
        // lets through only about a twentieth of a neighbour.
        EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 8) << "at " << p.toString();
    }
}

TEST (LookPaint, KnobsShowTheFrameOfTheirValueOverTheWholeControl)
{
    Knob_big_LookAndFeel big (codedStrip (126, 126, 128));
    Knob_small_280_LookAndFeel small (codedStrip (72, 78, 128));

    juce::Slider slider;
    slider.setRange (0.0, 16383.0, 1.0);
    // The frames fit 3 + trunc (value * 122 / 16384): 8192 gives 61 and so frame 64, and 135 gives
    // 1.005 and so frame 4.
    const std::pair<double, int> cases[] = { { 0.0, 3 }, { 8192.0, 64 }, { 16383.0, 124 }, { 135.0, 4 } };
    for (const auto& [value, frame] : cases)
    {
        slider.setValue (value, juce::dontSendNotification);
        // One row more than the strip's frame, so the 126 rows must be stretched over 127 without
        // taking in the next frame.
        slider.setSize (126, 127);
        expectWholeFrame (paintRotary (big, slider), frame, 128);
        slider.setSize (72, 78);
        expectWholeFrame (paintRotary (small, slider), frame, 128);
    }
}

TEST (LookPaint, SwitchesShowTheirPositionAndNeverReadPastTheStrip)
{
    Chickenhead_x6_LookAndFeel six (codedStrip (76, 88, 6));
    Chickenhead_x4_LookAndFeel four (codedStrip (76, 88, 4));

    juce::Slider slider;
    // Reaches past the last position of both switches; a slider limits its value to its range, so
    // the values 4 to 10 could not be set otherwise.
    slider.setRange (0.0, 10.0, 1.0);
    slider.setSize (76, 88);
    for (int position = 0; position < 6; ++position)
    {
        slider.setValue (position, juce::dontSendNotification);
        expectWholeFrame (paintRotary (six, slider), position, 6);
    }

    // A 76 x 87 switch gets the 88-row frame squeezed into 87 rows.
    slider.setSize (76, 87);
    // Position 2 is rows 176 to 263 of the strip, with other frames on both sides that scaling
    // could bleed in.
    slider.setValue (2, juce::dontSendNotification);
    expectWholeFrame (paintRotary (four, slider), 2, 4);

    // Values past the last position show the last frame, never rows below the strip.
    for (double value : { 4.0, 7.0, 10.0 })
    {
        slider.setValue (value, juce::dontSendNotification);
        expectWholeFrame (paintRotary (four, slider), 3, 4);
    }
}

TEST (LookPaint, WheelIsDrawnByItsBackgroundAndShowsTheRoundedFrame)
{
    Wheel_LookAndFeel wheel (codedStrip (32, 165, 128));
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setRange (0.0, 16383.0, 1.0);
    slider.setSize (34, 167);
    // 16383 works out at 128, one past the end, and is held at the last frame, 127.
    const std::pair<double, int> cases[] = { { 0.0, 0 }, { 8192.0, 64 }, { 16383.0, 127 } };
    for (const auto& [value, frame] : cases)
    {
        slider.setValue (value, juce::dontSendNotification);
        // The slider position stays at 80 for all values, so the frame can only come from the
        // value.
        expectWholeFrame (paintLinear (wheel, slider, 80.0f), frame, 128);
    }

    juce::Image picture (juce::Image::ARGB, 34, 167, true);
    juce::Graphics g (picture);
    wheel.drawLinearSliderThumb (g, 0, 0, 34, 167, 80.0f, 0.0f, 1.0f, slider.getSliderStyle(), slider);
    EXPECT_EQ (picture.getPixelAt (17, 83).getAlpha(), 0) << "the thumb draws nothing";
}

TEST (LookPaint, ThumbIsTheScaledPictureAtNineTenthsOfThePositionWithoutTrack)
{
    SetupSliderThumbLookAndFeel thumb (codedStrip (25, 25, 1));
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setSize (200, 20);

    // Nine tenths of 100 puts the left edge at 90, and a height of 20 scales the 25 x 25 picture
    // to 20 x 20. It covers columns 90 to 109 and rows 0 to 19; the checks below take two opposite
    // corners and the columns just outside.
    const auto picture = paintLinear (thumb, slider, 100.0f);
    EXPECT_EQ (frameAt (picture, 90, 0, 1), 0);
    EXPECT_EQ (frameAt (picture, 109, 19, 1), 0);
    EXPECT_EQ (picture.getPixelAt (89, 10).getAlpha(), 0);
    EXPECT_EQ (picture.getPixelAt (110, 10).getAlpha(), 0);
    EXPECT_EQ (picture.getPixelAt (20, 10).getAlpha(), 0) << "no track";
}

TEST (LookPaint, PushButtonsShowTheirToggleFrameAndIgnoreTheirOwnPicture)
{
    Pushbutton_rectangle_LookAndFeel rectangle (codedStrip (36, 24, 4));
    Pushbutton_round_LookAndFeel round (codedStrip (26, 26, 4));
    juce::ImageButton button;

    button.setSize (36, 24);
    expectWholeFrame (paintButton (rectangle, button), 0, 4);
    // The toggle state survives the size changes below, so frame 2 is expected from here on. An
    // unpressed button uses frames 0 and 2 only.
    button.setToggleState (true, juce::dontSendNotification);
    expectWholeFrame (paintButton (rectangle, button), 2, 4);

    // Stretched: a 72 x 48 button shows the chosen frame over its whole area.
    button.setSize (72, 48);
    expectWholeFrame (paintButton (rectangle, button), 2, 4);

    button.setSize (26, 26);
    expectWholeFrame (paintButton (round, button), 2, 4);
}

TEST (LookPaint, LooksWithoutAValidStripDrawNothing)
{
    // The braces matter: with parentheses this line would declare a function, not a look.
    Knob_big_LookAndFeel knob { juce::Image() };
    Chickenhead_x6_LookAndFeel chickenhead { juce::Image() };
    Wheel_LookAndFeel wheel { juce::Image() };
    Pushbutton_round_LookAndFeel round { juce::Image() };

    juce::Slider slider;
    slider.setSize (76, 88);
    slider.setRange (0.0, 16383.0, 1.0);
    slider.setValue (3000.0);
    for (juce::LookAndFeel* look : { (juce::LookAndFeel*) &knob, (juce::LookAndFeel*) &chickenhead })
        EXPECT_EQ (paintRotary (*look, slider).getPixelAt (38, 44).getAlpha(), 0);
    EXPECT_EQ (paintLinear (wheel, slider, 10.0f).getPixelAt (38, 44).getAlpha(), 0);

    juce::ImageButton button;
    button.setSize (26, 26);
    EXPECT_EQ (paintButton (round, button).getPixelAt (13, 13).getAlpha(), 0);
}

TEST (LookPaint, EmbeddedStripsHaveTheirLayout)
{
    struct Strip { const char* data; int size; int width; int height; };
    // Height is frame height times frame count: 78 * 128 = 9984 for the small knob, 88 * 6 = 528
    // for the six-way switch, 24 * 4 = 96 for the rectangular key. The slider knob is one picture.
    const Strip strips[] = {
        { BinaryData::knob_big_png, BinaryData::knob_big_pngSize, 126, 16128 },
        { BinaryData::knob_small_280_png, BinaryData::knob_small_280_pngSize, 72, 9984 },
        { BinaryData::chickenhead_x6_png, BinaryData::chickenhead_x6_pngSize, 76, 528 },
        { BinaryData::chickenhead_x4_png, BinaryData::chickenhead_x4_pngSize, 76, 352 },
        { BinaryData::wheel_png, BinaryData::wheel_pngSize, 32, 21120 },
        { BinaryData::slider_knob_png, BinaryData::slider_knob_pngSize, 25, 25 },
        { BinaryData::pushbutton_rectangle_png, BinaryData::pushbutton_rectangle_pngSize, 36, 96 },
        { BinaryData::pushbutton_round_png, BinaryData::pushbutton_round_pngSize, 26, 104 },
    };
    for (const auto& s : strips)
    {
        const auto image = juce::ImageCache::getFromMemory (s.data, s.size);
        EXPECT_EQ (image.getWidth(), s.width);
        EXPECT_EQ (image.getHeight(), s.height);
        EXPECT_TRUE (image.hasAlphaChannel());
    }
}
} // namespace
