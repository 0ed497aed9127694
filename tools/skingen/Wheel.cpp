// The modulation wheel: a ribbed black cylinder in a recessed slot, 128 frames from the bottom of its
// travel (frame 0) to the top (frame 127). The ribs and the gold marker roll with the wheel.

#include "SkinPainting.h"
#include "SkinRegistry.h"

namespace
{
using namespace skin;

constexpr int wheelFrames = 128;

void drawWheel (juce::Graphics& g, int frame)
{
    const juce::Rectangle<float> slot (0.5f, 0.5f, 31.0f, 164.0f);
    const juce::Rectangle<float> face (5.0f, 6.0f, 22.0f, 153.0f);
    const float cy = face.getCentreY();
    const float radius = face.getHeight() * 0.5f / std::sin (1.22f); // about 70 degrees of the cylinder show
    const float roll = juce::jmap ((float) frame, 0.0f, (float) (wheelFrames - 1), -0.87f, 0.87f);

    // The slot in the panel.
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRoundedRectangle (slot.translated (0.0f, 0.6f), 4.0f);
    g.setColour (juce::Colour (0xff050505));
    g.fillRoundedRectangle (slot, 4.0f);
    juce::ColourGradient slotShade (juce::Colours::black, slot.getX(), slot.getY(), juce::Colour (0xff1a1918), slot.getX(), slot.getBottom(), false);
    g.setGradientFill (slotShade);
    g.fillRoundedRectangle (slot.reduced (1.5f), 3.0f);

    // The cylinder, shaded row by row: lit from above, falling off towards the ends of the slot.
    for (float y = face.getY(); y < face.getBottom(); y += 0.25f)
    {
        const float s = juce::jlimit (-1.0f, 1.0f, (y + 0.125f - cy) / radius);
        const float normal = std::asin (s);                 // surface angle at this row, 0 facing us
        const float light = std::cos (normal + 0.35f);       // light from slightly above
        const float level = juce::jlimit (0.0f, 1.0f, 0.10f + 0.32f * std::pow (juce::jmax (0.0f, light), 3.0f));
        g.setColour (juce::Colour::fromFloatRGBA (level, level * 0.97f, level * 0.94f, 1.0f));
        g.fillRect (face.getX(), y, face.getWidth(), 0.25f);
    }

    // Ribs every 7 degrees of the cylinder, foreshortened towards the ends.
    constexpr float ribStep = 0.122f;
    for (int i = -40; i <= 40; ++i)
    {
        const float a = roll + (float) i * ribStep;
        if (std::abs (a) >= 1.2f)
            continue;
        const float y = cy - radius * std::sin (a);
        const float thickness = 1.3f * std::cos (a);
        const float fade = std::cos (a);
        g.setColour (juce::Colours::black.withAlpha (0.75f * fade));
        g.fillRect (face.getX() + 1.0f, y - thickness * 0.5f, face.getWidth() - 2.0f, thickness);
        g.setColour (juce::Colours::white.withAlpha (0.16f * fade * fade));
        g.fillRect (face.getX() + 1.0f, y + thickness * 0.5f, face.getWidth() - 2.0f, thickness * 0.45f);
    }

    // The marker: a gold band across the wheel at its centre position.
    if (std::abs (roll) < 1.2f)
    {
        const float y = cy - radius * std::sin (roll);
        const float h = 3.2f * std::cos (roll);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.fillRect (face.getX(), y - h * 0.5f - 0.8f, face.getWidth(), h + 1.6f);
        g.setColour (palette::goldDeep);
        g.fillRect (face.getX() + 0.5f, y - h * 0.5f, face.getWidth() - 1.0f, h);
        g.setColour (juce::Colour (0xfff6dc8e).withAlpha (0.8f));
        g.fillRect (face.getX() + 0.5f, y - h * 0.25f, face.getWidth() - 1.0f, h * 0.3f);
    }

    // Side shading of the wheel and the lips of the slot over its ends.
    juce::ColourGradient sides (juce::Colours::black.withAlpha (0.55f), face.getX(), cy, juce::Colours::black.withAlpha (0.0f), face.getX() + 6.0f, cy, false);
    g.setGradientFill (sides);
    g.fillRect (face);
    juce::ColourGradient sides2 (juce::Colours::black.withAlpha (0.55f), face.getRight(), cy, juce::Colours::black.withAlpha (0.0f), face.getRight() - 6.0f, cy, false);
    g.setGradientFill (sides2);
    g.fillRect (face);

    juce::ColourGradient ends (juce::Colours::black.withAlpha (0.9f), 0.0f, face.getY(), juce::Colours::transparentBlack, 0.0f, face.getY() + 22.0f, false);
    g.setGradientFill (ends);
    g.fillRect (face.withHeight (22.0f));
    juce::ColourGradient ends2 (juce::Colours::black.withAlpha (0.9f), 0.0f, face.getBottom(), juce::Colours::transparentBlack, 0.0f, face.getBottom() - 22.0f, false);
    g.setGradientFill (ends2);
    g.fillRect (face.withTrimmedTop (face.getHeight() - 22.0f));

    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.drawRoundedRectangle (slot.reduced (0.5f), 4.0f, 0.6f);
}

const skin::Registration wheel {
    { "wheel.png", [] { return makeStrip (32, 165, wheelFrames, [] (juce::Graphics& g, int frame) { drawWheel (g, frame); }, 2); } },
};
} // namespace
