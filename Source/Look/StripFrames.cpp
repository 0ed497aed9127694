/*
 * Converts control values into source rows and draws the chosen part of a strip. The functions
 * keep no state: the three row rules compute in double and finish in clampedTop, and drawFrame
 * takes the resulting row together with the height from frameHeight.
 */
#include "Look/StripFrames.h"

#include <cmath>

namespace StripFrames
{
int frameHeight (int stripHeight, int frames) noexcept
{
    // Rounds down, so 100 rows in 3 frames give 33 with one row left over. The row rules return 0
    // when this is 0.
    return (frames > 0 && stripHeight > 0) ? stripHeight / frames : 0;
}

// y = fh x n, limited to 0 .. H - fh; done in double so that huge values cannot overflow an int.
static int clampedTop (double rows, int stripHeight, int fh) noexcept
{
    // Positive infinity ends up at the last frame, negative infinity and NaN at row 0.
    if (! std::isfinite (rows))
        rows = rows > 0 ? (double) stripHeight : 0.0;
    return (int) juce::jlimit (0.0, (double) juce::jmax (0, stripHeight - fh), rows);
}

int knobTop (double value, int stripHeight, int frames) noexcept
{
    const int fh = frameHeight (stripHeight, frames);
    if (fh == 0)
        return 0;
    // Done before the formula, so NaN shows the same frame as value 0, which is frame 3 and not
    // row 0.
    if (std::isnan (value))
        value = 0.0;
    // Dividing by 16384 keeps the top value just short of 122: 16383 gives 121.99, cut to 121.
    const double n = 3.0 + std::trunc (value / 16384.0 * 122.0);
    return clampedTop ((double) fh * n, stripHeight, fh);
}

int wheelTop (double value, int stripHeight, int frames) noexcept
{
    const int fh = frameHeight (stripHeight, frames);
    if (fh == 0)
        return 0;
    if (std::isnan (value))
        value = 0.0;
    // Frame 0 covers only values 0 to 63, because 64 already gives just over 0.5 and rounds up.
    const double n = std::round (value / 16383.0 * 128.0); // std::round rounds halves away from zero
    return clampedTop ((double) fh * n, stripHeight, fh);
}

int switchTop (double value, int stripHeight, int frames) noexcept
{
    const int fh = frameHeight (stripHeight, frames);
    if (fh == 0)
        return 0;
    if (std::isnan (value))
        value = 0.0;
    // With six frames of 50 rows, value 2 gives row 100, and value 9 would give 450 but is held at
    // 250.
    return clampedTop (std::trunc (value * (double) fh), stripHeight, fh);
}

int pushButtonFrame (bool on, bool pressed) noexcept
{
    return (on ? 2 : 0) + (pressed ? 1 : 0);
}

juce::Rectangle<int> thumbBounds (float sliderPos, int controlHeight, int imageWidth, int imageHeight) noexcept
{
    if (imageHeight <= 0)
        return {};
    const float scale = (float) controlHeight / (float) imageHeight;
    const double left = std::trunc (0.9 * (double) sliderPos);
    // Limited before the cast because converting an out-of-range double to int is undefined; a
    // position that is not finite goes to 0.
    const int x = std::isfinite (left) ? (int) juce::jlimit (-1.0e6, 1.0e6, left) : 0;
    return { x, 0, (int) ((float) imageWidth * scale), (int) ((float) imageHeight * scale) };
}
} // namespace StripFrames

namespace StripFrames
{
void drawFrame (juce::Graphics& g, const juce::Image& strip, int top, int fh, int width, int height)
{
    if (! strip.isValid() || fh <= 0 || width <= 0 || height <= 0)
        return;
    g.drawImage (strip, 0, 0, width, height, 0, top, strip.getWidth(), fh, false);
}
} // namespace StripFrames
