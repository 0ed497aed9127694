// Frame choice of the image-strip looks: which rows of a strip a value or a button state shows.

#include "Look/StripFrames.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr int knobStripHeight = 126 * 128;  // the big knob
constexpr int wheelStripHeight = 165 * 128;

struct ValueToFrame
{
    double value;
    int frame;
};

TEST (LookStripFrames, KnobFrameIsThreePlusTruncatedValueOverTheFourteenBitRange)
{
    const ValueToFrame cases[] = {
        { 0.0, 3 }, { 134.0, 3 }, { 135.0, 4 }, { 8192.0, 64 }, { 16383.0, 124 },
        { -1.0, 3 },        // trunc toward zero: -0.007 -> 0
        { -500.0, 0 },      // 3 - 3
        { -1.0e9, 0 },      // clamped to the first frame
        { 16384.0, 125 }, { 17000.0, 127 }, { 1.0e12, 127 }, // clamped to the last frame
    };
    for (const auto& c : cases)
        EXPECT_EQ (StripFrames::knobTop (c.value, knobStripHeight, 128), 126 * c.frame) << "value " << c.value;
}

TEST (LookStripFrames, WheelFrameIsRoundedValueOverTheWheelRangeAndClamped)
{
    const ValueToFrame cases[] = {
        { 0.0, 0 }, { 63.0, 0 }, { 64.0, 1 }, { 8192.0, 64 }, { 16383.0, 127 }, // 128 falls on the last frame
        { 16300.0, 127 }, { -64.0, 0 }, { -1.0e9, 0 }, { 1.0e9, 127 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (StripFrames::wheelTop (c.value, wheelStripHeight, 128), 165 * c.frame) << "value " << c.value;

    // Halves round away from zero: 16383 / 256 is exactly half a frame.
    EXPECT_EQ (StripFrames::wheelTop (16383.0 / 256.0, wheelStripHeight, 128), 165);
}

TEST (LookStripFrames, SwitchRowsFollowTheValueAndNeverLeaveTheStrip)
{
    struct Case { double value; int frames; int top; };
    const Case cases[] = {
        { 0.0, 6, 0 }, { 1.0, 6, 88 }, { 5.0, 6, 440 }, { 3.0, 4, 264 },
        { 0.5, 4, 44 },                  // between positions: half way down, as the value says
        { 6.0, 6, 440 }, { 10.0, 4, 264 }, { 1.0e12, 4, 264 }, // past the last position: the last frame
        { -1.0, 6, 0 }, { -1.0e12, 4, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (StripFrames::switchTop (c.value, 88 * c.frames, c.frames), c.top) << c.value << " of " << c.frames;
}

TEST (LookStripFrames, NonNumbersAndEmptyStripsStayInside)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ (StripFrames::knobTop (nan, knobStripHeight, 128), 126 * 3);
    EXPECT_EQ (StripFrames::knobTop (inf, knobStripHeight, 128), 126 * 127);
    EXPECT_EQ (StripFrames::wheelTop (-inf, wheelStripHeight, 128), 0);
    EXPECT_EQ (StripFrames::switchTop (nan, 528, 6), 0);
    EXPECT_EQ (StripFrames::switchTop (inf, 528, 6), 440);

    EXPECT_EQ (StripFrames::frameHeight (0, 128), 0);
    EXPECT_EQ (StripFrames::frameHeight (100, 0), 0);
    EXPECT_EQ (StripFrames::knobTop (8192.0, 0, 128), 0);
    EXPECT_EQ (StripFrames::switchTop (3.0, 0, 4), 0);
}

TEST (LookStripFrames, PushButtonFramesByToggleAndPress)
{
    EXPECT_EQ (StripFrames::pushButtonFrame (false, false), 0);
    EXPECT_EQ (StripFrames::pushButtonFrame (false, true), 1);
    EXPECT_EQ (StripFrames::pushButtonFrame (true, false), 2);
    EXPECT_EQ (StripFrames::pushButtonFrame (true, true), 3);

    // A round key toggled on and held down shows rows 78 to 103 of its 26 x 104 strip.
    const int fh = StripFrames::frameHeight (104, 4);
    EXPECT_EQ (StripFrames::pushButtonFrame (true, true) * fh, 78);
    EXPECT_EQ (StripFrames::pushButtonFrame (true, true) * fh + fh - 1, 103);
}

TEST (LookStripFrames, ThumbSitsAtNineTenthsOfTheSliderPositionScaledToTheHeight)
{
    struct Case { float sliderPos; int height; juce::Rectangle<int> bounds; };
    const Case cases[] = {
        { 100.0f, 25, { 90, 0, 25, 25 } },   // natural size
        { 100.0f, 20, { 90, 0, 20, 20 } },   // 20 high: a 20 x 20 knob at the top edge
        { 55.5f, 50, { 49, 0, 50, 50 } },    // trunc (49.95)
        { 0.0f, 12, { 0, 0, 12, 12 } },
        { 33.0f, 30, { 29, 0, 30, 30 } },    // trunc (29.7), 25 x 1.2
    };
    for (const auto& c : cases)
        EXPECT_EQ (StripFrames::thumbBounds (c.sliderPos, c.height, 25, 25), c.bounds) << c.sliderPos << ", " << c.height;

    EXPECT_TRUE (StripFrames::thumbBounds (10.0f, 25, 25, 0).isEmpty());
}
} // namespace
