#pragma once

#include <juce_graphics/juce_graphics.h>

namespace skin
{
/** Draws the 1440 x 102 top bar of the editor: the page tabs' legends, the preset and category
    windows, the action legends and the MIDI emblem's seat. The main panel's background draws it
    into its own top rows too, so both show the same picture. */
void drawTopBar (juce::Graphics& g);
} // namespace skin
