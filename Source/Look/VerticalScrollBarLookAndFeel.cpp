#include "VerticalScrollBarLookAndFeel.h"
#include "Editor/EmbeddedImages.h"

VerticalScrollBarLookAndFeel::VerticalScrollBarLookAndFeel()
    : top (EmbeddedImages::get ("slidertop_png")),
      body (EmbeddedImages::get ("sliderbody_png")),
      bottom (EmbeddedImages::get ("sliderbottom_png"))
{
}

void VerticalScrollBarLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                                  bool isVertical, int thumbStart, int thumbSize, bool mouseOver, bool mouseDown)
{
    const bool active = mouseOver || mouseDown;
    g.setColour (juce::Colours::darkgrey.brighter (0.2f).withAlpha (active ? 0.3f : 0.1f));
    if (thumbSize <= 0)
        return;

    juce::Rectangle<int> thumb;
    if (isVertical)
    {
        width -= 2;
        g.fillRect (x + 1 + juce::roundToInt (width * 0.35), y, juce::roundToInt (width * 0.3), height);
        thumb = { x + 2, thumbStart, width - 2, thumbSize - 1 };
    }
    else
    {
        height -= 2;
        g.fillRect (x, y + juce::roundToInt (height * 0.35), width, juce::roundToInt (height * 0.3));
        thumb = { thumbStart, y + 1, thumbSize, height - 2 };
    }

    g.setColour (juce::Colours::black.withAlpha (active ? 0.95f : 0.75f));
    g.setOpacity (active ? 0.9f : 0.75f);

    // The caps keep their shape while the bar is thin; the body stretches between them.
    const auto q = width > 0 ? (float) (10.0 / width) : 10.0f;
    const auto capHeight = juce::jlimit (1, 10, (int) (10.0f / q));
    const auto bodyHeight = thumb.getHeight() - 2 * capHeight;

    auto draw = [&g, width] (const juce::Image& image, int imageY, int imageHeight)
    {
        if (image.isValid() && imageHeight > 0)
            g.drawImage (image, 1, imageY, width, imageHeight, 0, 0, image.getWidth(), image.getHeight());
    };
    draw (top, thumb.getY(), capHeight);
    draw (body, thumb.getY() + capHeight, bodyHeight);
    draw (bottom, thumb.getBottom() - capHeight, capHeight);
}
