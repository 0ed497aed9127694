/*
 * Renders skin pictures at a multiple of their size, averages them down, stacks them into strips,
 * and supplies the shading and lettering helpers used while drawing. A draw callback paints in
 * picture units on an enlarged canvas; once it returns, the finished pixels are reduced block by
 * block. The painting helpers only draw into the Graphics they are given, and leave its colour,
 * fill or font changed, so a caller sets its own afterwards. Pixel copies work directly on
 * premultiplied ARGB data, so images must have that format before they reach them. The only state
 * kept between calls is the bold font's file data.
 */
#include "SkinPainting.h"

#include <BinaryData.h>

namespace skin
{
juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angle)
{
    // Screen y grows downwards, so subtracting the cosine puts angle 0 at the top, and a quarter
    // turn gives (centre.x + radius, centre.y).
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

// Averages factor x factor blocks of premultiplied pixels.
static juce::Image downsample (const juce::Image& big, int factor)
{
    // The division is exact because the only caller makes the big image factor times the final
    // size.
    const int w = big.getWidth() / factor, h = big.getHeight() / factor;
    juce::Image small (juce::Image::ARGB, w, h, true);
    const juce::Image::BitmapData src (big, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (small, juce::Image::BitmapData::writeOnly);
    const int n = factor * factor;

    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            int a = 0, r = 0, gr = 0, b = 0;
            for (int dy = 0; dy < factor; ++dy)
            {
                for (int dx = 0; dx < factor; ++dx)
                {
                    // This cast relies on the ARGB format that renderSupersampled gives the big
                    // image.
                    auto* p = reinterpret_cast<const juce::PixelARGB*> (src.getPixelPointer (x * factor + dx, y * factor + dy));
                    a += p->getAlpha();
                    r += p->getRed();
                    gr += p->getGreen();
                    b += p->getBlue();
                }
            }
            auto* q = reinterpret_cast<juce::PixelARGB*> (dst.getPixelPointer (x, y));
            // Adding n / 2 rounds to nearest: with factor 2, alphas 255, 255, 0 and 0 sum to 510,
            // and (510 + 2) / 4 gives 128. Premultiplied colour sums never exceed the alpha sum,
            // so the result stays a valid premultiplied pixel and transparent neighbours do not
            // tint edges.
            q->setARGB ((juce::uint8) ((a + n / 2) / n), (juce::uint8) ((r + n / 2) / n),
                        (juce::uint8) ((gr + n / 2) / n), (juce::uint8) ((b + n / 2) / n));
        }
    }
    return small;
}

juce::Image renderSupersampled (int width, int height, const std::function<void (juce::Graphics&)>& draw, int factor)
{
    juce::Image big (juce::Image::ARGB, width * factor, height * factor, true);
    {
        // The inner scope ends the Graphics before the pixels are read, so all drawing has reached
        // the image by then.
        juce::Graphics g (big);
        g.addTransform (juce::AffineTransform::scale ((float) factor));
        draw (g);
    }
    return factor == 1 ? big : downsample (big, factor);
}

