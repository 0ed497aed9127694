// The rotary switches: a black chickenhead knob with a gold line along its beak, one frame per
// position, 30 degrees apart and centred on twelve o'clock (six positions: -75 to +75 degrees,
// four positions: -45 to +45 degrees). The panel prints the position legends around them.

#include "SkinPainting.h"
#include "SkinRegistry.h"

namespace
{
using namespace skin;

juce::Path chickenheadOutline (juce::Point<float> c, float base, float tip, float spread)
{
    // One closed outline: the round skirt from the beak's right root round the bottom to its left
    // root, then the beak's flanks up to the rounded tip.
    juce::Path shape;
    const auto right = pointOnCircle (c, base, spread);
    shape.startNewSubPath (right);
    shape.addCentredArc (c.x, c.y, base, base, 0.0f, spread, juce::MathConstants<float>::twoPi - spread);
    const auto left = pointOnCircle (c, base, -spread);
    shape.quadraticTo (left.x + 2.0f, c.y - tip * 0.62f, c.x - 4.5f, c.y - tip + 2.5f);
    shape.quadraticTo (c.x, c.y - tip - 1.5f, c.x + 4.5f, c.y - tip + 2.5f);
    shape.quadraticTo (right.x - 2.0f, c.y - tip * 0.62f, right.x, right.y);
    shape.closeSubPath();
    return shape;
}

void drawChickenhead (juce::Graphics& g, juce::Point<float> c, float angle)
{
    const float base = 23.0f, tip = 36.0f;
    const auto rotate = juce::AffineTransform::rotation (angle, c.x, c.y);

    auto shape = chickenheadOutline (c, base, tip, 0.62f);
    shape.applyTransform (rotate);
    drawShadow (g, shape, juce::Colours::black.withAlpha (0.85f), 5.0f, { 0.0f, 3.5f });

    juce::ColourGradient body (juce::Colour (0xff4a4744), c.x, c.y - tip, juce::Colour (0xff0b0b0b), c.x, c.y + base, false);
    body.addColour (0.45, juce::Colour (0xff24221f));
    g.setGradientFill (body);
    g.fillPath (shape);

    // The top of the knob: a smaller copy of the outline, lit from above, with a soft edge.
    auto top = chickenheadOutline (c, base * 0.78f, tip - 3.0f, 0.55f);
    top.applyTransform (rotate);
    juce::ColourGradient face (juce::Colour (0xff3b3936), c.x, c.y - tip, juce::Colour (0xff151413), c.x, c.y + base * 0.8f, false);
    g.setGradientFill (face);
    g.fillPath (top);
    juce::ColourGradient faceRim (juce::Colours::white.withAlpha (0.22f), c.x, c.y - tip, juce::Colours::white.withAlpha (0.03f), c.x, c.y + base, false);
    g.setGradientFill (faceRim);
    g.strokePath (top, juce::PathStrokeType (0.6f));

    juce::ColourGradient rim (juce::Colours::white.withAlpha (0.32f), c.x, c.y - tip, juce::Colours::white.withAlpha (0.0f), c.x, c.y + 4.0f, false);
    g.setGradientFill (rim);
    g.strokePath (shape, juce::PathStrokeType (0.8f));

    juce::Path line;
    line.startNewSubPath (c.x, c.y - 3.0f);
    line.lineTo (c.x, c.y - tip + 5.5f);
    line.applyTransform (rotate);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (line, juce::PathStrokeType (4.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (palette::goldDeep);
    g.strokePath (line, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0xfff6dc8e));
    g.strokePath (line, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Image paintChickenheads (int positions)
{
    const float step = juce::MathConstants<float>::pi / 6.0f;
    return makeStrip (76, 88, positions, [=] (juce::Graphics& g, int frame)
    {
        const float angle = ((float) frame - (float) (positions - 1) * 0.5f) * step;
        drawChickenhead (g, { 38.0f, 49.0f }, angle);
    });
}

const skin::Registration chickenheads {
    { "chickenhead_x6.png", [] { return paintChickenheads (6); } },
    { "chickenhead_x4.png", [] { return paintChickenheads (4); } },
};
} // namespace
