// The small arrows: the category selector's up and down arrows (amber, drawn faded until pressed),
// each triangle in the half of its picture that faces away from its twin, since the two buttons overlap.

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

const skin::Registration arrows {
    { "arrowupOn12px.png", [] { return paintArrow (16, 20, true, { 3.0f, 3.5f, 10.0f, 6.5f }, palette::gold); } },
    { "arrowdownOn12px.png", [] { return paintArrow (16, 20, false, { 3.0f, 10.0f, 10.0f, 6.5f }, palette::gold); } },
};
} // namespace
