/*
 * Looks up pictures in the embedded resources through the image cache and draws them scaled to an
 * area.
 */
#include "EmbeddedImages.h"
#include "BinaryData.h"

namespace EmbeddedImages
{
    juce::Image get (const char* resourceName)
    {
        int size = 0;
        if (auto* data = BinaryData::getNamedResource (resourceName, size); data != nullptr && size > 0)
            return juce::ImageCache::getFromMemory (data, size);
        return {};
    }

    void drawStretched (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area)
    {
        if (! image.isValid() || area.isEmpty())
            return;

        // drawImage takes its opacity from the current colour: a translucent one left by earlier
        // drawing would fade the picture.
        g.setColour (juce::Colours::black);
        g.drawImage (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                     0, 0, image.getWidth(), image.getHeight());
    }
}
