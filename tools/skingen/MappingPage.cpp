// The mapping page's pictures: its background (mapping_background.png, 1440 x 328), drawn from the
// page's layout (the CV MAPPING group with the captions under its controls, the MIDI CC MAPPING
// group round the viewport of controller rows), and the row picture every controller row shows
// (window.png, 250 x 29, opaque: a light field for the controller's number, a display window for
// the parameter it drives).

#include "PanelBackgrounds.h"
#include "SkinPainting.h"
#include "SkinRegistry.h"

#include "Panels/PanelMappingLayout.h"

namespace
{
using namespace skin;
using namespace MappingLayout;

constexpr float W = (float) designWidth, H = (float) designHeight;

juce::Font titleFont() { return legendBoldFont (11.0f).withExtraKerningFactor (0.14f); }

void drawCaptionUnder (juce::Graphics& g, const Placed& control)
{
    const auto r = control.bounds.atFloat (W, H);
    const auto f = PanelBackgrounds::legendFontForPanels();
    const auto lineHeight = std::ceil (f.getHeight());

    juce::StringArray lines;
    lines.addTokens (control.caption, "\n", "");
    for (int i = 0; i < lines.size(); ++i)
    {
        const auto w = f.getStringWidthFloat (lines[i]) + 2.0f;
        drawLegend (g, lines[i], { r.getCentreX() - w * 0.5f, r.getBottom() + 2.0f + lineHeight * (float) i, w, lineHeight },
                    f, palette::legend);
    }
}

void drawMappingPage (juce::Graphics& g)
{
    fillBrushedMetal (g, { 0.0f, 0.0f, W, H }, palette::panel, 0.02f, 4444, true);

    const auto rows = viewport.bounds.atFloat (W, H);
    PanelBackgrounds::drawSectionFrame (g, { 12.0f, 0.0f, rows.getX() - 18.0f, 302.0f }, "CV MAPPING", false, titleFont(), 7.0f);
    PanelBackgrounds::drawSectionFrame (g, { rows.getX() - 4.0f, 0.0f, W - rows.getX() - 10.0f, 302.0f }, "MIDI CC MAPPING", false,
                                        titleFont(), 7.0f);
    drawRecess (g, rows.expanded (2.0f, 1.0f), 4.0f, juce::Colour (0xff121110));

    for (auto& control : cvArea)
    {
        const auto r = control.bounds.atFloat (W, H);
        if (juce::String (control.name).endsWith ("_map"))
            drawRecess (g, r.expanded (1.5f, 1.0f), 2.5f, palette::glass);
        else
            drawRecess (g, r.expanded (2.0f), 3.0f, juce::Colour (0xff0d0c0b));
        drawCaptionUnder (g, control);
    }
}

juce::Image paintRow()
{
    return renderSupersampled (rowWidth, rowHeight, [] (juce::Graphics& g)
    {
        const juce::Rectangle<float> all (0.0f, 0.0f, (float) rowWidth, (float) rowHeight);
        g.fillAll (juce::Colour (0xff121110));

        // The bar: a dark rim round a cream number field and the display window beside it.
        const auto bar = all.reduced (1.0f);
        g.setColour (juce::Colour (0xff2e2b28));
        g.fillRoundedRectangle (bar, 4.0f);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawRoundedRectangle (bar, 4.0f, 1.0f);

        const juce::Rectangle<float> number (3.0f, 3.0f, 44.0f, (float) rowHeight - 6.0f);
        juce::ColourGradient cream (juce::Colour (0xffe9e1cf), 0.0f, number.getY(), juce::Colour (0xffb9ad95), 0.0f, number.getBottom(), false);
        g.setGradientFill (cream);
        g.fillRoundedRectangle (number, 2.5f);

        const juce::Rectangle<float> window (51.0f, 3.0f, (float) rowWidth - 55.0f, (float) rowHeight - 6.0f);
        drawRecess (g, window, 2.5f, palette::glass);
    });
}

const skin::Registration mappingPage {
    { "mapping_background.png", [] { return renderSupersampled (designWidth, designHeight, drawMappingPage, 2); } },
    { "window.png", [] { return paintRow(); } },
};
} // namespace
