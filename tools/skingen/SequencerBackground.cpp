// The sequencer page's picture (sequencer_background.png, 1440 x 328), drawn from the page's own
// layout table: the framed groups of the top row with their captions under the fields and keys,
// and the step grid below with the row captions at its left, the windows the step values show in
// and the unlit flag keys (the flag buttons draw nothing while off).

#include "PanelBackgrounds.h"
#include "SkinPainting.h"
#include "SkinRegistry.h"

#include "CustomComponents/SequenceStepComponent.h"
#include "Panels/SequencerLayout.h"

namespace
{
using namespace skin;
using namespace SequencerLayout;

constexpr float pageWidth = (float) designWidth, pageHeight = (float) designHeight;
const juce::Colour hairline { 0xff3d3a36 };

juce::Rectangle<float> at (const Fractions& f) { return f.atFloat (pageWidth, pageHeight); }

juce::Font captionFont() { return PanelBackgrounds::legendFontForPanels(); }

/** A caption of one or more lines ("\n"), centred under an area. */
void drawCaptionBelow (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    juce::StringArray lines;
    lines.addLines (text);
    const auto f = captionFont();
    const auto lineHeight = f.getHeight() + 0.5f;
    const auto width = juce::jmax (area.getWidth(), 120.0f);
    for (int i = 0; i < lines.size(); ++i)
        drawLegend (g, lines[i], { area.getCentreX() - width * 0.5f, area.getBottom() + 3.0f + lineHeight * (float) i, width, lineHeight },
                    f, palette::legend);
}

/** The display window a field shows its value in. */
void drawWindow (juce::Graphics& g, juce::Rectangle<float> area)
{
    drawRecess (g, area.expanded (2.0f, 1.0f), 3.0f, palette::glass);
}

juce::Rectangle<float> spanOf (const Fractions& field, const Arrows& arrows)
{
    return at (field).getUnion (at (arrows.up)).getUnion (at (arrows.down));
}

//============================================================================== the top row
void drawTopRow (juce::Graphics& g)
{
    const auto top = 3.0f, bottom = 77.0f;
    auto frame = [&] (float left, float right) { return juce::Rectangle<float> (left, top, right - left, bottom - top); };

    const auto ratchet = spanOf (ratchetField, ratchetArrows);
    const auto first = spanOf (firstStepField, firstStepArrows), last = spanOf (lastStepField, lastStepArrows);
    const auto box = at (destinationBox), modOnly = at (modOnlyButton);
    const auto amount = spanOf (modAmountField, modAmountArrows);

    // The first three groups stand close together, so their titles have room.
    PanelBackgrounds::drawSectionFrame (g, frame (6.0f, ratchet.getRight() + 15.0f), "RATCHET");
    PanelBackgrounds::drawSectionFrame (g, frame (ratchet.getRight() + 17.0f, last.getRight() + 16.0f), "STEP SETTINGS");
    PanelBackgrounds::drawSectionFrame (g, frame (last.getRight() + 18.0f, modOnly.getRight() + 12.0f), "MODULATION");
    PanelBackgrounds::drawSectionFrame (g, frame (at (memoryButtons.front()).getX() - 38.0f, at (memoryButtons.back()).getRight() + 38.0f), "MEMORY");
    PanelBackgrounds::drawSectionFrame (g, frame (at (pageButtons.front()).getX() - 34.0f, pageWidth - 12.0f), "SEQUENCER PAGE");

    // The fields draw only their numbers: the picture gives them their windows. The mod amount's
    // window stops short of its arrows, which overlap the field.
    drawWindow (g, at (ratchetField));
    drawWindow (g, at (firstStepField));
    drawWindow (g, at (lastStepField));
    drawWindow (g, at (modAmountField).withRight (at (modAmountArrows.up).getX() - 3.0f));
    drawRecess (g, box.expanded (1.5f, 1.0f), 2.5f, palette::glass);

    drawCaptionBelow (g, "MULTIPLE", ratchet);
    drawCaptionBelow (g, "FIRST STEP", first);
    drawCaptionBelow (g, "LAST STEP", last);
    drawCaptionBelow (g, "SEQUENCE MOD DESTINATION", box);
    drawCaptionBelow (g, "MOD AMT", amount);

    PanelBackgrounds::drawButtonWell (g, modOnly, false);
    drawCaptionBelow (g, "MOD ONLY", modOnly);

    const char* memoryCaptions[] = { "LOAD\nSEQUENCE", "SAVE\nSEQUENCE", "DISCARD\nCHANGES", "RANDOMIZE" };
    for (size_t i = 0; i < memoryButtons.size(); ++i)
    {
        PanelBackgrounds::drawButtonWell (g, at (memoryButtons[i]), false);
        drawCaptionBelow (g, memoryCaptions[i], at (memoryButtons[i]));
    }

    for (size_t i = 0; i < pageButtons.size(); ++i)
    {
        const auto firstOfPage = (int) i * numColumns + 1;
        PanelBackgrounds::drawButtonWell (g, at (pageButtons[i]), false);
        drawCaptionBelow (g, juce::String (firstOfPage) + "-" + juce::String (firstOfPage + numColumns - 1), at (pageButtons[i]));
    }
}

//============================================================================== the step grid
// The rows of a step column, from the step control's own layout.
using Column = SequenceStepComponent::Layout;

struct Row
{
    const char* caption;
    float y, h;
};

const Row rows[] = { { "STEP", 0.0f, Column::numberHeight },         { "PITCH 1", Column::pitch1Y, Column::rowHeight },
                     { "PITCH 2", Column::pitch2Y, Column::rowHeight }, { "VELOCITY", Column::velocityY, Column::rowHeight },
                     { "MODULATION", Column::modulationY, Column::rowHeight },
                     { "REST / TIE", Column::restTieY, Column::rowHeight },
                     { "SKIP / RATCHET", Column::skipRatchetY, Column::rowHeight } };

/** A flag key while it is off: the square the lit picture covers, dark, with its legend dimmed. */
void drawUnlitFlag (juce::Graphics& g, juce::Rectangle<float> button, const juce::String& legend)
{
    const auto square = juce::Rectangle<float> (button.getX() + button.getWidth() * 3.0f / 36.0f,
                                                button.getY() + button.getHeight() * 2.5f / 30.0f,
                                                button.getWidth() * 30.0f / 36.0f, button.getHeight() * 25.0f / 30.0f);
    drawRecess (g, square.expanded (1.0f), 3.5f, juce::Colour (0xff0d0c0b));
    juce::ColourGradient unlit (juce::Colour (0xff3a352e), square.getCentreX(), square.getY(),
                                juce::Colour (0xff24211d), square.getCentreX(), square.getBottom(), false);
    g.setGradientFill (unlit);
    g.fillRoundedRectangle (square, 3.0f);
    drawLegend (g, legend, square.translated (0.0f, 0.5f), legendBoldFont (legend.length() > 1 ? 13.0f : 15.0f),
                palette::legendDim.withAlpha (0.55f));
}

void drawColumn (juce::Graphics& g, int i)
{
    const auto c = at (column (i));
    auto part = [&] (float x, float y, float w, float h)
    {
        return juce::Rectangle<float> (c.getX() + x * c.getWidth(), c.getY() + y * c.getHeight(), w * c.getWidth(), h * c.getHeight());
    };

    for (int r = 1; r <= 4; ++r)
        drawRecess (g, part (Column::left, rows[r].y, Column::fullWidth, rows[r].h).reduced (0.5f, 1.0f), 3.0f, palette::glass);

    // The modulation bar grows from the centre: mark it.
    const auto modulation = part (Column::left, Column::modulationY, Column::fullWidth, Column::rowHeight);
    g.setColour (palette::legendDim.withAlpha (0.7f));
    g.fillRect (juce::Rectangle<float> (modulation.getCentreX() - 0.5f, modulation.getBottom() + 0.5f, 1.0f, 2.5f));

    drawUnlitFlag (g, part (Column::left, Column::restTieY, Column::halfWidth, Column::rowHeight), "R");
    drawUnlitFlag (g, part (Column::right, Column::restTieY, Column::halfWidth, Column::rowHeight), "T");
    drawUnlitFlag (g, part (Column::left, Column::skipRatchetY, Column::halfWidth, Column::rowHeight), "SK");
    drawUnlitFlag (g, part (Column::right, Column::skipRatchetY, Column::halfWidth, Column::rowHeight), "RT");
}

void drawStepGrid (juce::Graphics& g)
{
    const auto firstColumn = at (column (0)), lastColumn = at (column (numColumns - 1));
    const juce::Rectangle<float> plate (4.5f, 81.5f, pageWidth - 9.0f, pageHeight - 84.0f);
    drawPlate (g, plate, 6.0f, juce::Colour (0xff22201e));
    g.setColour (hairline);
    g.drawRoundedRectangle (plate, 6.0f, 1.0f);

    // Every other group of four steps a shade lighter, so the beats can be counted at a glance.
    for (int group = 0; group < numColumns / 4; group += 2)
    {
        const auto from = at (column (group * 4)), to = at (column (group * 4 + 3));
        const auto band = juce::Rectangle<float> (from.getX() - 2.0f, plate.getY() + 3.0f, to.getRight() - from.getX() + 4.0f, plate.getHeight() - 6.0f);
        g.setColour (juce::Colours::white.withAlpha (0.035f));
        g.fillRoundedRectangle (band, 4.0f);
    }

    for (int i = 0; i < numColumns; ++i)
        drawColumn (g, i);

    // The row captions, left of the first column.
    const auto f = captionFont().withHeight (9.5f);
    for (auto& row : rows)
    {
        const auto y = firstColumn.getY() + row.y * firstColumn.getHeight();
        const auto area = juce::Rectangle<float> (plate.getX() + 3.0f, y, firstColumn.getX() - plate.getX() - 8.0f, row.h * firstColumn.getHeight());
        const auto width = f.getStringWidthFloat (row.caption);
        const auto fitted = width > area.getWidth() ? f.withHorizontalScale (area.getWidth() / width) : f;
        drawLegend (g, row.caption, area, fitted, palette::legend, juce::Justification::centredRight);
    }

    // The page's name, reading upwards in the margin right of the last column.
    const auto margin = juce::Rectangle<float> (lastColumn.getRight(), firstColumn.getY(), plate.getRight() - lastColumn.getRight(), firstColumn.getHeight());
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, margin.getCentreX(), margin.getCentreY()));
    drawLegend (g, "STEP SEQUENCER", juce::Rectangle<float> (margin.getHeight(), 20.0f).withCentre (margin.getCentre()),
                PanelBackgrounds::titleFont(), palette::gold.withAlpha (0.8f));
}

void drawSequencerPage (juce::Graphics& g)
{
    fillBrushedMetal (g, { 0.0f, 0.0f, pageWidth, pageHeight }, palette::panel, 0.02f, 4343, true);
    drawTopRow (g);
    drawStepGrid (g);
}

const skin::Registration sequencerBackground {
    { "sequencer_background.png", [] { return skin::renderSupersampled (designWidth, designHeight, drawSequencerPage, 2); } },
};
} // namespace
