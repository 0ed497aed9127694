// The value bubble beside a knob: a dark value box with a gold outline and a thin gold leader line
// that leaves it towards the lower left, ending in a dot where the bubble meets the control; and the
// same picture mirrored for bubbles on the left of their control. The editor shows the picture
// scaled by 0.625 x 0.75 and clipped, so the box spans about x 66..162, y 4..31 of it and the
// visible part ends at x 66 on the left.

#include "SkinPainting.h"
#include "SkinRegistry.h"

namespace
{
using namespace skin;

void drawBubble (juce::Graphics& g)
{
    const juce::Rectangle<float> box (67.0f, 5.0f, 94.0f, 25.0f);
    juce::Path boxShape;
    boxShape.addRoundedRectangle (box, 3.0f);
    drawShadow (g, boxShape, juce::Colours::black.withAlpha (0.7f), 3.0f, { 0.0f, 1.5f });
    g.setColour (palette::displayBrown);
    g.fillPath (boxShape);
    g.setColour (palette::goldDeep);
    g.strokePath (boxShape, juce::PathStrokeType (1.2f));

    juce::Path leader;
    leader.startNewSubPath (box.getX() + 14.0f, box.getBottom());
    leader.lineTo (box.getX() + 3.0f, 45.0f);
    leader.lineTo (8.0f, 45.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (leader, juce::PathStrokeType (2.4f), juce::AffineTransform::translation (0.0f, 0.8f));
    g.setColour (palette::goldDeep);
    g.strokePath (leader, juce::PathStrokeType (1.4f));
    g.setColour (palette::gold);
    g.fillEllipse (juce::Rectangle<float> (3.6f, 3.6f).withCentre ({ box.getX() + 3.0f, 45.0f }));
    g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre ({ 8.0f, 45.0f }));
}

juce::Image paintBubble (bool mirrored)
{
    return renderSupersampled (168, 48, [=] (juce::Graphics& g)
    {
        if (mirrored)
            g.addTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (168.0f, 0.0f));
        drawBubble (g);
    });
}

const skin::Registration bubble {
    { "hoverhint.png", [] { return paintBubble (false); } },
    { "hoverhintMirror.png", [] { return paintBubble (true); } },
};
} // namespace
