// The setup page's picture (setup_background.png, 1440 x 328), drawn from the page's own layout
// table: the four groups with their titles, a display window under every combo box and field, a
// well under every key, the groove the two sliders' knobs travel in, every control's caption and
// the marks beside an LED switch's LEDs. The switches and sliders are built here as the page
// builds them, so marks and grooves land where their LEDs and knobs really are.

#include "PanelBackgrounds.h"
#include "SkinPainting.h"
#include "SkinRegistry.h"

#include "CustomComponents/LedSelectorSwitch.h"
#include "Look/LinearSliderLooks.h"
#include "Panels/PanelSetupLayout.h"

namespace
{
using namespace skin;
using namespace SetupLayout;

const juce::Colour markColour { 0xffa39b8c };
constexpr float W = (float) designWidth, H = (float) designHeight;

juce::Font captionFont() { return PanelBackgrounds::legendFontForPanels(); }
juce::Font markFont() { return PanelBackgrounds::markFontForPanels(); }
juce::Font subtitleFont() { return legendBoldFont (10.0f).withExtraKerningFactor (0.06f); }
juce::Font titleFont() { return legendBoldFont (11.0f).withExtraKerningFactor (0.14f); }

juce::StringArray split (const char* text, const char* separator)
{
    juce::StringArray parts;
    parts.addTokens (text, separator, "");
    return parts;
}

/** A text's area beside a rectangle: above or below it centred, or to its left or right. */
juce::Rectangle<float> besideArea (juce::Rectangle<float> r, Place place, const juce::String& text, const juce::Font& f, float gap)
{
    const auto w = f.getStringWidthFloat (text) + 2.0f, h = std::ceil (f.getHeight());
    switch (place)
    {
        case Place::above:  return { r.getCentreX() - w * 0.5f, r.getY() - gap - h, w, h };
        case Place::below:  return { r.getCentreX() - w * 0.5f, r.getBottom() + gap, w, h };
        case Place::left:   return { r.getX() - gap - w, r.getCentreY() - h * 0.5f, w, h };
        case Place::right:  return { r.getRight() + gap, r.getCentreY() - h * 0.5f, w, h };
        case Place::around:
        case Place::none:   break;
    }
    return {};
}

// Lines above a control stack upwards, lines below it downwards; `around` puts the first line
// above and the second below.
void drawCaption (juce::Graphics& g, const Control& c, juce::Rectangle<float> r)
{
    const auto f = captionFont();
    const auto lines = split (c.caption, "\n");
    if (lines.isEmpty() || c.place == Place::none)
        return;

    const auto lineHeight = std::ceil (f.getHeight());
    auto print = [&] (const juce::String& line, Place place, int distance)
    {
        auto area = besideArea (r, place, line, f, 2.0f);
        area.translate (0.0f, place == Place::above ? -lineHeight * (float) distance : lineHeight * (float) distance);
        drawLegend (g, line, area, f, palette::legend);
    };

    if (c.place == Place::around)
    {
        print (lines[0], Place::above, 0);
        if (lines.size() > 1)
            print (lines[1], Place::below, 0);
        return;
    }
    for (int i = 0; i < lines.size(); ++i)
        print (lines[i], c.place, c.place == Place::above ? lines.size() - 1 - i : i);
}

// The switch is built as the page builds it; each value's mark stands beside the one LED that value lights.
void drawLedMarks (juce::Graphics& g, const Control& c, juce::Rectangle<float> r)
{
    auto made = createLedSwitch (c.led, c.name);
    auto* led = dynamic_cast<LedSelectorSwitch*> (made.get());
    if (led == nullptr)
        return;

    led->setRange (c.min, c.max, 1.0);
    led->setSize ((int) r.getWidth(), (int) r.getHeight());
    const auto marks = split (c.marks, "|");
    const auto f = markFont();

    for (int value = c.min; value <= c.max && value < marks.size(); ++value)
    {
        led->setValue (value, juce::dontSendNotification);
        led->valueChanged (led->getValueObject());

        int lit = -1, count = 0;
        for (int i = 0; i < led->getNumLeds(); ++i)
            if (led->isLedLit (i))
                lit = i, ++count;
        if (count != 1)
            continue;

        auto ledArea = led->getLed (lit)->getBounds().toFloat().translated (r.getX(), r.getY());
        drawLegend (g, marks[value], besideArea (ledArea, c.marksPlace, marks[value], f, 1.0f), f, markColour);
    }

    // A well under the switch's key.
    for (int i = 0; i < led->getNumPushButtons(); ++i)
        drawRecess (g, led->getPushButton (i)->getBounds().toFloat().translated (r.getX(), r.getY()).reduced (1.0f, 2.0f).expanded (1.5f),
                    3.0f, juce::Colour (0xff0d0c0b));
}

// The groove spans what the knob picture covers at the ends of the range; the scale's ends are
// printed on the caption's line.
void drawSliderTrack (juce::Graphics& g, const Control& c, juce::Rectangle<float> r)
{
    SetupSliderThumbLookAndFeel look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&look);
    slider.setRange (c.min, c.max, 1.0);
    slider.setSkewFactor (c.skew);
    slider.setSize ((int) r.getWidth(), (int) r.getHeight());

