// The top bar and its legends. The controls on it belong to the editor: five page tabs at
// x 31, 111, 191, 272, 351 (36 x 24, y 43), the preset selector at (437, 30, 208, 44), the category
// selector at (663, 50, 208, 22) with its arrows at x 853, five action keys at x 890, 980, 1070,
// 1160, 1249 and the MIDI emblem at (1351, 25, 60, 60).

#include "TopBar.h"

#include "SkinPainting.h"
#include "SkinRegistry.h"

namespace skin
{
void drawTopBar (juce::Graphics& g)
{
    const juce::Rectangle<float> bar (0.0f, 0.0f, 1440.0f, 102.0f);
    fillBrushedMetal (g, bar, juce::Colour (0xff222120), 0.025f, 9001, true);
    juce::ColourGradient shade (juce::Colours::white.withAlpha (0.05f), 0.0f, 0.0f, juce::Colours::black.withAlpha (0.25f), 0.0f, 102.0f, false);
    g.setGradientFill (shade);
    g.fillRect (bar);

    // Top rail and the seam towards the panel below.
    g.setColour (juce::Colour (0xff0c0b0b));
    g.fillRect (0.0f, 0.0f, 1440.0f, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRect (0.0f, 3.0f, 1440.0f, 1.0f);
    g.setColour (juce::Colours::black);
    g.fillRect (0.0f, 99.0f, 1440.0f, 3.0f);
    g.setColour (palette::goldDeep.withAlpha (0.55f));
    g.fillRect (0.0f, 98.0f, 1440.0f, 1.0f);

    const auto legend = legendFont (10.5f).withExtraKerningFactor (0.12f);
    const auto dim = palette::legendDim;

    // Brand at the left, above the page tabs.
    drawLegend (g, "KOLT 9", { 31.0f, 7.0f, 120.0f, 20.0f }, legendBoldFont (17.0f).withExtraKerningFactor (0.08f),
                palette::legend, juce::Justification::centredLeft);
    drawLegend (g, "EDITOR", { 106.0f, 10.0f, 80.0f, 16.0f }, legendFont (11.0f).withExtraKerningFactor (0.3f),
                palette::amber, juce::Justification::centredLeft);

    // Page tabs.
    drawPlate (g, { 18.0f, 28.0f, 382.0f, 60.0f }, 4.0f, juce::Colour (0xff1b1a19));
    const float tabs[] = { 31.0f, 111.0f, 191.0f, 272.0f, 351.0f };
    const char* tabNames[] = { "PANEL", "SEQUENCER", "SETUP", "MAPPING", "LIBRARIAN" };
    for (int i = 0; i < 5; ++i)
        drawLegend (g, tabNames[i], { tabs[i] - 22.0f, 70.0f, 80.0f, 14.0f }, legend, palette::legend);

    // Preset and category windows.
    drawPlate (g, { 424.0f, 13.0f, 460.0f, 75.0f }, 4.0f, juce::Colour (0xff1b1a19));
    drawLegend (g, "PRESET", { 437.0f, 16.0f, 208.0f, 12.0f }, legend, dim, juce::Justification::centredLeft);
    drawRecess (g, { 435.0f, 29.0f, 212.0f, 47.0f }, 3.0f, palette::glass);
    drawLegend (g, "CATEGORY", { 663.0f, 32.0f, 208.0f, 12.0f }, legend, dim, juce::Justification::centredLeft);
    drawRecess (g, { 661.0f, 46.0f, 210.0f, 30.0f }, 3.0f, palette::glass);

    // Action keys.
    drawPlate (g, { 876.0f, 28.0f, 424.0f, 60.0f }, 4.0f, juce::Colour (0xff1b1a19));
    const float actions[] = { 890.0f, 980.0f, 1070.0f, 1160.0f, 1249.0f };
    const char* actionNames[] = { "SAVE", "SAVE AS", "CAPTURE", "RANDOMIZE", "INIT" };
    for (int i = 0; i < 5; ++i)
        drawLegend (g, actionNames[i], { actions[i] - 27.0f, 70.0f, 90.0f, 14.0f }, legend, palette::legend);

    // Seat of the MIDI emblem.
    drawPlate (g, { 1326.0f, 13.0f, 100.0f, 84.0f }, 4.0f, juce::Colour (0xff1b1a19));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillEllipse (1352.0f, 27.0f, 58.0f, 58.0f);
    drawLegend (g, "MIDI IN", { 1341.0f, 86.0f, 80.0f, 10.0f }, legendFont (8.5f).withExtraKerningFactor (0.12f), dim);

    // Corner screws.
    drawScrew (g, { 15.0f, 14.0f }, 3.2f, 0.6f);
    drawScrew (g, { 1422.0f, 14.0f }, 3.2f, -0.4f);
}

static const Registration topBar {
    { "topBar.png", [] { return renderSupersampled (1440, 102, [] (juce::Graphics& g) { drawTopBar (g); }, 2); } },
};
} // namespace skin
