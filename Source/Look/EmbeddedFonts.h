#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's two embedded fonts. Every look that uses one builds its own typeface from the
// embedded bytes (typefaces are not shared between looks).
namespace EmbeddedFonts
{
/** A font on a typeface freshly made from font bytes, at the given height. */
juce::Font makeFont (const void* data, size_t size, float height);

/** The monospace display font (QuartzMonMOT). */
juce::Font quartzMono (float height);

/** The sans-serif of the windows and the librarian's category boxes (Gotham Book). */
juce::Font gothamBook (float height);
} // namespace EmbeddedFonts
