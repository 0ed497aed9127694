/*
 * Decodes PNG data with libpng straight into a JUCE image's memory and keeps results in JUCE's
 * image cache. getCached looks in the cache first and calls decodePng on a miss; decodePng runs
 * readHeader, allocates the image, then runs readPixels on the same libpng structs. An error
 * inside libpng jumps back into the step that is running, which returns false so that decodePng
 * can release the structs.
 */
#include "Look/StripDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace
{
struct Reader
{
    const juce::uint8* data;
    size_t size;
    size_t position;
};

void readFromMemory (png_structp png, png_bytep out, png_size_t length)
{
    auto* reader = static_cast<Reader*> (png_get_io_ptr (png));
    // position never exceeds size, so the subtraction cannot wrap, as adding length to position
    // could. png_error does not return, so the copy runs only when enough bytes remain.
    if (reader->size - reader->position < length)
        png_error (png, "truncated");
    std::memcpy (out, reader->data + reader->position, length);
    reader->position += length;
}

// Given to libpng in place of its default handler, which would print warnings to the console.
void ignoreWarning (png_structp, png_const_charp) {}


// libpng reports errors by longjmp, so the two steps that call it keep only plain values in their
// frames; the image and its bitmap live in the caller.
bool readHeader (png_structp png, png_infop info, Reader* reader, png_uint_32* width, png_uint_32* height, bool* plain)
{
    // An error makes setjmp return a second time, with a nonzero value. Each step sets its own
    // jump target, because jumping into a function that has already returned is undefined.
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    png_set_read_fn (png, reader, readFromMemory);
    png_read_info (png, info);
    *width = png_get_image_width (png, info);
    *height = png_get_image_height (png, info);
    *plain = png_get_interlace_type (png, info) == PNG_INTERLACE_NONE;
    // Success with plain false tells decodePng to use JUCE's loader; reading row by row as below
    // does not suit interlaced data.
    if (! *plain)
        return true;

    // Any format becomes 8-bit RGBA, stored as the B, G, R, A bytes of a PixelARGB.
    png_set_expand (png);
    png_set_strip_16 (png);
    png_set_gray_to_rgb (png);
    // Affects only pictures without alpha, which get an opaque 255 after the colour bytes.
    png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
    png_set_bgr (png);
    png_read_update_info (png, info);
    // The row size now includes the conversions. Anything but four bytes a pixel would not match
    // the bitmap that readPixels writes into.
    return png_get_rowbytes (png, info) == (png_size_t) *width * 4;
}

bool readPixels (png_structp png, juce::uint8* base, int lineStride, png_uint_32 width, png_uint_32 height)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    for (png_uint_32 y = 0; y < height; ++y)
    {
        // Rows are stepped by the bitmap's stride, which can be larger than width x 4.
        auto* row = base + (size_t) y * (size_t) lineStride;
        png_read_row (png, row, nullptr);
        auto* p = reinterpret_cast<juce::PixelARGB*> (row);
        // PNG stores colour unmultiplied, while JUCE's ARGB images expect it scaled by alpha: 200
        // at alpha 128 becomes about 100.
        for (png_uint_32 x = 0; x < width; ++x)
            p[x].premultiply();
    }
    return true;
}
} // namespace

namespace StripDecoder
{
juce::Image decodePng (const void* data, size_t size)
{
    if (data == nullptr || size < 8 || png_sig_cmp (static_cast<png_const_bytep> (data), 0, 8) != 0)
        return {};

    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct (png) : nullptr;
    // Covers both failures, since info is also null when png could not be created.
    if (info == nullptr)
    {
        png_destroy_read_struct (&png, nullptr, nullptr);
        return {};
    }

    Reader reader { static_cast<const juce::uint8*> (data), size, 0 };
    png_uint_32 width = 0, height = 0;
    bool plain = false;
    juce::Image image;

    if (readHeader (png, info, &reader, &width, &height, &plain))
    {
        if (plain && width > 0 && height > 0 && width <= 16384 && height <= 65536)
        {
            // The pixels are not cleared, because readPixels overwrites every row and the image is
            // dropped if it fails.
            image = juce::Image (juce::Image::ARGB, (int) width, (int) height, false);
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            if (! readPixels (png, pixels.data, pixels.lineStride, width, height))
                image = {};
        }
        else if (! plain)
        {
            png_destroy_read_struct (&png, &info, nullptr);
            return juce::ImageFileFormat::loadFrom (data, size);
        }
    }

    png_destroy_read_struct (&png, &info, nullptr);
    return image;
}

juce::Image getCached (const void* data, int size)
{
    // The key is the data's address, not its content, so the bytes must stay in place unchanged
    // while the entry is in use.
    const auto hashCode = (juce::int64) (juce::pointer_sized_int) data;
    auto image = juce::ImageCache::getFromHashCode (hashCode);
    if (image.isNull())
    {
        // A negative size becomes 0, which decodePng rejects before reading anything.
        image = decodePng (data, (size_t) juce::jmax (0, size));
        if (image.isNull())
            image = juce::ImageFileFormat::loadFrom (data, (size_t) juce::jmax (0, size));
        juce::ImageCache::addImageToCache (image, hashCode);
    }
    return image;
}
} // namespace StripDecoder
