#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// The shared visual language of the skin: palette, fonts and the drawing helpers that every image
// family uses, so that knobs, keys, LEDs, frames and panel backgrounds look like one instrument.
namespace skin
{
namespace palette
{
    const juce::Colour amber { 0xffc89632 };      // accents, arcs, combo-box text (200, 150, 50)
    const juce::Colour gold { 0xffe1b251 };       // pointers, lit legends
    const juce::Colour goldDeep { 0xffd5a120 };   // rims and outlines
    const juce::Colour displayBrown { 0xff362314 }; // value boxes
    const juce::Colour glass { 0xff120d08 };      // recessed display windows
    const juce::Colour panel { 0xff1c1b1a };      // the panel's face
    const juce::Colour panelLight { 0xff2b2927 };
    const juce::Colour panelDark { 0xff111010 };
    const juce::Colour legend { 0xffd6cdbb };     // printed legends
    const juce::Colour legendDim { 0xff8f887c };
    const juce::Colour keyTop { 0xff4d4b48 };
    const juce::Colour keyBottom { 0xff2a2927 };
} // namespace palette

/** Angle convention of every rotary picture: radians, 0 at twelve o'clock, clockwise positive. */
juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angle);

/** Draws one picture of w x h pixels at `factor` times the size and averages it down, so fine detail
    (knurls, ribs, hairlines) is properly anti-aliased. The callback draws in picture pixels. */
juce::Image renderSupersampled (int width, int height, const std::function<void (juce::Graphics&)>& draw, int factor = 4);

/** A vertical strip of `frames` pictures, each width x frameHeight, frame i drawn by draw (g, i). */
juce::Image makeStrip (int width, int frameHeight, int frames,
                       const std::function<void (juce::Graphics&, int)>& draw, int factor = 4);

/** Stacks single pictures of equal size into one vertical strip. */
juce::Image stackFrames (const juce::Array<juce::Image>& frames);

/** The crop of one frame out of a vertical strip. */
juce::Image frameOf (const juce::Image& strip, int frame, int frames);

/** Fonts of the skin: the display font and the sans-serif of the embedded resources; the bold weight of
    the legends when the system has it (falls back to the embedded sans-serif). */
juce::Font displayFont (float height);
juce::Font legendFont (float height);
juce::Font legendBoldFont (float height);

/** A soft shadow under a shape, blurred over `radius` picture pixels and moved by `offset`. */
void drawShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float radius, juce::Point<float> offset);

/** A round glow: `colour` at the centre fading to nothing at `radius`. */
void drawGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour);

/** Fills an area with a finely brushed dark metal (deterministic for a given seed). */
void fillBrushedMetal (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, float strength,
                       juce::uint32 seed, bool horizontalGrain = true);

/** A recessed window (display glass) with its bevel: dark edge above, light edge below. */
void drawRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill);

/** A raised plate with a fine highlight above and a shadow below. */
void drawPlate (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill);

/** A printed legend, centred in its area, with a faint dark relief below it. */
void drawLegend (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                 juce::Colour colour, juce::Justification justification = juce::Justification::centred);

/** A slotted screw head, the small hardware detail of the frames. */
void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);
} // namespace skin
