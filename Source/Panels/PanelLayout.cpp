#include "PanelLayout.h"

namespace PanelLayout
{
juce::Rectangle<int> Fractions::at (int width, int height) const
{
    // roundToInt rounds an exact half to the even integer, like the framework's proportions.
    const auto fw = (float) width, fh = (float) height;
    return { juce::roundToInt (x * fw), juce::roundToInt (y * fh), juce::roundToInt (w * fw), juce::roundToInt (h * fh) };
}

juce::Rectangle<float> Fractions::atFloat (float width, float height) const
{
    return { x * width, y * height, w * width, h * height };
}

const Control* Panel::find (const juce::String& name) const
{
    for (auto& c : controls)
        if (name == c.name)
            return &c;
    return nullptr;
}

std::vector<juce::Point<float>> ledCentres (Selector selector)
{
    struct Led { float x, y, w, h; };
    std::vector<Led> leds;

    auto row = [&] (std::initializer_list<float> xs, float y, float w, float h)
    {
        for (auto x : xs)
            leds.push_back ({ x, y, w, h });
    };

    switch (selector)
    {
        case Selector::arpRange:
            leds.push_back ({ 0.0f, 0.0f, 0.1203f, 0.4f });
            row ({ 0.2137f, 0.4359f, 0.6581f, 0.8803f }, 0.0f, 0.1197f, 0.4f);
            break;
        case Selector::arpBfMode:           row ({ 0.0132f, 0.8026f }, 0.2083f, 0.1842f, 0.5833f); break;
        case Selector::filterSlope:         row ({ 0.0f, 0.1864f, 0.6271f, 0.8136f }, 0.2083f, 0.1186f, 0.5833f); break;
        case Selector::glideOsc:            row ({ 0.0f, 0.65f }, 0.0f, 0.35f, 0.3784f); break;
        case Selector::glideType:           row ({ 0.0f, 0.3971f, 0.7941f }, 0.0f, 0.2059f, 0.3889f); break;
        case Selector::modPitchDest:
        case Selector::osc2KbCtrl:          row ({ 0.0f, 0.8108f }, 0.2083f, 0.1892f, 0.5833f); break;
        case Selector::extendedAttackCurve:
            leds.push_back ({ 0.075f, 0.0f, 0.35f, 0.2456f });
            leds.push_back ({ 0.075f, 0.2807f, 0.35f, 0.2456f });
            break;
        case Selector::modDest:
            for (auto x : { 0.0f, 0.7586f })
                for (auto y : { 0.0f, 0.375f, 0.75f })
                    leds.push_back ({ x, y, 0.2414f, 0.25f });
            break;
        case Selector::editorHighRange:
        case Selector::none:
            break;
    }

    std::vector<juce::Point<float>> centres;
    for (auto& l : leds)
        centres.push_back ({ l.x + l.w * 0.5f, l.y + l.h * 0.5f });
    return centres;
}

bool isRotarySwitch (const Control& c)
{
    return c.kind == Kind::knob && c.max > c.min && c.max - c.min <= 5;
}

static bool isBigKnob (const Control& c)
{
    return c.kind == Kind::knob && c.bounds.w > 0.07f;
}

// The knob pictures: small knobs centred at (36, 37) of 72 x 78 reaching 34.5 pixels, the big knob
// at the middle of 126 x 126 reaching 58.5, the rotary switches at (38, 49) of 76 x 88 reaching 36.
juce::Point<float> knobCentre (const Control& c, juce::Rectangle<float> b)
{
    if (isRotarySwitch (c))
        return { b.getCentreX(), b.getY() + b.getHeight() * 49.0f / 88.0f };
    if (isBigKnob (c))
        return b.getCentre();
    return { b.getCentreX(), b.getY() + b.getHeight() * 37.0f / 78.0f };
}

float knobReach (const Control& c, juce::Rectangle<float> b)
{
    if (isRotarySwitch (c))
        return b.getWidth() * 36.0f / 76.0f;
    if (isBigKnob (c))
        return b.getWidth() * 58.5f / 126.0f;
    return b.getWidth() * 34.5f / 72.0f;
}

juce::Rectangle<float> artArea (const Control& c, float width, float height)
{
    auto b = c.bounds.atFloat (width, height);
    if (c.kind != Kind::knob)
        return b;

    auto centre = knobCentre (c, b);
    auto reach = knobReach (c, b);
    if (isRotarySwitch (c))
        // A switch never points down: below its centre only its round base shows.
        return { centre.x - reach, centre.y - reach, reach * 2.0f, reach * 62.0f / 36.0f };

    // A continuous knob: its dial ticks stand just outside the arc, and the arc leaves the
    // bottom open, where only the knob's skirt reaches down.
    reach += scaleTickLength;
    return { centre.x - reach, centre.y - reach, reach * 2.0f, reach * (1.0f + (isBigKnob (c) ? 0.86f : 0.80f)) };
}

juce::StringArray legendLines (const Control& c)
{
    juce::StringArray lines;
    lines.addLines (c.legend);
    lines.removeEmptyStrings();
    return lines;
}

juce::Rectangle<float> legendArea (const Control& c, float width, float height, const juce::Font& font)
{
    auto lines = legendLines (c);
    if (lines.isEmpty() || c.place == Place::none)
        return {};

    float w = 0.0f;
    for (auto& l : lines)
        w = juce::jmax (w, font.getStringWidthFloat (l) + 2.0f);
    auto h = std::ceil (font.getHeight()) * (float) lines.size();

    auto b = c.bounds.atFloat (width, height);
    auto art = artArea (c, width, height);
    auto top = art.getY(), bottom = art.getBottom();

    // A rotary switch prints its positions round the top of its pointer; the legend stands above them.
    if (isRotarySwitch (c))
        top = b.getY() - 3.0f;
    else if (c.kind != Kind::knob)
        top -= 1.0f, bottom += 1.0f;

    switch (c.place)
    {
        case Place::above:       return { b.getCentreX() - w * 0.5f, top - h, w, h };
        case Place::below:       return { b.getCentreX() - w * 0.5f, bottom, w, h };
        case Place::left:        return { b.getX() - w - 2.0f, b.getCentreY() - h * 0.5f, w, h };
        case Place::right:       return { b.getRight() + 2.0f, b.getCentreY() - h * 0.5f, w, h };
        case Place::leftRotated: return { b.getX() - h - 3.0f, b.getCentreY() - w * 0.5f, h, w };
        case Place::none:        break;
    }
    return {};
}

float positionAngle (int position, int numPositions)
{
    // Rotary switches click in steps of 30 degrees, centred on 12 o'clock.
    return ((float) position - (float) (numPositions - 1) * 0.5f) * juce::MathConstants<float>::pi / 6.0f;
}

float knobAngle (float fraction)
{
    // Continuous knobs travel 280 degrees, the gap at the bottom.
    return juce::degreesToRadians (-140.0f + 280.0f * juce::jlimit (0.0f, 1.0f, fraction));
}
}
