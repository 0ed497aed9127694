// The pictures of the two synth panels, drawn from the panels' own layout tables: the framed
// sections with their titles, and beside every control its legend, the scale or the positions it
// turns through, and the well, groove or slot it sits in. The panels place their controls from the
// same tables, so a legend always stands where its control is.

#include "PanelBackgrounds.h"
#include "SkinPainting.h"
#include "SkinRegistry.h"
#include "TopBar.h"

using namespace PanelLayout;

namespace
{
using namespace skin;

const juce::Colour frameLine { 0xff3d3a36 };
const juce::Colour markColour { 0xffa39b8c };

juce::Font markFont() { return PanelBackgrounds::markFontForPanels(); }

// Splits the table's marks at each bar, so "A|B|C" gives three marks. Their order is what ties
// them to the control: index 0 belongs to a switch's first position or a selector's first LED.
std::vector<juce::String> marksOf (const Control& c)
{
    std::vector<juce::String> marks;
    if (juce::String (c.marks).isEmpty())
        return marks;
    juce::StringArray parts;
    parts.addTokens (c.marks, "|", "");
    for (auto& p : parts)
        marks.push_back (p);
    return marks;
}

//==============================================================================
void drawSection (juce::Graphics& g, const Section& s, float width, float height)
{
    PanelBackgrounds::drawSectionFrame (g, s.frame.atFloat (width, height), s.title, s.titleAtLeft);
}

//==============================================================================
void drawControlLegend (juce::Graphics& g, const Control& c, float width, float height)
{
    auto lines = legendLines (c);
    // The same font goes to legendArea and to drawLegend, so the area and the text set in it
    // agree.
    auto f = PanelBackgrounds::legendFontForPanels();
    auto area = legendArea (c, width, height, f);
    if (lines.isEmpty() || area.isEmpty())
        return;

    // A rotated legend shows its first line only. The box is built with width and height swapped
    // round the same centre, then turned a quarter turn counter-clockwise: an area 12 wide and 60
    // high is drawn as 60 by 12 and lands exactly on the area. The saved state takes the rotation
    // back on return.
    if (c.place == Place::leftRotated)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, area.getCentreX(), area.getCentreY()));
        drawLegend (g, lines[0], juce::Rectangle<float> (area.getHeight(), area.getWidth()).withCentre (area.getCentre()), f, palette::legend);
        return;
    }

    // Lines share the area equally: two lines in a height of 24 get 12 each, at offsets 0 and 12.
    // The early return above keeps the line count from being zero here.
    auto lineHeight = area.getHeight() / (float) lines.size();
    for (int i = 0; i < lines.size(); ++i)
        drawLegend (g, lines[i], area.withHeight (lineHeight).translated (0.0f, lineHeight * (float) i), f, palette::legend);
}

// The dial printed round a continuous knob: a tick at every tenth of the travel, longer at the
// ends and in the middle, just outside the knob's value arc.
void drawKnobScale (juce::Graphics& g, const Control& c, juce::Rectangle<float> b)
{
    auto centre = knobCentre (c, b);
    auto reach = knobReach (c, b);

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // The shaded disc goes down before the ticks, which start half a pixel outside its radius; it
    // sits one pixel low.
    g.fillEllipse (juce::Rectangle<float> (reach * 2.0f, reach * 2.0f).withCentre (centre.translated (0.0f, 1.0f)));

    for (int i = 0; i <= 10; ++i)
    {
        auto a = knobAngle ((float) i / 10.0f);
        auto major = i == 0 || i == 5 || i == 10;
        g.setColour (major ? markColour : palette::legendDim.withAlpha (0.8f));
        g.drawLine ({ pointOnCircle (centre, reach + 0.5f, a), pointOnCircle (centre, reach + (major ? scaleTickLength : 2.2f), a) },
                    major ? 1.3f : 0.9f);
    }
}

