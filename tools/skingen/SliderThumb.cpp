// The thumb of the setup page's linear sliders: a small round metal cap with a gold centre mark.

#include "SkinPainting.h"
#include "SkinRegistry.h"

namespace
{
using namespace skin;

juce::Image paintThumb()
{
    return renderSupersampled (25, 25, [] (juce::Graphics& g)
    {
        // The centre lies half a pixel above the canvas middle of 12.5, so the disc spans y 2.5 to
        // 21.5 and leaves 3.5 pixels below it for the shadow, which falls downwards.
        const juce::Point<float> c (12.5f, 12.0f);
        const auto disc = juce::Rectangle<float> (19.0f, 19.0f).withCentre (c);
        juce::Path shape;
        shape.addEllipse (disc);
        drawShadow (g, shape, juce::Colours::black.withAlpha (0.85f), 2.5f, { 0.0f, 1.5f });

        juce::ColourGradient metal (juce::Colour (0xffb9b6b0), c.x, disc.getY(), juce::Colour (0xff3e3c39), c.x, disc.getBottom(), false);
        metal.addColour (0.5, juce::Colour (0xff6f6c67));
        g.setGradientFill (metal);
        g.fillEllipse (disc);

        const auto top = disc.reduced (3.0f);
        // This gradient runs dark to light, the reverse of the rim's, so the inner face looks
        // hollowed under the same light from above.
        juce::ColourGradient face (juce::Colour (0xff56534f), c.x, top.getY(), juce::Colour (0xff8e8b85), c.x, top.getBottom(), false);
        g.setGradientFill (face);
        g.fillEllipse (top);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawEllipse (top, 0.5f);

        g.setColour (palette::goldDeep);
        g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (c));
        g.setColour (juce::Colour (0xfff6dc8e));
        // The highlight reaches at most 1.4 pixels from the centre (0.5 offset plus 0.9 radius),
        // so it stays inside the gold dot's radius of 2.
        g.fillEllipse (juce::Rectangle<float> (1.8f, 1.8f).withCentre (c.translated (-0.3f, -0.4f)));
    });
}

const skin::Registration thumb {
    { "slider_knob.png", [] { return paintThumb(); } },
};
} // namespace