// Both images must be ARGB and both areas must lie inside their images. Coordinates in the loop
// are relative to each mapped area, so the same x and y address both sides.
static void copyPixels (const juce::Image& from, juce::Rectangle<int> area, juce::Image& to, juce::Point<int> at)
{
    const juce::Image::BitmapData src (from, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    juce::Image::BitmapData dst (to, at.x, at.y, area.getWidth(), area.getHeight(), juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            *reinterpret_cast<juce::PixelARGB*> (dst.getPixelPointer (x, y))
                = *reinterpret_cast<const juce::PixelARGB*> (src.getPixelPointer (x, y));
}

juce::Image stackFrames (const juce::Array<juce::Image>& frames)
{
    if (frames.isEmpty())
        return {};

    // The first frame sets the size for the whole strip.
    const int w = frames.getFirst().getWidth(), fh = frames.getFirst().getHeight();
    juce::Image strip (juce::Image::ARGB, w, fh * frames.size(), true);
    for (int i = 0; i < frames.size(); ++i)
    {
        // Checked in debug builds only; the copy below reads w x fh pixels from each frame, so
        // equal sizes are a precondition.
        jassert (frames[i].getWidth() == w && frames[i].getHeight() == fh);
        // The conversion guarantees the pixel layout that copyPixels casts to. Frame i begins at
        // row i * fh.
        copyPixels (frames[i].convertedToFormat (juce::Image::ARGB), { 0, 0, w, fh }, strip, { 0, i * fh });
    }
    return strip;
}

juce::Image makeStrip (int width, int frameHeight, int frames,
                       const std::function<void (juce::Graphics&, int)>& draw, int factor)
{
    // Each frame gets its own canvas, so paint that runs over an edge is clipped instead of
    // spilling into the next frame.
    juce::Array<juce::Image> pictures;
    for (int i = 0; i < frames; ++i)
        pictures.add (renderSupersampled (width, frameHeight, [&] (juce::Graphics& g) { draw (g, i); }, factor));
    return stackFrames (pictures);
}

juce::Image frameOf (const juce::Image& strip, int frame, int frames)
{
    // The frame count must be the one the strip was built with: 640 rows and 10 frames give 64
    // rows each, so frame 3 starts at row 192.
    const int fh = strip.getHeight() / frames;
    juce::Image picture (juce::Image::ARGB, strip.getWidth(), fh, true);
    copyPixels (strip, { 0, frame * fh, strip.getWidth(), fh }, picture, { 0, 0 });
    return picture;
}

static juce::Font fontFrom (const void* data, size_t size, float height)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, size)).withHeight (height);
}

juce::Font displayFont (float height)
{
    return fontFrom (BinaryData::QuartzMonMOT_otf, (size_t) BinaryData::QuartzMonMOT_otfSize, height);
}

juce::Font legendFont (float height)
{
    return fontFrom (BinaryData::GothamBook_ttf, (size_t) BinaryData::GothamBook_ttfSize, height);
}

juce::Font legendBoldFont (float height)
{
    // Read once, on the first call, and reused for every height.
    static const juce::MemoryBlock bold = []
    {
        juce::MemoryBlock data;
        juce::File ("/usr/share/fonts/truetype/lato/Lato-Bold.ttf").loadFileAsData (data);
        return data;
    }();

    // A file that cannot be read leaves the block empty, so the look of bold legends depends on
    // the machine the pictures are made on.
    if (bold.isEmpty())
        return legendFont (height).boldened();
    return fontFrom (bold.getData(), bold.getSize(), height);
}

void drawShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float radius, juce::Point<float> offset)
{
    // Layers of the shape grown by decreasing amounts: their sum falls off smoothly towards the rim.
    constexpr int layers = 12;
    juce::Path base (shape);
    base.applyTransform (juce::AffineTransform::translation (offset));
    // Solves for the layer opacity that compounds to the requested alpha where all twelve overlap:
    // for 0.5, each layer gets about 0.056, and 1 - 0.944^12 is 0.5 again.
    const float layerAlpha = 1.0f - std::pow (1.0f - colour.getFloatAlpha(), 1.0f / (float) layers);

    for (int i = layers; i >= 1; --i)
    {
        // With radius 12 the growth runs from 11.5 down to 0.5. A stroke is centred on its path,
        // so its width must be twice the growth.
        const float grow = radius * ((float) i - 0.5f) / (float) layers;
        juce::Path outline;
        juce::PathStrokeType (grow * 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (outline, base);

        // Fill and stroke overlap along the rim. Painting both opaque inside one transparency
        // layer makes the overlap count once, and the layer alone carries the opacity.
        g.beginTransparencyLayer (layerAlpha);
        g.setColour (colour.withAlpha (1.0f));
        g.fillPath (base);
        g.fillPath (outline);
        g.endTransparencyLayer();
    }
}

void drawGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour)
{
    // Fading to the same colour at zero alpha keeps the hue; the two inner stops make the light
    // drop quickly at first, then trail off.
    juce::ColourGradient glow (colour, centre, colour.withAlpha (0.0f), centre.translated (radius, 0.0f), true);
    glow.addColour (0.35, colour.withMultipliedAlpha (0.55f));
    glow.addColour (0.7, colour.withMultipliedAlpha (0.15f));
    g.setGradientFill (glow);
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
}