// A rotary switch: a tick and the position's mark at each position its pointer stops at.
void drawSwitchPositions (juce::Graphics& g, const Control& c, juce::Rectangle<float> b)
{
    auto marks = marksOf (c);
    // Both ends of the range count as positions, so min 0 and max 3 give four stops.
    auto n = c.max - c.min + 1;
    auto centre = knobCentre (c, b);
    auto reach = knobReach (c, b);
    auto f = markFont();

    for (int k = 0; k < n; ++k)
    {
        auto a = positionAngle (k, n);
        g.setColour (markColour);
        g.drawLine ({ pointOnCircle (centre, reach - 2.0f, a), pointOnCircle (centre, reach + 1.5f, a) }, 1.3f);

        // Positions beyond the last mark keep their tick without a text, and surplus marks are
        // ignored.
        if (k < (int) marks.size())
        {
            const auto& text = marks[(size_t) k];
            auto hw = f.getStringWidthFloat (text) * 0.5f + 0.5f, hh = f.getHeight() * 0.5f;
            // How far the text box reaches from its centre along the radius. With hw 10.5 and hh 5
            // it is 5 at the top of the dial and 10.5 at the side, so wide and narrow marks alike
            // clear the tick instead of running into it.
            auto support = std::abs (std::sin (a)) * hw + std::abs (std::cos (a)) * hh;
            auto p = pointOnCircle (centre, reach + 2.5f + support, a);
            drawLegend (g, text, juce::Rectangle<float> (hw * 2.0f + 2.0f, f.getHeight()).withCentre (p), f, markColour);
        }
    }
}

// The marks of an LED selector: beside, above or below its LEDs, wherever its neighbours leave room.
void drawLedMarks (juce::Graphics& g, const Control& c, juce::Rectangle<float> r)
{
    auto marks = marksOf (c);
    auto centres = ledCentres (c.selector);
    auto f = markFont();
    auto h = f.getHeight();

    // Stops at the shorter of the two lists, so neither is read past its end.
    for (size_t i = 0; i < centres.size() && i < marks.size(); ++i)
    {
        // LED centres are fractions of the control's bounds: 0.5 in a control at x 100 and 40 wide
        // gives 120.
        auto p = juce::Point<float> (r.getX() + centres[i].x * r.getWidth(), r.getY() + centres[i].y * r.getHeight());
        auto area = juce::Rectangle<float> (f.getStringWidthFloat (marks[i]) + 2.0f, h);

        // For the first two selectors withCentre sets the height level with the LED and withX then
        // replaces the horizontal place: glideOsc puts its first mark left of the control and
        // later ones right, extendedAttackCurve starts at 45 percent of the width. The other
        // branches keep the LED's x and leave one pixel between the text box and the control,
        // below for arpBfMode and above otherwise.
        if (c.selector == Selector::glideOsc)
            area = area.withCentre (p).withX (i == 0 ? r.getX() - area.getWidth() - 1.0f : r.getRight() + 1.0f);
        else if (c.selector == Selector::extendedAttackCurve)
            area = area.withCentre (p).withX (r.getX() + r.getWidth() * 0.45f);
        else if (c.selector == Selector::arpBfMode)
            area = area.withCentre ({ p.x, r.getBottom() + h * 0.5f + 1.0f });
        else
            area = area.withCentre ({ p.x, r.getY() - h * 0.5f - 1.0f });
        drawLegend (g, marks[i], area, f, markColour);
    }
}

void drawSliderGroove (juce::Graphics& g, juce::Rectangle<float> r)
{
    auto groove = juce::Rectangle<float> (r.getX() + 2.0f, r.getCentreY() - 2.5f, r.getWidth() - 4.0f, 5.0f);
    drawRecess (g, groove, 2.5f, juce::Colour (0xff070606));

    g.setColour (palette::legendDim);
    for (int i = 0; i <= 4; ++i)
    {
        // Five ticks at the quarters of the groove, held 3 pixels in from its ends: a groove at x
        // 0 and 106 wide gets them at 3, 28, 53, 78 and 103. The middle one is longer, and all end
        // on the control's bottom edge.
        auto x = groove.getX() + 3.0f + (groove.getWidth() - 6.0f) * (float) i / 4.0f;
        auto length = i == 2 ? 3.5f : 2.0f;
        g.drawLine (x, r.getBottom() - length, x, r.getBottom(), 1.0f);
    }
}

