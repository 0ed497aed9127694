// The frame of the editor window: side rails, and the bottom rail with the fold handle near its
// middle (x 651 to 778 at the design width), drawn open (unfolded) and closed (folded).

#include "SkinPainting.h"
#include "SkinRegistry.h"

namespace
{
using namespace skin;

// Both rail painters start here: brushed metal over the whole area, then a translucent bevel
// across the rail's thin side. Hairlines, screws and the handle have to be drawn afterwards, or
// the bevel would tint them.
void drawRail (juce::Graphics& g, juce::Rectangle<float> area, bool vertical, juce::uint32 seed)
{
    fillBrushedMetal (g, area, juce::Colour (0xff2c2b29), 0.03f, seed, ! vertical);
    // Only the coordinate across the rail differs between the gradient's two ends, so the shade
    // stays constant along its length: light at the left or top edge, dark at the right or bottom.
    juce::ColourGradient bevel = vertical
        ? juce::ColourGradient (juce::Colours::white.withAlpha (0.14f), area.getX(), 0.0f, juce::Colours::black.withAlpha (0.45f), area.getRight(), 0.0f, false)
        : juce::ColourGradient (juce::Colours::white.withAlpha (0.14f), 0.0f, area.getY(), juce::Colours::black.withAlpha (0.45f), 0.0f, area.getBottom(), false);
    g.setGradientFill (bevel);
    g.fillRect (area);
}

// The flag mirrors the edge lines, because the panel lies to the right of the left rail and to the
// left of the right one. The height 852 is repeated in the picture, the area and each line, so
// these must change together.
juce::Image paintSideRail (int width, bool left)
{
    return renderSupersampled (width, 852, [=] (juce::Graphics& g)
    {
        const juce::Rectangle<float> area (0.0f, 0.0f, (float) width, 852.0f);
        drawRail (g, area, true, left ? 11u : 12u);
        // Hairline towards the panel and the dark outer edge.
        g.setColour (juce::Colours::black);
        g.fillRect (left ? area.getRight() - 1.0f : area.getX(), 0.0f, 1.0f, 852.0f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.fillRect (left ? area.getX() : area.getRight() - 1.0f, 0.0f, 1.0f, 852.0f);
        g.setColour (palette::goldDeep.withAlpha (0.35f));
        // Measured from the panel edge, since the rails differ in width: at width 8 the left rail
        // has gold at x 6 to 6.6 and black at 7 to 8; the right rail has black at 0 to 1 and gold
        // at 1 to 1.6.
        g.fillRect (left ? area.getRight() - 2.0f : area.getX() + 1.0f, 0.0f, 0.6f, 852.0f);
    }, 2);
}

juce::Image paintBottomRail (bool folded)
{
    return renderSupersampled (1440, 23, [=] (juce::Graphics& g)
    {
        const juce::Rectangle<float> area (0.0f, 0.0f, 1440.0f, 23.0f);
        drawRail (g, area, false, folded ? 21u : 22u);
        g.setColour (juce::Colours::black);
        g.fillRect (0.0f, 0.0f, 1440.0f, 1.0f);
        g.setColour (palette::goldDeep.withAlpha (0.4f));
        g.fillRect (0.0f, 1.0f, 1440.0f, 0.6f);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.fillRect (0.0f, 22.0f, 1440.0f, 1.0f);

        drawScrew (g, { 22.0f, 12.0f }, 3.2f, 0.3f);
        drawScrew (g, { 1418.0f, 12.0f }, 3.2f, -0.8f);

        // The fold handle: a tab with grip lines and a chevron that points the way a click moves the panel.
        const juce::Rectangle<float> handle (655.0f, 4.0f, 130.0f, 16.0f);
        drawRecess (g, handle, 3.0f, juce::Colour (0xff141312));
        for (int i = 0; i < 6; ++i)
        {
            // Three grips are counted inwards from each end of the handle: x 665, 669, 673 on the
            // left, then 775, 771, 767 on the right.
            const float x = i < 3 ? handle.getX() + 10.0f + (float) i * 4.0f : handle.getRight() - 10.0f - (float) (i - 3) * 4.0f;
            g.setColour (juce::Colours::black.withAlpha (0.8f));
            g.fillRect (x, handle.getY() + 4.0f, 1.0f, 8.0f);
            g.setColour (juce::Colours::white.withAlpha (0.14f));
            g.fillRect (x + 1.0f, handle.getY() + 4.0f, 1.0f, 8.0f);
        }

        const auto c = handle.getCentre();
        juce::Path chevron;
        // The centre is (720, 12). Folded, the tip is at y 15 below arms at 9.5; open, the tip is
        // at 9.5 above arms at 15.
        if (folded)
        {
            chevron.startNewSubPath (c.x - 7.0f, c.y - 2.5f);
            chevron.lineTo (c.x, c.y + 3.0f);
            chevron.lineTo (c.x + 7.0f, c.y - 2.5f);
        }
        else
        {
            chevron.startNewSubPath (c.x - 7.0f, c.y + 3.0f);
            chevron.lineTo (c.x, c.y - 2.5f);
            chevron.lineTo (c.x + 7.0f, c.y + 3.0f);
        }
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        // The wider dark stroke, shifted down 0.7, has to come before the amber one so that it
        // shows only as an edge and shadow.
        g.strokePath (chevron, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), juce::AffineTransform::translation (0.0f, 0.7f));
        g.setColour (palette::amber);
        g.strokePath (chevron, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        drawLegend (g, folded ? "SHOW" : "HIDE", { c.x + 14.0f, handle.getY(), 40.0f, handle.getHeight() }, legendFont (8.0f).withExtraKerningFactor (0.15f),
                    palette::legendDim, juce::Justification::centredLeft);
    }, 2);
}

const skin::Registration frames {
    { "move_frameLeft.png", [] { return paintSideRail (8, true); } },
    { "move_frameRight.png", [] { return paintSideRail (10, false); } },
    { "move_frameBottom.png", [] { return paintBottomRail (false); } },
    { "move_frameBottomClosed.png", [] { return paintBottomRail (true); } },
};
} // namespace