void fillBrushedMetal (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, float strength,
                       juce::uint32 seed, bool horizontalGrain)
{
    g.setColour (base);
    g.fillRect (area);

    // A local generator makes the grain depend on the seed alone, not on what was drawn before.
    juce::Random random ((juce::int64) seed);
    const float length = horizontalGrain ? area.getHeight() : area.getWidth();
    // Half-unit lines become one whole pixel each at a supersampling factor of 2; a 328 high area
    // gets 656 of them.
    for (float p = 0.0f; p < length; p += 0.5f)
    {
        // v lies between -1 and 1. At strength 0.02, light lines reach an alpha of 0.02 and dark
        // ones 0.028.
        const float v = (random.nextFloat() - 0.5f) * 2.0f;
        g.setColour (v > 0 ? juce::Colours::white.withAlpha (v * strength) : juce::Colours::black.withAlpha (-v * strength * 1.4f));
        if (horizontalGrain)
            g.fillRect (juce::Rectangle<float> (area.getX(), area.getY() + p, area.getWidth(), 0.5f));
        else
            g.fillRect (juce::Rectangle<float> (area.getX() + p, area.getY(), 0.5f, area.getHeight()));
    }
}

void drawRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill)
{
    // Light lip below, dark lip above, then the sunken face with its inner shadow along the top.
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f), corner);
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.fillRoundedRectangle (area.translated (0.0f, -0.5f), corner);
    g.setColour (fill);
    // The face is drawn last and half a unit smaller, so the lips remain visible only as a thin
    // rim.
    g.fillRoundedRectangle (area.reduced (0.5f), corner);

    // The shadow depth is capped at 8 but scales with low areas: a groove 5 high gets 2.25, a
    // window 30 high gets the full 8.
    juce::ColourGradient inner (juce::Colours::black.withAlpha (0.55f), area.getX(), area.getY(),
                                juce::Colours::transparentBlack, area.getX(), area.getY() + juce::jmin (8.0f, area.getHeight() * 0.45f), false);
    g.setGradientFill (inner);
    g.fillRoundedRectangle (area.reduced (0.5f), corner);
}

void drawPlate (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill)
{
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // The edges reach 1 unit below and 0.5 above the area, since the face covers the area itself.
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f), corner);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRoundedRectangle (area.translated (0.0f, -0.5f), corner);
    juce::ColourGradient face (fill.brighter (0.08f), area.getX(), area.getY(), fill.darker (0.12f), area.getX(), area.getBottom(), false);
    g.setGradientFill (face);
    g.fillRoundedRectangle (area, corner);
}

void drawLegend (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                 juce::Colour colour, juce::Justification justification)
{
    g.setFont (font);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // The relief goes first so the legend covers it. The last argument turns off the ellipsis for
    // text wider than the area.
    g.drawText (text, area.translated (0.0f, 0.75f), justification, false);
    g.setColour (colour);
    g.drawText (text, area, justification, false);
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const auto head = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillEllipse (head.expanded (0.6f).translated (0.0f, 0.5f));
    juce::ColourGradient metal (juce::Colour (0xff8c8a86), head.getX(), head.getY(), juce::Colour (0xff34332f), head.getRight(), head.getBottom(), false);
    g.setGradientFill (metal);
    g.fillEllipse (head);

    juce::Path slot;
    // Built around the origin so that the rotation turns the slot about its middle before it moves
    // to the centre; a radius of 10 gives a slot 16 long and 3.2 wide.
    slot.addRoundedRectangle (-radius * 0.8f, -radius * 0.16f, radius * 1.6f, radius * 0.32f, radius * 0.1f);
    slot.applyTransform (juce::AffineTransform::rotation (slotAngle).translated (centre));
    g.setColour (juce::Colour (0xff141312));
    g.fillPath (slot);
}
} // namespace skin