// Draws what belongs to the control's kind first and its legend last, so the legend stays on top
// where the two meet.
void drawControl (juce::Graphics& g, const Control& c, float width, float height)
{
    auto r = c.bounds.atFloat (width, height);

    switch (c.kind)
    {
        case Kind::knob:
            if (isRotarySwitch (c))
                drawSwitchPositions (g, c, r);
            else
                drawKnobScale (g, c, r);
            break;
        case Kind::linearSlider:
            if (c.style == juce::Slider::LinearVertical)
                drawRecess (g, r.expanded (3.0f, 4.0f), 4.0f, juce::Colour (0xff070606));
            else
                drawSliderGroove (g, r);
            break;
        case Kind::plainSlider:
            drawSliderGroove (g, r);
            break;
        case Kind::ledSelector:
            drawLedMarks (g, c, r);
            break;
        case Kind::imageButton:
        case Kind::presetButton:
            // Controls with round or squareSwitch images get the round well, the rest a
            // rectangular recess.
            PanelBackgrounds::drawButtonWell (g, r, c.images == Images::round || c.images == Images::squareSwitch);
            break;
        case Kind::comboBox:
            // The boxes draw only their amber text: the picture gives them their display window.
            drawRecess (g, r.expanded (1.5f, 1.0f), 2.5f, palette::glass);
            break;
        case Kind::valuePopup:
            // Returns instead of breaking, so a value popup leaves no mark on the picture, not
            // even a legend.
            return;
    }
    drawControlLegend (g, c, width, height);
}

// Lays down the metal and the section frames only. Callers must draw the controls afterwards,
// because the metal fills the whole panel and the plates cover what lies under them.
void drawPanel (juce::Graphics& g, const Panel& panel)
{
    const auto w = (float) panel.designWidth, h = (float) panel.designHeight;
    fillBrushedMetal (g, { 0.0f, 0.0f, w, h }, palette::panel, 0.02f, 4242, true);
    for (auto& s : panel.sections)
        drawSection (g, s, w, h);
}
} // namespace

juce::Font PanelBackgrounds::titleFont()
{
    return legendBoldFont (12.5f).withExtraKerningFactor (0.14f);
}

void PanelBackgrounds::drawSectionFrame (juce::Graphics& g, juce::Rectangle<float> frame, const juce::String& title, bool titleAtLeft)
{
    drawSectionFrame (g, frame, title, titleAtLeft, titleFont(), 10.0f);
}

void PanelBackgrounds::drawSectionFrame (juce::Graphics& g, juce::Rectangle<float> frame, const juce::String& title, bool titleAtLeft,
                                         const juce::Font& f, float titleCentreBelowTop)
{
    using namespace skin;
    // Everything below is measured from this inset plate, not from the frame passed in.
    auto r = frame.reduced (1.5f);

    // A slightly raised plate with a hairline frame.
    drawPlate (g, r, 6.0f, juce::Colour (0xff22201e));
    g.setColour (frameLine);
    g.drawRoundedRectangle (r, 6.0f, 1.0f);

    // The title in the plate's top edge, an amber rule either side of it.
    auto tw = f.getStringWidthFloat (title) + 14.0f;
    // With a frame at y 0 and a distance of 10, the plate starts at 1.5, so the title's centre is
    // at 11.5 and its box spans 4 to 19.
    auto titleArea = juce::Rectangle<float> (tw, 15.0f).withCentre ({ r.getCentreX(), r.getY() + titleCentreBelowTop });
    if (titleAtLeft)
        titleArea.setX (r.getX() + 10.0f);
    drawLegend (g, title, titleArea, f, palette::gold);

    g.setColour (palette::goldDeep.withAlpha (0.5f));
    auto y = titleArea.getCentreY() - 0.5f;
    // The left rule is drawn only if the title starts more than 20 pixels into the plate. A title
    // at the left starts at 10 and so has a rule on its right alone.
    if (titleArea.getX() - r.getX() > 20.0f)
        g.fillRect (juce::Rectangle<float> (r.getX() + 8.0f, y, titleArea.getX() - r.getX() - 8.0f, 1.0f));
    g.fillRect (juce::Rectangle<float> (titleArea.getRight(), y, r.getRight() - 8.0f - titleArea.getRight(), 1.0f));
}

