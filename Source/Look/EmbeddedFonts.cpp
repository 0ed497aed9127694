/*
 * Wraps font bytes built into the binary as JUCE fonts; both named fonts go through makeFont,
 * which asks for a new typeface on every call.
 */
#include "Look/EmbeddedFonts.h"

#include <BinaryData.h>

namespace EmbeddedFonts
{
juce::Font makeFont (const void* data, size_t size, float height)
{
    juce::Font font (juce::Typeface::createSystemTypefaceFor (data, size));
    font.setHeight (height);
    return font;
}

juce::Font quartzMono (float height)
{
    return makeFont (BinaryData::QuartzMonMOT_otf, (size_t) BinaryData::QuartzMonMOT_otfSize, height);
}

juce::Font gothamBook (float height)
{
    return makeFont (BinaryData::GothamBook_ttf, (size_t) BinaryData::GothamBook_ttfSize, height);
}
} // namespace EmbeddedFonts
