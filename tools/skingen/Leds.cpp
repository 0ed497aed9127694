// The panel LEDs: a 14 x 14 amber lamp in a dark bezel, dark and lit (with its glow).

#include "SkinPainting.h"
#include "SkinRegistry.h"

namespace
{
using namespace skin;

// Both states share the bezel and the highlight's position, so only the light appears to change
// when one picture replaces the other.
juce::Image paintLed (bool lit)
{
    return renderSupersampled (14, 14, [=] (juce::Graphics& g)
    {
        const juce::Point<float> c (7.0f, 7.0f);
        const auto bezel = juce::Rectangle<float> (11.0f, 11.0f).withCentre (c);
        const auto lens = juce::Rectangle<float> (7.4f, 7.4f).withCentre (c);

        // Drawn before the bezel, which covers its middle, so the glow shows only outside the
        // ring, from radius 5.5 out to 7.
        if (lit)
            drawGlow (g, c, 7.0f, palette::amber.withAlpha (0.65f));

        // Dark at the top and lighter at the bottom, the reverse of a raised edge, so the lens
        // looks sunk in.
        juce::ColourGradient ring (juce::Colour (0xff050505), c.x, bezel.getY(), juce::Colour (0xff4a4846), c.x, bezel.getBottom(), false);
        g.setGradientFill (ring);
        g.fillEllipse (bezel);

        if (lit)
        {
            juce::ColourGradient hot (juce::Colour (0xfffff7d6), c.x, c.y, juce::Colour (0xffc47c12), lens.getRight(), c.y, true);
            hot.addColour (0.45, juce::Colour (0xffffc94a));
            g.setGradientFill (hot);
            g.fillEllipse (lens);
            // This second glow comes after the lens and is wider than it (radius 5.5 against 3.7),
            // so light spills onto the bezel.
            drawGlow (g, c, 5.5f, juce::Colour (0xffffe7a0).withAlpha (0.35f));
        }
        else
        {
            juce::ColourGradient dark (juce::Colour (0xff4a3516), c.x, lens.getY(), juce::Colour (0xff160f07), c.x, lens.getBottom(), false);
            g.setGradientFill (dark);
            g.fillEllipse (lens);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.drawEllipse (lens, 0.4f);
        }

        // Specular highlight of the lens.
        g.setColour (juce::Colours::white.withAlpha (lit ? 0.75f : 0.35f));
        g.fillEllipse (juce::Rectangle<float> (2.6f, 1.6f).withCentre (c.translated (-1.3f, -1.9f)));
    });
}

const skin::Registration leds {
    { "ledOff.png", [] { return paintLed (false); } },
    { "ledOn.png", [] { return paintLed (true); } },
};
} // namespace
