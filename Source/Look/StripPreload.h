#pragma once

/** Decodes the large image strips (the two knobs and the wheel) side by side on worker threads and
    leaves them in JUCE's image cache, where the looks then find them; the threads are joined before
    the constructor returns. Strips already in the cache are not decoded again. This keeps the first
    opening of an editor quick: decoding the strips one after another is the largest cost of it. */
struct StripPreload
{
    StripPreload();
};