void PanelBackgrounds::drawButtonWell (juce::Graphics& g, juce::Rectangle<float> r, bool round)
{
    auto well = r.expanded (2.0f);
    if (round)
    {
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        // The faint white disc lies one pixel lower than the dark one painted over it, so only a
        // thin light edge remains along the bottom.
        g.fillEllipse (well.translated (0.0f, 1.0f));
        g.setColour (juce::Colour (0xff0b0a0a));
        g.fillEllipse (well);
    }
    else
        drawRecess (g, well, 3.0f, juce::Colour (0xff0d0c0b));
}

juce::Font PanelBackgrounds::markFontForPanels()
{
    return skin::legendFont (8.5f).withExtraKerningFactor (0.04f);
}

juce::Font PanelBackgrounds::legendFontForPanels()
{
    return legendBoldFont (10.0f).withExtraKerningFactor (0.05f);
}

// Works from the back forwards: panel and sections, the preset row's plate, the controls with
// their wells, then the top bar over the upper rows.
void PanelBackgrounds::drawMainPanel (juce::Graphics& g)
{
    auto& panel = mainPanel();
    const auto w = (float) panel.designWidth, h = (float) panel.designHeight;
    drawPanel (g, panel);

    // The bank and preset row along the bottom, with the maker's mark at its right.
    auto first = panel.find ("BankOn")->bounds.atFloat (w, h);
    // The main panel's table must hold controls named "BankOn" and "16", since both results are
    // dereferenced at once; renaming either means changing it here too.
    auto last = panel.find ("16")->bounds.atFloat (w, h);
    // The plate spans both controls with a margin of 12 at the sides and 3 above, while its bottom
    // is pinned 2 pixels above the panel's edge.
    auto row = first.getUnion (last).expanded (12.0f, 3.0f).withBottom (h - 2.0f);
    drawPlate (g, row, 5.0f, juce::Colour (0xff22201e));
    g.setColour (frameLine);
    g.drawRoundedRectangle (row, 5.0f, 1.0f);
    drawLegend (g, "PRESET", { last.getRight() + 16.0f, first.getY() + 5.0f, 70.0f, 14.0f }, PanelBackgrounds::titleFont(), palette::gold,
                juce::Justification::centredLeft);
    drawLegend (g, "KOLT 9", { 1230.0f, h - 40.0f, 196.0f, 32.0f }, legendBoldFont (21.0f).withExtraKerningFactor (0.3f),
                palette::gold.withAlpha (0.85f), juce::Justification::centredRight);

    for (auto& c : panel.controls)
        drawControl (g, c, w, h);

    // The top rows show the editor's top bar, the same picture the editor draws over them.
    juce::Graphics::ScopedSaveState state (g);
    // Confines the top bar to the first 102 rows, so nothing it paints can reach the sections
    // below. The saved state lifts the clip again at the end of the scope.
    g.reduceClipRegion (0, 0, panel.designWidth, 102);
    drawTopBar (g);
}

void PanelBackgrounds::drawExtendedPanel (juce::Graphics& g)
{
    auto& panel = extendedPanel();
    drawPanel (g, panel);
    for (auto& c : panel.controls)
        drawControl (g, c, (float) panel.designWidth, (float) panel.designHeight);
}

// The sizes given here must match the design sizes in the layout tables, because the drawing code
// takes its coordinates from the tables and not from the picture. Nothing is drawn until a
// picture's lambda is called.
static const skin::Registration panelBackgrounds {
    { "editor_background.png", [] { return skin::renderSupersampled (1440, 526, PanelBackgrounds::drawMainPanel, 2); } },
    { "extended_background.png", [] { return skin::renderSupersampled (1440, 328, PanelBackgrounds::drawExtendedPanel, 2); } },
};
