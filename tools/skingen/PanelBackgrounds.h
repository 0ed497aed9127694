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

    /** The font of the controls' legends on both panels (and on the setup and mapping pages). */
    juce::Font legendFontForPanels();
    /** The smaller font of the marks printed at a control's positions. */
    juce::Font markFontForPanels();

    /** A framed section: a slightly raised plate with a hairline frame, its title in the top edge
        between two amber rules. Every panel and page picture frames its groups this way. */
    void drawSectionFrame (juce::Graphics& g, juce::Rectangle<float> frame, const juce::String& title, bool titleAtLeft = false);
    /** The same with the title in another font, its centre that far below the frame's top. */
    void drawSectionFrame (juce::Graphics& g, juce::Rectangle<float> frame, const juce::String& title, bool titleAtLeft,
                           const juce::Font& titleFont, float titleCentreBelowTop);
    /** The font of the sections' titles. */
    juce::Font titleFont();
    /** The well a push button sits in. */
    void drawButtonWell (juce::Graphics& g, juce::Rectangle<float> r, bool round);
}
