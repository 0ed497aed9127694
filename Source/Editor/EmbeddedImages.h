#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's pictures come from the embedded resources by name ("topBar_png"); a picture
    that the build does not hold gives an empty image, which draws nothing. */
namespace EmbeddedImages
{
    juce::Image get (const char* resourceName);

    /** Draws the whole image stretched into the area (nothing for an empty image). */
    void drawStretched (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area);
}
