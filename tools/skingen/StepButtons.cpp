// The sequencer step flags: a lit amber square with a short white legend, shown only while the flag
// is on (the button draws nothing when off).

#include "SkinPainting.h"
#include "SkinRegistry.h"

namespace
{
using namespace skin;

juce::Image paintStepButton (const juce::String& legend)
{
    return renderSupersampled (36, 30, [=] (juce::Graphics& g)
    {
        // Centred on the canvas at (18, 15), the square leaves 3 pixels at the sides and 2.5 above
        // and below for the glow, which is drawn first so that the square covers its middle.
        const juce::Rectangle<float> square (3.0f, 2.5f, 30.0f, 25.0f);
        drawGlow (g, square.getCentre(), 19.0f, palette::amber.withAlpha (0.35f));

        juce::ColourGradient lit (juce::Colour (0xffefc25a), square.getCentreX(), square.getY(),
                                  juce::Colour (0xffa8700f), square.getCentreX(), square.getBottom(), false);
        g.setGradientFill (lit);
        g.fillRoundedRectangle (square, 3.0f);
        g.setColour (palette::gold);
        // Insetting by half the 0.8 stroke width puts the outline's outer edge on the square's own
        // edge.
        g.drawRoundedRectangle (square.reduced (0.4f), 3.0f, 0.8f);
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.fillRoundedRectangle (square.reduced (1.5f).withHeight (3.0f), 1.5f);

        // Two-letter legends such as "SK" get the smaller 13 point size to fit the 30 pixel
        // square, while "T" and "R" get 15.
        const auto font = legendBoldFont (legend.length() > 1 ? 13.0f : 15.0f);
        drawLegend (g, legend, square.translated (0.0f, 0.5f), font, juce::Colours::white);
    });
}

const skin::Registration stepButtons {
    { "sequencerTieButtonOn.png", [] { return paintStepButton ("T"); } },
    { "sequencerRestButtonOn.png", [] { return paintStepButton ("R"); } },
    { "sequencerSkipButtonOn.png", [] { return paintStepButton ("SK"); } },
    { "sequencerRatchetButtonOn.png", [] { return paintStepButton ("RT"); } },
};
} // namespace
