#pragma once

#include <juce_graphics/juce_graphics.h>

#include "Panels/PanelLayout.h"

/** The pictures of the two synth panels, drawn from the panels' layout tables
    (editor_background.png, 1440 x 526, and extended_background.png, 1440 x 328). */
namespace PanelBackgrounds
{
    void drawMainPanel (juce::Graphics& g);
    void drawExtendedPanel (juce::Graphics& g);

    /** The font of the controls' legends on both panels. */
    juce::Font legendFontForPanels();
}
