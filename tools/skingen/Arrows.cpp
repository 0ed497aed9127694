// The small arrows: the category selector's up and down arrows (amber, drawn faded until pressed),
// each triangle in the half of its picture that faces away from its twin, since the two buttons overlap;
// and the preset selector's arrows, whose "off" pictures are light shapes that the selector tints
// yellow, and whose "on" pictures are the lit amber arrow it shows while pressed.

#include "SkinPainting.h"
#include "SkinRegistry.h"

namespace
{
using namespace skin;

juce::Image paintArrow (int width, int height, bool up, juce::Rectangle<float> area, juce::Colour colour)
{
    return renderSupersampled (width, height, [=] (juce::Graphics& g)
    {
        juce::Path triangle;
        if (up)
            triangle.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getBottom());
        else
            triangle.addTriangle (area.getX(), area.getY(), area.getRight(), area.getY(), area.getCentreX(), area.getBottom());
        triangle = triangle.createPathWithRoundedCorners (0.8f);

        drawShadow (g, triangle, juce::Colours::black.withAlpha (0.7f), 1.0f, { 0.0f, 0.8f });
        juce::ColourGradient fill (colour.brighter (0.35f), area.getCentreX(), area.getY(), colour.darker (0.2f), area.getCentreX(), area.getBottom(), false);
        g.setGradientFill (fill);
        g.fillPath (triangle);
    });
}

juce::Image paintLitArrow (bool up)
{
    const juce::Rectangle<float> area { 3.5f, 3.5f, 9.0f, 7.0f };
    auto arrow = paintArrow (16, 14, up, area, palette::gold.brighter (0.2f));
    juce::Image lit (juce::Image::ARGB, 16, 14, true);
    {
        juce::Graphics g (lit);
        drawGlow (g, area.getCentre(), 7.0f, palette::gold.withAlpha (0.45f));
        g.drawImageAt (arrow, 0, 0);
    }
    return lit;
}

const skin::Registration arrows {
    { "arrow_upOff.png", [] { return paintArrow (16, 14, true, { 3.5f, 3.5f, 9.0f, 7.0f }, juce::Colour (0xffd8d2c4)); } },
    { "arrow_downOff.png", [] { return paintArrow (16, 14, false, { 3.5f, 3.5f, 9.0f, 7.0f }, juce::Colour (0xffd8d2c4)); } },
    { "arrow_upOn.png", [] { return paintLitArrow (true); } },
    { "arrow_downOn.png", [] { return paintLitArrow (false); } },
    { "arrowupOn12px.png", [] { return paintArrow (16, 20, true, { 3.0f, 3.5f, 10.0f, 6.5f }, palette::gold); } },
    { "arrowdownOn12px.png", [] { return paintArrow (16, 20, false, { 3.0f, 10.0f, 10.0f, 6.5f }, palette::gold); } },
};
} // namespace
