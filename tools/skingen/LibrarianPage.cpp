// The librarian page: its 1440 x 750 background and the small pictures of its buttons and lists.
// The page places its controls over this picture: the keys IMPORT BANK, EXPORT BANK, NEW FOLDER,
// SHARE PRESETS at x 52, 144, 236, 328, GET, SEND, AUTO SEND at x 980, 1070, 1160 (36 x 24, y 41),
// the search field at (664, 42, 184, 19) with its clear button at (847, 44, 24, 18), the column
// headings at y 102 to 123 with the sort arrows at (416, 109) and (585, 109), and the three lists
// at y 122, 602 high: the folders at x 12 (338 wide), the presets at x 358 (561), the slots at
// x 940 (480).

#include "SkinPainting.h"
#include "SkinRegistry.h"

namespace
{
using namespace skin;

const juce::Colour plate { 0xff1f1e1c }, well { 0xff121110 }, headingBand { 0xff191817 };

juce::Font captionFont() { return legendFont (10.5f).withExtraKerningFactor (0.12f); }
juce::Font headingFont() { return legendFont (9.0f).withExtraKerningFactor (0.1f); }
juce::Font titleFont() { return legendBoldFont (12.5f).withExtraKerningFactor (0.14f); }

/** A framed section with its title in the top edge, amber rules either side. */
void drawSection (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& title)
{
    drawPlate (g, r, 6.0f, plate);
    g.setColour (juce::Colour (0xff3d3a36));
    g.drawRoundedRectangle (r, 6.0f, 1.0f);

    const auto f = titleFont();
    const auto tw = f.getStringWidthFloat (title) + 14.0f;
    const auto titleArea = juce::Rectangle<float> (tw, 15.0f).withCentre ({ r.getCentreX(), r.getY() + 11.0f });
    drawLegend (g, title, titleArea, f, palette::gold);

    g.setColour (palette::goldDeep.withAlpha (0.5f));
    const auto y = titleArea.getCentreY() - 0.5f;
    g.fillRect (juce::Rectangle<float> (r.getX() + 8.0f, y, titleArea.getX() - r.getX() - 8.0f, 1.0f));
    g.fillRect (juce::Rectangle<float> (titleArea.getRight(), y, r.getRight() - 8.0f - titleArea.getRight(), 1.0f));
}

/** The caption under a 36 x 24 key whose left edge is at x, on one line or two ("IMPORT|BANK"). */
void drawKeyCaption (juce::Graphics& g, float x, const juce::String& caption)
{
    juce::StringArray lines;
    lines.addTokens (caption, "|", "");
    for (int i = 0; i < lines.size(); ++i)
        drawLegend (g, lines[i], { x + 18.0f - 45.0f, 68.0f + 11.0f * (float) i, 90.0f, 12.0f }, captionFont(), palette::legend);
}

void drawHeading (juce::Graphics& g, const juce::String& text, float x, float y)
{
    drawLegend (g, text, { x, y, 200.0f, 14.0f }, headingFont(), palette::legendDim, juce::Justification::centredLeft);
}

/** A heading that ends just before the sort arrow at arrowX. */
void drawHeadingBeforeArrow (juce::Graphics& g, const juce::String& text, float arrowX, float y)
{
    drawLegend (g, text, { arrowX - 204.0f, y, 200.0f, 14.0f }, headingFont(), palette::legendDim, juce::Justification::centredRight);
}

/** The recessed list window with a heading band above it. */
void drawList (juce::Graphics& g, juce::Rectangle<float> list)
{
    drawRecess (g, list.expanded (2.0f), 3.0f, well);
}

void drawLibrarianBackground (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff141312));
    fillBrushedMetal (g, { 0.0f, 0.0f, 1440.0f, 750.0f }, juce::Colour (0xff1b1a19), 0.02f, 5150, true);

    drawSection (g, { 4.0f, 4.0f, 924.0f, 740.0f }, "PRESET LIBRARY");
    drawSection (g, { 933.0f, 4.0f, 502.0f, 740.0f }, "HARDWARE PRESETS");

    // Key row of the library.
    drawPlate (g, { 26.0f, 31.0f, 364.0f, 62.0f }, 4.0f, juce::Colour (0xff1b1a19));
    for (auto [x, caption] : { std::pair { 52.0f, "IMPORT|BANK" }, { 144.0f, "EXPORT|BANK" }, { 236.0f, "NEW|FOLDER" }, { 328.0f, "SHARE|PRESETS" } })
        drawKeyCaption (g, x, caption);

    // The search window, its clear button inside at the right.
    drawPlate (g, { 648.0f, 31.0f, 237.0f, 62.0f }, 4.0f, juce::Colour (0xff1b1a19));
    drawRecess (g, { 660.0f, 39.0f, 213.0f, 25.0f }, 3.0f, palette::glass);
    drawLegend (g, "SEARCH PRESETS", { 660.0f, 68.0f, 213.0f, 12.0f }, captionFont(), palette::legend);

    // Key row of the bank.
    drawPlate (g, { 954.0f, 31.0f, 268.0f, 62.0f }, 4.0f, juce::Colour (0xff1b1a19));
    for (auto [x, caption] : { std::pair { 980.0f, "GET" }, { 1070.0f, "SEND" }, { 1160.0f, "AUTO|SEND" } })
        drawKeyCaption (g, x, caption);

    // Column headings over the three lists.
    g.setColour (headingBand);
    g.fillRect (juce::Rectangle<float> (12.0f, 100.0f, 907.0f, 20.0f));
    g.fillRect (juce::Rectangle<float> (940.0f, 100.0f, 480.0f, 20.0f));
    g.setColour (palette::goldDeep.withAlpha (0.35f));
    g.fillRect (juce::Rectangle<float> (12.0f, 119.0f, 907.0f, 1.0f));
    g.fillRect (juce::Rectangle<float> (940.0f, 119.0f, 480.0f, 1.0f));
    g.setColour (juce::Colour (0xff3d3a36));
    g.fillRect (juce::Rectangle<float> (354.0f, 102.0f, 1.0f, 16.0f));
    g.fillRect (juce::Rectangle<float> (537.0f, 102.0f, 1.0f, 16.0f));
    g.fillRect (juce::Rectangle<float> (1009.0f, 102.0f, 1.0f, 16.0f));

    drawHeading (g, "PRESET FOLDERS", 20.0f, 103.0f);
    drawHeadingBeforeArrow (g, "CATEGORY", 416.0f, 103.0f);
    drawHeadingBeforeArrow (g, "PRESETS", 585.0f, 103.0f);
    drawHeading (g, "NUMBER", 948.0f, 103.0f);
    drawHeading (g, "PRESETS", 1017.0f, 103.0f);

    drawList (g, { 12.0f, 122.0f, 338.0f, 602.0f });
    drawList (g, { 358.0f, 122.0f, 561.0f, 602.0f });
    drawList (g, { 940.0f, 122.0f, 480.0f, 602.0f });

    drawScrew (g, { 14.0f, 734.0f }, 3.2f, 0.5f);
    drawScrew (g, { 918.0f, 734.0f }, 3.2f, -0.3f);
    drawScrew (g, { 943.0f, 734.0f }, 3.2f, 0.2f);
    drawScrew (g, { 1425.0f, 734.0f }, 3.2f, -0.6f);
}

