#pragma once

#include <juce_graphics/juce_graphics.h>

namespace StripDecoder
{
/** Decodes a PNG image strip straight into a premultiplied ARGB image, row by row, without the
    intermediate copy of the framework's loader (the strips are large: up to 8 MB of pixels).
    Falls back to the framework's loader for interlaced or unusual files; an invalid image for bad data. */
juce::Image decodePng (const void* data, size_t size);

/** The image cache's picture for embedded data, decoded with decodePng when it is not cached yet;
    the same entry that juce::ImageCache::getFromMemory finds for that data. */
juce::Image getCached (const void* data, int size);
} // namespace StripDecoder
