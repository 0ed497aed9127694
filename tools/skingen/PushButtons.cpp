// The push keys: rectangular, round and square keys in four states (off, off pressed, on, on pressed).
// Off is a dark grey key standing out of the panel; pressed sinks it by a pixel with a tighter shadow;
// on lights its face amber-yellow behind a gold rim. The single pictures are frames of the same keys.

#include "SkinPainting.h"
#include "SkinRegistry.h"

namespace
{
using namespace skin;

enum Frame { off = 0, offPressed = 1, on = 2, onPressed = 3 };

void drawKey (juce::Graphics& g, juce::Rectangle<float> key, float corner, int frame)
{
    const bool pressed = frame == offPressed || frame == onPressed;
    const bool lit = frame == on || frame == onPressed;
    const auto face = key.translated (0.0f, pressed ? 1.0f : 0.0f);

    juce::Path body;
    body.addRoundedRectangle (face, corner);

    // Well in the panel around the key, then the key's own shadow.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRoundedRectangle (key.expanded (1.0f).withBottom (key.getBottom() + 1.5f), corner + 1.0f);
    if (lit)
        drawGlow (g, face.getCentre(), face.getWidth() * 0.72f, palette::amber.withAlpha (0.35f));
    drawShadow (g, body, juce::Colours::black.withAlpha (0.75f), pressed ? 1.0f : 2.0f, { 0.0f, pressed ? 0.5f : 1.5f });

    if (lit)
    {
        juce::ColourGradient glow (juce::Colour (0xfffff0b8), face.getCentreX(), face.getCentreY() - face.getHeight() * 0.15f,
                                   juce::Colour (0xffd99a22), face.getCentreX(), face.getBottom() + face.getHeight() * 0.3f, true);
        glow.addColour (0.45, juce::Colour (0xfff2c659));
        g.setGradientFill (glow);
        g.fillPath (body);
        if (pressed)
        {
            g.setColour (juce::Colours::black.withAlpha (0.12f));
            g.fillPath (body);
        }
        g.setColour (palette::goldDeep.darker (0.35f));
        g.strokePath (body, juce::PathStrokeType (1.4f));
        g.setColour (palette::gold);
        g.strokePath (body, juce::PathStrokeType (0.6f), juce::AffineTransform::translation (0.0f, 0.15f));
    }
    else
    {
        juce::ColourGradient grey (pressed ? juce::Colour (0xff3d3b39) : palette::keyTop, face.getX(), face.getY(),
                                   pressed ? juce::Colour (0xff222120) : palette::keyBottom, face.getX(), face.getBottom(), false);
        g.setGradientFill (grey);
        g.fillPath (body);
        g.setColour (juce::Colours::black.withAlpha (0.85f));
        g.strokePath (body, juce::PathStrokeType (0.8f));
    }

    // Top lip catches the light (less so when pressed in); the face's centre is slightly concave.
    juce::Path lip;
    lip.addRoundedRectangle (face.reduced (1.0f).withHeight (juce::jmin (3.0f, face.getHeight() * 0.25f)), juce::jmax (0.5f, corner - 1.0f));
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.45f : (pressed ? 0.08f : 0.16f)));
    g.fillPath (lip);
    juce::ColourGradient dish (juce::Colours::black.withAlpha (pressed ? 0.18f : 0.10f), face.getCentreX(), face.getY() + 2.0f,
                               juce::Colours::transparentBlack, face.getCentreX(), face.getCentreY(), false);
    g.setGradientFill (dish);
    g.fillRoundedRectangle (face.reduced (2.0f), juce::jmax (0.5f, corner - 1.0f));
}

juce::Image paintKeyStrip (int width, int frameHeight, juce::Rectangle<float> key, float corner)
{
    return makeStrip (width, frameHeight, 4, [=] (juce::Graphics& g, int frame) { drawKey (g, key, corner, frame); });
}

juce::Image rectangleStrip() { return paintKeyStrip (36, 24, { 3.0f, 2.5f, 30.0f, 17.5f }, 2.5f); }
juce::Image roundStrip() { return paintKeyStrip (26, 26, { 4.0f, 3.5f, 18.0f, 18.0f }, 9.0f); }

// The big square switch: a large key with an amber lamp window above its centre; the "on"
// picture is the key held down with the lamp lit.
juce::Image paintBigSquareSwitch (bool down)
{
    return renderSupersampled (62, 62, [=] (juce::Graphics& g)
    {
        const juce::Rectangle<float> key (7.0f, 6.0f, 48.0f, 48.0f);
        drawKey (g, key, 4.0f, down ? offPressed : off);
        const auto face = key.translated (0.0f, down ? 1.0f : 0.0f);
        const auto lamp = juce::Rectangle<float> (face.getX() + 12.0f, face.getY() + 9.0f, face.getWidth() - 24.0f, 7.0f);
        drawRecess (g, lamp.expanded (1.0f), 2.0f, juce::Colour (0xff0d0a07));
        if (down)
        {
            drawGlow (g, lamp.getCentre(), 20.0f, palette::amber.withAlpha (0.45f));
            juce::ColourGradient litLamp (juce::Colour (0xfffff0b8), lamp.getCentreX(), lamp.getCentreY(),
                                          juce::Colour (0xffd5a120), lamp.getX(), lamp.getY(), true);
            g.setGradientFill (litLamp);
            g.fillRoundedRectangle (lamp, 1.5f);
        }
        else
        {
            g.setColour (juce::Colour (0xff3a2a13));
            g.fillRoundedRectangle (lamp, 1.5f);
            g.setColour (juce::Colours::white.withAlpha (0.10f));
            g.fillRoundedRectangle (lamp.withHeight (2.0f).reduced (1.0f, 0.0f), 1.0f);
        }
    });
}

const skin::Registration pushButtons {
    { "pushbutton_rectangle.png", [] { return rectangleStrip(); } },
    { "pushbutton_round.png", [] { return roundStrip(); } },
    // Single pictures of the same keys for the image buttons that carry their own pictures.
    { "pushbutton_rectangle_off.png", [] { return frameOf (rectangleStrip(), off, 4); } },
    { "pushbutton_rectangle_on.png", [] { return frameOf (rectangleStrip(), onPressed, 4); } },
    { "pushbutton_rectangleOff.png", [] { return frameOf (rectangleStrip(), off, 4); } },
    { "pushbutton_rectangleOn.png", [] { return frameOf (rectangleStrip(), on, 4); } },
    { "pushbutton_roundOff.png", [] { return frameOf (roundStrip(), off, 4); } },
    { "pushbutton_squareOff.png", [] { return renderSupersampled (28, 26, [] (juce::Graphics& g) { drawKey (g, { 4.0f, 3.5f, 20.0f, 18.0f }, 2.5f, off); }); } },
    { "switchsquarebigOff.png", [] { return paintBigSquareSwitch (false); } },
    { "switchsquarebigOn.png", [] { return paintBigSquareSwitch (true); } },
};
} // namespace
