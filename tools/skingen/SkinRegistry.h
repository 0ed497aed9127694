#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace skin
{
/** One generated picture: the file it is written to (under Resources/images) and the code that draws it. */
struct SkinImage
{
    juce::String fileName;
    std::function<juce::Image()> paint;
};

/** Every picture that the image-family files have registered, in registration order. */
const std::vector<SkinImage>& registeredImages();

/** Registers a family of pictures at start-up. Each family file holds one of these at namespace scope:

        static const skin::Registration knobs { { "knob_big.png", [] { return paintBigKnob(); } },
                                                { "knob_small_280.png", [] { return paintSmallKnob(); } } };

    A file name may be registered once; the generator refuses to run when two families claim the same name. */
struct Registration
{
    Registration (std::initializer_list<SkinImage> images);
};
} // namespace skin