//============================================================================== small pictures
juce::Image paintCross (int width, int height, float size, float thickness, juce::Colour colour)
{
    return renderSupersampled (width, height, [=] (juce::Graphics& g)
    {
        const auto c = juce::Point<float> ((float) width * 0.5f, (float) height * 0.5f);
        const auto h = size * 0.5f;
        juce::Path cross;
        cross.addLineSegment ({ c.x - h, c.y - h, c.x + h, c.y + h }, thickness);
        cross.addLineSegment ({ c.x - h, c.y + h, c.x + h, c.y - h }, thickness);
        g.setColour (colour);
        g.fillPath (cross);
    });
}

juce::Image paintSortArrow (bool up, juce::Colour colour)
{
    return renderSupersampled (10, 8, [=] (juce::Graphics& g)
    {
        juce::Path triangle;
        if (up)
            triangle.addTriangle (5.0f, 1.0f, 9.0f, 7.0f, 1.0f, 7.0f);
        else
            triangle.addTriangle (1.0f, 1.0f, 9.0f, 1.0f, 5.0f, 7.0f);
        g.setColour (colour);
        g.fillPath (triangle.createPathWithRoundedCorners (0.6f));
    });
}

/** One of the three 12 x 10 pieces of a scroll-bar thumb: 0 the top cap, 1 the body, 2 the bottom cap. */
juce::Image paintThumbPiece (int piece)
{
    return renderSupersampled (12, 10, [=] (juce::Graphics& g)
    {
        const juce::Colour fill (0xff77726a);
        juce::Rectangle<float> area (2.0f, 0.0f, 8.0f, 10.0f);
        juce::Path shape;
        if (piece == 1)
            shape.addRectangle (area);
        else
            shape.addRoundedRectangle (area.getX(), piece == 0 ? 1.0f : -4.0f, area.getWidth(), 13.0f, 4.0f);
        juce::ColourGradient shade (fill.brighter (0.25f), 2.0f, 0.0f, fill.darker (0.3f), 10.0f, 0.0f, false);
        g.reduceClipRegion (juce::Rectangle<int> (0, 0, 12, 10));
        g.setGradientFill (shade);
        g.fillPath (shape);
    });
}

const skin::Registration librarianPage {
    { "library_background.png", [] { return renderSupersampled (1440, 750, [] (juce::Graphics& g) { drawLibrarianBackground (g); }, 2); } },
    { "x.png", [] { return paintCross (11, 11, 6.0f, 1.4f, palette::legend); } },
    { "xLarge.png", [] { return paintCross (24, 18, 8.0f, 1.6f, palette::legend); } },
    { "arrowdownOff.png", [] { return paintSortArrow (false, palette::amber); } },
    { "arrowupOff.png", [] { return paintSortArrow (true, palette::amber); } },
    { "arrowupOff2.png", [] { return paintSortArrow (true, palette::amber); } },
    { "slidertop.png", [] { return paintThumbPiece (0); } },
    { "sliderbody.png", [] { return paintThumbPiece (1); } },
    { "sliderbottom.png", [] { return paintThumbPiece (2); } },
};
} // namespace
