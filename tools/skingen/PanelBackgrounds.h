#pragma once

#include <juce_graphics/juce_graphics.h>

#include "Panels/PanelLayout.h"

/** The pictures of the two synth panels, drawn from the panels' layout tables
    (editor_background.png, 1440 x 526, and extended_background.png, 1440 x 328), and the parts
    of their language that the other pages' pictures share. */
namespace PanelBackgrounds
{
    void drawMainPanel (juce::Graphics& g);
    void drawExtendedPanel (juce::Graphics& g);

    /** The font of the controls' legends on both panels. */
    juce::Font legendFontForPanels();
    /** The font of the sections' titles. */
    juce::Font titleFont();

    /** A framed section: a slightly raised plate with a hairline frame and its title in the top
        edge (centred, or at the left), an amber rule either side of it. */
    void drawSection (juce::Graphics& g, juce::Rectangle<float> frame, const juce::String& title, bool titleAtLeft = false);
    /** The well a push button sits in. */
    void drawButtonWell (juce::Graphics& g, juce::Rectangle<float> r, bool round);
}
