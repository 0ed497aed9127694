#pragma once

#include <juce_graphics/juce_graphics.h>

// Which part of an image strip a look draws for a control's value or state. A strip is one vertical
// column of equally tall frames; fh = strip height / frame count (integer division). Every rule
// returns the top row of the source rectangle and keeps it inside the strip, so no value, however
// far outside its range (or not a number), makes a look read outside its picture.
namespace StripFrames
{
/** Frame height of a strip, 0 for an empty strip or a bad count. */
int frameHeight (int stripHeight, int frames) noexcept;

/** Continuous knobs over 0..16383: frame 3 + trunc (v / 16384 x 122), so 0 -> 3, 8192 -> 64, 16383 -> 124. */
int knobTop (double value, int stripHeight, int frames) noexcept;

/** The wheel over 0..16383: frame round (v / 16383 x 128), half away from zero, the last frame for 128. */
int wheelTop (double value, int stripHeight, int frames) noexcept;

/** Rotary switches: row trunc (v x fh), so integer positions show whole frames; kept inside the strip. */
int switchTop (double value, int stripHeight, int frames) noexcept;

/** Push buttons: 0 off, 1 off and pressed, 2 on, 3 on and pressed. */
int pushButtonFrame (bool on, bool pressed) noexcept;

/** Where the slider thumb picture goes: left edge trunc (0.9 x sliderPos), top 0, scaled by
    control height / picture height in both directions. */
juce::Rectangle<int> thumbBounds (float sliderPos, int controlHeight, int imageWidth, int imageHeight) noexcept;
} // namespace StripFrames

namespace StripFrames
{
/** Draws the frame that starts at row `top` of the strip into (0, 0, width, height), at full opacity,
    without filling the alpha channel. Nothing for an invalid strip or an empty frame. */
void drawFrame (juce::Graphics& g, const juce::Image& strip, int top, int frameHeight, int width, int height);
} // namespace StripFrames
