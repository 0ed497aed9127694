// The strip decoder gives the same pixels as the framework's PNG loader, shares the image cache's
// entry with it, and refuses bad data cleanly.

#include "Look/StripDecoder.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
// Compares colours, not raw bytes, so images of different formats can be equal. Both must be
// valid, since BitmapData needs pixel data to open; the callers assert this for the decoder's
// image first.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Equal sizes are needed before the loop, which reads both images at the same coordinates.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                return false;
    return true;
}

TEST (LookStripDecoder, DecodesLikeTheFrameworkLoader)
{
    const std::pair<const char*, int> strips[] = {
        { BinaryData::knob_small_280_png, BinaryData::knob_small_280_pngSize },
        { BinaryData::wheel_png, BinaryData::wheel_pngSize },
        { BinaryData::chickenhead_x6_png, BinaryData::chickenhead_x6_pngSize },
        { BinaryData::ledOn_png, BinaryData::ledOn_pngSize },
        { BinaryData::topBar_png, BinaryData::topBar_pngSize },
    };
    for (const auto& [data, size] : strips)
    {
        const auto ours = StripDecoder::decodePng (data, (size_t) size);
        const auto theirs = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_TRUE (ours.isValid());
        EXPECT_EQ (ours.getFormat(), juce::Image::ARGB);
        EXPECT_TRUE (samePixels (ours, theirs));
    }
}

TEST (LookStripDecoder, DecodesOtherPngFormats)
{
    // An opaque RGB picture, written by the framework, comes back with full alpha. (The framework's
    // writer reads past the end of a single-channel image, so no grey picture is made with it.)
    for (auto format : { juce::Image::RGB })
    {
        juce::Image source (format, 7, 5, true);
        // Three different channel values, so swapped channels would show.
        source.setPixelAt (3, 2, juce::Colour (0xff7f4020));
        juce::MemoryOutputStream png;
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (source, png));

        const auto decoded = StripDecoder::decodePng (png.getData(), png.getDataSize());
        const auto reference = juce::ImageFileFormat::loadFrom (png.getData(), png.getDataSize());
        ASSERT_TRUE (decoded.isValid());
        EXPECT_TRUE (samePixels (decoded.convertedToFormat (juce::Image::ARGB), reference.convertedToFormat (juce::Image::ARGB)));
    }
}

TEST (LookStripDecoder, RefusesTruncatedAndGarbageData)
{
    const auto* png = BinaryData::pushbutton_round_png;
    const int size = BinaryData::pushbutton_round_pngSize;
    // The cuts follow the PNG layout: nothing, inside the 8-byte signature, the signature alone,
    // and signature plus header chunk (8 + 25 = 33). The last takes away the 12-byte end chunk and
    // one byte of the checksum before it.
    for (int cut : { 0, 7, 8, 33, size / 2, size - 13 })
        EXPECT_FALSE (StripDecoder::decodePng (png, (size_t) cut).isValid()) << "cut at " << cut;

    juce::MemoryBlock garbage (png, (size_t) size);
    // Starting at 40 leaves the signature and header chunk whole, so the decoder gets past them
    // and must notice the damage later. XOR with a non-zero value changes every byte it touches.
    for (size_t i = 40; i < garbage.getSize(); i += 7)
        garbage[i] = (char) (garbage[i] ^ 0x5a);
    EXPECT_FALSE (StripDecoder::decodePng (garbage.getData(), garbage.getSize()).isValid());
    EXPECT_FALSE (StripDecoder::decodePng (nullptr, 100).isValid());
}

TEST (LookStripDecoder, SharesTheImageCacheEntryWithGetFromMemory)
{
    // The order matters: the decoder must place its image in the cache first, so that the
    // framework's lookup finds it there.
    const auto cached = StripDecoder::getCached (BinaryData::knob_small_280_png, BinaryData::knob_small_280_pngSize);
    const auto viaCache = juce::ImageCache::getFromMemory (BinaryData::knob_small_280_png, BinaryData::knob_small_280_pngSize);
    // Compares the pointers to the pixel data, as two separate decodes would have equal colours
    // too.
    EXPECT_EQ (cached.getPixelData(), viaCache.getPixelData());
}
} // namespace
