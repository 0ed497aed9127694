// The continuous knobs: 128-frame strips of a black knurled knob with a spun gunmetal cap, a gold
// pointer and an amber arc that follows the value. The editor shows frames 3 (value 0) to 124
// (value 16383), so those frames span the full sweep; the three frames at each end turn a little past it.

#include "SkinPainting.h"
#include "SkinRegistry.h"

namespace
{
using namespace skin;

constexpr int knobFrames = 128;
constexpr float sweep = juce::MathConstants<float>::pi * 280.0f / 180.0f;
constexpr float startAngle = -sweep * 0.5f;

// Maps a frame to radians clockwise from twelve o'clock. Frame 3 gives -140 degrees and frame 124
// gives +140, in 121 steps of about 2.3 degrees. The result is not clamped: frame 0 gives about
// -147 and frame 127 about +147.
float angleOfFrame (int frame)
{
    return startAngle + sweep * (float) (frame - 3) / 121.0f;
}

// Sizes in pixels of one frame. Skirt, cap and pointer are scaled from the body radius, while the
// arc has its own radius and width, so a larger body needs a larger arc to keep clear of it. The
// registrations fill the fields by position, so their order matters.
struct KnobGeometry
{
    juce::Point<float> centre;
    float body;       // radius of the knurled skirt
    float arc;        // radius of the value arc
    // The base width for every arc layer; the widest is the halo at 2.6 times this. For the big
    // knob that is 10.4, reaching inwards to radius 51.3, still outside the body at 46.
    float arcWidth;
};

void drawArc (juce::Graphics& g, const KnobGeometry& k, float angle)
{
    juce::Path track;
    track.addCentredArc (k.centre.x, k.centre.y, k.arc, k.arc, 0.0f, startAngle, -startAngle, true);
    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.strokePath (track, juce::PathStrokeType (k.arcWidth + 1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    // The pale copy sits 0.6 lower and the narrower dark stroke then covers its middle, so only a
    // thin light edge remains and the track looks cut into the panel.
    g.strokePath (track, juce::PathStrokeType (k.arcWidth + 1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::translation (0.0f, 0.6f));
    g.setColour (juce::Colour (0xff0b0a09));
    g.strokePath (track, juce::PathStrokeType (k.arcWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Keeps the lit arc on its track in the end frames, where the angle runs past the sweep
    // although the pointer still follows it.
    const float end = juce::jlimit (startAngle, -startAngle, angle);
    // Frames 0 to 3 all clamp to the start angle and show an unlit track; frame 4 is the first
    // with a lit part.
    if (end <= startAngle + 0.001f)
        return;

    juce::Path lit;
    lit.addCentredArc (k.centre.x, k.centre.y, k.arc, k.arc, 0.0f, startAngle, end, true);
    // Wide and faint first, then narrower and brighter, so each layer leaves the edges of the one
    // below visible as a glow.
    g.setColour (palette::amber.withAlpha (0.22f));
    g.strokePath (lit, juce::PathStrokeType (k.arcWidth * 2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (palette::amber);
    g.strokePath (lit, juce::PathStrokeType (k.arcWidth * 0.75f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (palette::gold.brighter (0.3f).withAlpha (0.7f));
    g.strokePath (lit, juce::PathStrokeType (k.arcWidth * 0.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawSkirt (juce::Graphics& g, const KnobGeometry& k, float angle)
{
    const auto c = k.centre;
    const float r = k.body;
    const auto disc = juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (c);

    juce::Path shape;
    shape.addEllipse (disc);
    drawShadow (g, shape, juce::Colours::black.withAlpha (0.8f), r * 0.22f, { 0.0f, r * 0.12f });

    juce::ColourGradient body (juce::Colour (0xff2e2d2c), c.x, c.y - r, juce::Colour (0xff0a0a0a), c.x, c.y + r, false);
    g.setGradientFill (body);
    g.fillEllipse (disc);

    // Knurls turn with the knob; their brightness follows the fixed light from the upper left.
    constexpr int ridges = 48;
    for (int i = 0; i < ridges; ++i)
    {
        // The knob's angle is part of each ridge's angle, so the pattern turns, while the
        // brightness below depends on where the ridge ends up. It peaks at -0.6 radians, about 34
        // degrees left of twelve o'clock.
        const float a = angle + juce::MathConstants<float>::twoPi * (float) i / (float) ridges;
        const float facing = 0.5f + 0.5f * std::cos (a + 0.6f);
        juce::Path ridge;
        ridge.startNewSubPath (pointOnCircle (c, r * 0.84f, a));
        ridge.lineTo (pointOnCircle (c, r * 0.995f, a));
        g.setColour (juce::Colours::white.withAlpha (0.05f + 0.16f * facing));
        g.strokePath (ridge, juce::PathStrokeType (r * 0.028f));
        // Turns the same path by half a ridge step, 3.75 degrees, so the dark groove falls midway
        // between two light ridges.
        ridge.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::twoPi / (float) ridges * 0.5f, c.x, c.y));
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.strokePath (ridge, juce::PathStrokeType (r * 0.032f));
    }

    juce::ColourGradient rim (juce::Colours::white.withAlpha (0.35f), c.x, c.y - r, juce::Colours::white.withAlpha (0.0f), c.x, c.y + r * 0.2f, false);
    g.setGradientFill (rim);
    g.drawEllipse (disc.reduced (0.4f), 0.8f);
}

// Takes no angle because the cap looks the same in every frame; only the knurls and the pointer
// show the rotation.
void drawCap (juce::Graphics& g, const KnobGeometry& k)
{
    const auto c = k.centre;
    const float r = k.body * 0.76f;
    const auto disc = juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (c);

    // Step between skirt and cap.
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // The dark step reaches at most about 0.836 of the body radius at the bottom, just inside the
    // knurls, which begin at 0.84.
    g.fillEllipse (disc.expanded (r * 0.06f).translated (0.0f, r * 0.04f));

    // Spun metal: the highlight runs across the cap in two opposite wedges that stay with the light.
    g.setColour (juce::Colour (0xff3c3c3f));
    g.fillEllipse (disc);
    constexpr int wedges = 720;
    for (int i = 0; i < wedges; ++i)
    {
        const float a0 = juce::MathConstants<float>::twoPi * (float) i / (float) wedges;
        // Each wedge spans half a degree plus a small overlap, which keeps antialiased edges from
        // showing as gaps between neighbours.
        const float a1 = a0 + juce::MathConstants<float>::twoPi / (float) wedges + 0.004f;
        // The absolute value makes two opposite highlights, at about -43 and 137 degrees, and the
        // sixth power narrows them: 45 degrees from a peak only an eighth of the sheen is left.
        const float sheen = std::pow (std::abs (std::cos (a0 + 0.75f)), 6.0f);
        juce::Path wedge;
        wedge.addPieSegment (disc, a0, a1, 0.0f);
        g.setColour (juce::Colour (0xff8d8d92).withAlpha (0.10f + 0.55f * sheen));
        g.fillPath (wedge);
    }

    juce::ColourGradient dome (juce::Colours::white.withAlpha (0.10f), c.x - r * 0.3f, c.y - r * 0.4f,
                               juce::Colours::black.withAlpha (0.30f), c.x + r * 0.3f, c.y + r, true);
    g.setGradientFill (dome);
    g.fillEllipse (disc);

    juce::ColourGradient bevel (juce::Colours::white.withAlpha (0.45f), c.x, c.y - r, juce::Colours::black.withAlpha (0.6f), c.x, c.y + r, false);
    g.setGradientFill (bevel);
    g.drawEllipse (disc.reduced (0.35f), 0.7f);
}

// Runs from 0.22 to 0.93 of the body radius, across the cap's edge at 0.76 and onto the skirt, so
// it must be drawn after both.
void drawPointer (juce::Graphics& g, const KnobGeometry& k, float angle)
{
    const auto c = k.centre;
    juce::Path line;
    line.startNewSubPath (pointOnCircle (c, k.body * 0.22f, angle));
    line.lineTo (pointOnCircle (c, k.body * 0.93f, angle));
    const float w = k.body * 0.085f;

    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.strokePath (line, juce::PathStrokeType (w + 1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (palette::goldDeep);
    g.strokePath (line, juce::PathStrokeType (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0xfff6dc8e));
    g.strokePath (line, juce::PathStrokeType (w * 0.45f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Image paintKnobStrip (int width, int frameHeight, KnobGeometry k)
{
    return makeStrip (width, frameHeight, knobFrames, [k] (juce::Graphics& g, int frame)
    {
        const float angle = angleOfFrame (frame);
        // Painted from back to front: the skirt's shadow may fall on the arc, the cap covers the
        // skirt's middle, and the pointer lies on top.
        drawArc (g, k, angle);
        drawSkirt (g, k, angle);
        drawCap (g, k);
        drawPointer (g, k, angle);
    }, 3);
}

const skin::Registration knobs {
    { "knob_big.png", [] { return paintKnobStrip (126, 126, { { 63.0f, 63.0f }, 46.0f, 56.5f, 4.0f }); } },
    { "knob_small_280.png", [] { return paintKnobStrip (72, 78, { { 36.0f, 37.0f }, 26.0f, 32.5f, 3.0f }); } },
};
} // namespace
