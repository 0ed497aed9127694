// kolt9_skingen: draws every registered picture of the skin and writes it as a PNG file.
//   kolt9_skingen [--out FOLDER] [NAME...]
//   kolt9_skingen --preview FILE.png FRAMES SHEET.png   (a few frames of a strip, enlarged, on the panel colour)
// With names (file names, with or without ".png") only those pictures are drawn. A file whose
// bytes would not change is left alone, so a regeneration touches only the pictures that moved.

#include "SkinRegistry.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <set>

#ifndef KOLT9_SKIN_OUTPUT
 #define KOLT9_SKIN_OUTPUT "Resources/images"
#endif

// Lays out up to 16 evenly spaced frames of a strip, enlarged twice, for a person to look at.
static int writePreview (const juce::File& stripFile, const juce::String& frameSpec, const juce::File& sheetFile)
{
    // FRAMES is the strip's frame count, or "count:first:shown:scale" for a close look at a few frames.
    juce::StringArray spec;
    spec.addTokens (frameSpec, ":", "");
    const int frames = spec[0].getIntValue();
    const auto strip = juce::ImageFileFormat::loadFrom (stripFile);
    if (! strip.isValid() || frames < 1)
        return 1;

    const int first = spec.size() > 1 ? spec[1].getIntValue() : 0;
    const int shown = spec.size() > 2 ? spec[2].getIntValue() : juce::jmin (frames, 16);
    const int fw = strip.getWidth(), fh = strip.getHeight() / frames;
    const int scale = spec.size() > 3 ? spec[3].getIntValue() : (fw * 2 * shown > 2400 ? 1 : 2);
    juce::Image sheet (juce::Image::RGB, shown * (fw * scale + 8) + 8, fh * scale + 16, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff1c1b1a));
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    for (int i = 0; i < shown; ++i)
    {
        const int frame = spec.size() > 1 ? juce::jmin (frames - 1, first + i)
                                           : (shown == 1 ? 0 : i * (frames - 1) / (shown - 1));
        g.drawImage (strip, 8 + i * (fw * scale + 8), 8, fw * scale, fh * scale, 0, frame * fh, fw, fh);
    }
    sheetFile.deleteFile();
    juce::FileOutputStream out (sheetFile);
    return juce::PNGImageFormat().writeImageToStream (sheet, out) ? 0 : 1;
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc == 5 && juce::String (argv[1]) == "--preview")
    {
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        return writePreview (cwd.getChildFile (argv[2]), argv[3], cwd.getChildFile (argv[4]));
    }

    juce::File output (KOLT9_SKIN_OUTPUT);
    std::set<juce::String> wanted;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--out" && i + 1 < argc)
            output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else
            wanted.insert (arg.endsWith (".png") ? arg : arg + ".png");
    }

    std::set<juce::String> seen;
    for (const auto& image : skin::registeredImages())
    {
        if (! seen.insert (image.fileName).second)
        {
            std::cerr << "two families register " << image.fileName << "\n";
            return 2;
        }
    }

    if (! output.createDirectory())
    {
        std::cerr << "cannot create " << output.getFullPathName() << "\n";
        return 1;
    }

    int written = 0, unchanged = 0;
    for (const auto& image : skin::registeredImages())
    {
        if (! wanted.empty() && wanted.count (image.fileName) == 0)
            continue;

        const auto picture = image.paint();
        juce::MemoryOutputStream png;
        if (! picture.isValid() || ! juce::PNGImageFormat().writeImageToStream (picture, png))
        {
            std::cerr << "could not draw " << image.fileName << "\n";
            return 1;
        }

        const auto file = output.getChildFile (image.fileName);
        juce::MemoryBlock old;
        if (file.loadFileAsData (old) && old == png.getMemoryBlock())
        {
            ++unchanged;
            continue;
        }
        if (! file.replaceWithData (png.getData(), png.getDataSize()))
        {
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << image.fileName << "  " << picture.getWidth() << " x " << picture.getHeight() << "\n";
        ++written;
    }

    std::cout << written << " written, " << unchanged << " unchanged\n";
    return 0;
}
