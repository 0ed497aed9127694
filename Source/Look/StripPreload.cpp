/*
 * Starts one thread for each large strip missing from the cache and waits for them all. Each
 * thread handles a different strip and so a different cache key.
 */
#include "Look/StripPreload.h"

#include "Look/StripDecoder.h"

#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>

#include <thread>
#include <vector>

StripPreload::StripPreload()
{
    struct Strip { const char* data; int size; };
    const Strip strips[] = {
        { BinaryData::knob_big_png, BinaryData::knob_big_pngSize },
        { BinaryData::knob_small_280_png, BinaryData::knob_small_280_pngSize },
        { BinaryData::wheel_png, BinaryData::wheel_pngSize },
    };

    // The cache's own state is made here, on the calling thread, before any worker uses it.
    juce::ImageCache::getFromMemory (BinaryData::slider_knob_png, BinaryData::slider_knob_pngSize);

    // Stays empty when the strips are still cached, so a repeated construction starts no threads.
    std::vector<std::thread> workers;
    for (const auto& strip : strips)
        if (juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) strip.data).isNull())
            workers.emplace_back ([strip] { StripDecoder::getCached (strip.data, strip.size); });
    // Destroying a std::thread that has not been joined would end the program.
    for (auto& worker : workers)
        worker.join();
}
