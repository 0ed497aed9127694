// The MIDI activity emblem of the top bar: a round bezel holding a five-pin socket face; the lit
// picture lights the pins and the ring amber.

#include "SkinPainting.h"
#include "SkinRegistry.h"

namespace
{
using namespace skin;

// Both states come from this one routine, so the two pictures share their geometry and differ only
// in colours, glows and one extra ring stroke. It paints from back to front: outer glow, shadow,
// bezel, face, ring, pins, notch and rim. The order matters, since the opaque bezel and face would
// cover anything drawn before them.
juce::Image paintEmblem (bool lit)
{
    return renderSupersampled (60, 60, [=] (juce::Graphics& g)
    {
        const juce::Point<float> c (30.0f, 30.0f);
        // Centred on (30, 30), the bezel spans 5 to 55, which leaves 5 pixels on each side for the
        // shadow and the lit glow.
        const auto outer = juce::Rectangle<float> (50.0f, 50.0f).withCentre (c);
        const auto face = outer.reduced (5.0f);

        if (lit)
            drawGlow (g, c, 30.0f, palette::amber.withAlpha (0.55f));

        juce::Path bezelShape;
        bezelShape.addEllipse (outer);
        drawShadow (g, bezelShape, juce::Colours::black.withAlpha (0.8f), 3.0f, { 0.0f, 1.5f });

        juce::ColourGradient bezel (juce::Colour (0xffa7a39c), c.x, outer.getY(), juce::Colour (0xff2a2927), c.x, outer.getBottom(), false);
        bezel.addColour (0.5, juce::Colour (0xff5d5a56));
        g.setGradientFill (bezel);
        g.fillEllipse (outer);

        juce::ColourGradient well (juce::Colour (0xff050505), c.x, face.getY(), juce::Colour (0xff24211e), c.x, face.getBottom(), false);
        g.setGradientFill (well);
        g.fillEllipse (face);

        // Lit ring just inside the bezel.
        const auto ringArea = face.reduced (2.5f);
        g.setColour (lit ? palette::gold : juce::Colour (0xff3a2b15));
        g.drawEllipse (ringArea, 1.4f);
        if (lit)
        {
            g.setColour (juce::Colour (0xfffff0c0).withAlpha (0.8f));
            g.drawEllipse (ringArea, 0.5f);
        }

        // Five pins on the upper arc, with the key notch below.
        for (int i = 0; i < 5; ++i)
        {
            // The angles are -90, -45, 0, 45 and 90 degrees; zero points up, so the pins fill the
            // upper half circle.
            const float a = juce::degreesToRadians (-90.0f + 45.0f * (float) i);
            const auto p = pointOnCircle (c.translated (0.0f, 2.0f), 10.5f, a);
            const auto pin = juce::Rectangle<float> (4.6f, 4.6f).withCentre (p);
            // The black disc is 0.8 wider all round than the pin drawn over it, which leaves a
            // dark rim.
            g.setColour (juce::Colours::black);
            g.fillEllipse (pin.expanded (0.8f));
            if (lit)
            {
                drawGlow (g, p, 5.0f, palette::amber.withAlpha (0.8f));
                g.setColour (juce::Colour (0xffffe28a));
            }
            else
            {
                g.setColour (juce::Colour (0xff4d3818));
            }
            g.fillEllipse (pin);
        }
        const auto notch = juce::Rectangle<float> (5.0f, 3.5f).withCentre ({ c.x, face.getBottom() - 6.0f });
        g.setColour (lit ? palette::goldDeep : juce::Colour (0xff3a2b15));
        g.fillRoundedRectangle (notch, 1.0f);

        // Inset by 0.4, the 0.6 wide line stays within the bezel's edge.
        g.setColour (juce::Colours::white.withAlpha (lit ? 0.35f : 0.18f));
        g.drawEllipse (outer.reduced (0.4f), 0.6f);
    });
}

const skin::Registration emblem {
    { "zorvLogoMidiMonitorOff.png", [] { return paintEmblem (false); } },
    { "zorvLogoMidiMonitorOn.png", [] { return paintEmblem (true); } },
};
} // namespace
