/*
 * Paints a scroll bar as a faint track strip with a dark rounded thumb on top, both more opaque
 * while the mouse is over or pressing the bar.
 */
#include "VerticalScrollBarLookAndFeel.h"

void VerticalScrollBarLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                                  bool isVertical, int thumbStart, int thumbSize, bool mouseOver, bool mouseDown)
{
    const bool active = mouseOver || mouseDown;
    // Without a thumb nothing is painted, the track included.
    if (thumbSize <= 0)
        return;

    g.setColour (juce::Colours::darkgrey.brighter (0.2f).withAlpha (active ? 0.3f : 0.1f));
    const auto thumb = isVertical ? juce::Rectangle<int> (x + 2, thumbStart, width - 4, thumbSize - 1)
                                  : juce::Rectangle<int> (thumbStart, y + 1, thumbSize, height - 2);
    // The strip is centred across the bar: a width of 12 puts it at x + 5, 3 pixels wide.
    if (isVertical)
        g.fillRect (x + 1 + juce::roundToInt ((width - 2) * 0.35), y, juce::roundToInt ((width - 2) * 0.3), height);
    else
        g.fillRect (x, y + juce::roundToInt ((height - 2) * 0.35), width, juce::roundToInt ((height - 2) * 0.3));

    g.setColour (juce::Colours::black.withAlpha (active ? 0.95f : 0.75f));
    g.fillRoundedRectangle (thumb.toFloat(), 3.0f);
}