    const auto knob = r.getHeight();
    const auto from = r.getX() + std::trunc (0.9f * slider.getPositionOfValue (c.min)) + knob * 0.5f;
    const auto to = r.getX() + std::trunc (0.9f * slider.getPositionOfValue (c.max)) + knob * 0.5f;
    slider.setLookAndFeel (nullptr);

    drawRecess (g, { from - 3.0f, r.getCentreY() - 2.5f, to - from + 6.0f, 5.0f }, 2.5f, juce::Colour (0xff070606));
    g.setColour (palette::legendDim);
    for (int i = 0; i <= 10; ++i)
    {
        const auto x = from + (to - from) * (float) i / 10.0f;
        const auto length = i % 5 == 0 ? 3.5f : 2.0f;
        g.drawLine (x, r.getBottom() - length, x, r.getBottom(), 1.0f);
    }

    const auto f = markFont();
    const auto line = besideArea (r, Place::above, c.caption, captionFont(), 2.0f);
    drawLegend (g, "0%", { from - 10.0f, line.getY(), 20.0f, line.getHeight() }, f, markColour);
    drawLegend (g, "100%", { to - 14.0f, line.getY(), 28.0f, line.getHeight() }, f, markColour);
}

void drawControl (juce::Graphics& g, const Control& c)
{
    const auto r = c.bounds.atFloat (W, H);

    switch (c.kind)
    {
        case Kind::comboBox:
        case Kind::varianceField:
        case Kind::numberField:
            drawRecess (g, r.expanded (1.5f, 1.0f), 2.5f, palette::glass);
            break;
        case Kind::toggle:
        case Kind::pushButton:
            drawRecess (g, r.expanded (2.0f), 3.0f, juce::Colour (0xff0d0c0b));
            break;
        case Kind::ledSwitch:
            drawLedMarks (g, c, r);
            break;
        case Kind::linearSlider:
            drawSliderTrack (g, c, r);
            break;
        case Kind::stepButton:
        case Kind::label:
            break;
    }
    drawCaption (g, c, r);
}

void drawSetupPage (juce::Graphics& g)
{
    fillBrushedMetal (g, { 0.0f, 0.0f, W, H }, palette::panel, 0.02f, 4343, true);

    for (auto& group : groups())
    {
        if (group.isBox)
        {
            auto box = group.frame.atFloat (W, H);
            drawRecess (g, box, 5.0f, juce::Colour (0xff1a1917));
            drawLegend (g, group.title, box.withHeight (14.0f).translated (0.0f, 3.0f), subtitleFont(), palette::gold);
        }
        else
        {
            PanelBackgrounds::drawSectionFrame (g, group.frame.atFloat (W, H), group.title, false, titleFont(), 7.0f);
        }
    }

    for (auto& legend : legends())
        drawLegend (g, legend.text, legend.area.atFloat (W, H), subtitleFont(), palette::gold);

    // The advanced settings exist only in the plug-ins, which draw their caption themselves.
    for (auto& c : controls())
        if (c.member != Member::advancedSettings)
            drawControl (g, c);
}

// The caption of the advanced settings' button, which the plug-ins draw beside it: right-aligned
// in a transparent picture of the size the page gives it at the design size.
juce::Image paintAdvancedCaption()
{
    const auto area = advancedCaptionArea().at (designWidth, designHeight);
    return renderSupersampled (area.getWidth(), area.getHeight(), [=] (juce::Graphics& g)
    {
        drawLegend (g, find (Member::advancedSettings)->caption, area.withZeroOrigin().toFloat(), captionFont(), palette::legend,
                    juce::Justification::centredRight);
    });
}

const skin::Registration setupPage {
    { "setup_background.png", [] { return renderSupersampled (designWidth, designHeight, drawSetupPage, 2); } },
    { "setup_advanced_caption.png", [] { return paintAdvancedCaption(); } },
};
} // namespace
