/*
 * Draws two kinds of linear slider from pictures, dividing the work between JUCE's background and
 * thumb callbacks in opposite ways. The wheel paints everything in the background step from the
 * slider's value, while the setup slider paints only in the thumb step and follows the pixel
 * position that JUCE passes in.
 */
#include "Look/LinearSliderLooks.h"

#include "Look/StripFrames.h"

#include <BinaryData.h>

namespace
{
constexpr int wheelFrames = 128;
}

Wheel_LookAndFeel::Wheel_LookAndFeel()
    : strip (juce::ImageCache::getFromMemory (BinaryData::wheel_png, BinaryData::wheel_pngSize)) {}
Wheel_LookAndFeel::Wheel_LookAndFeel (juce::Image stripToUse) : strip (std::move (stripToUse)) {}

void Wheel_LookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int, int, int, int, float, float, float,
                                                    juce::Slider::SliderStyle, juce::Slider& slider)
{
    const int fh = StripFrames::frameHeight (strip.getHeight(), wheelFrames);
    g.setColour (juce::Colours::black);
    // Value 8192 gives frame 64. The top value 16383 computes frame 128, one past the end, and is
    // held at frame 127.
    StripFrames::drawFrame (g, strip, StripFrames::wheelTop (slider.getValue(), strip.getHeight(), wheelFrames), fh,
                            slider.getWidth(), slider.getHeight());
}

// Deliberately empty: the inherited version would paint its own thumb over the wheel frame.
void Wheel_LookAndFeel::drawLinearSliderThumb (juce::Graphics&, int, int, int, int, float, float, float,
                                               juce::Slider::SliderStyle, juce::Slider&)
{
}

SetupSliderThumbLookAndFeel::SetupSliderThumbLookAndFeel()
    : thumbImage (juce::ImageCache::getFromMemory (BinaryData::slider_knob_png, BinaryData::slider_knob_pngSize)) {}
SetupSliderThumbLookAndFeel::SetupSliderThumbLookAndFeel (juce::Image thumbToUse) : thumbImage (std::move (thumbToUse)) {}

// Empty so that the inherited track is not painted and only the thumb picture appears.
void SetupSliderThumbLookAndFeel::drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                                              juce::Slider::SliderStyle, juce::Slider&)
{
}

void SetupSliderThumbLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int, int, int, int, float sliderPos, float, float,
                                                         juce::Slider::SliderStyle, juce::Slider& slider)
{
    if (! thumbImage.isValid())
        return;
    // The scale comes from the height alone, which keeps the picture's proportions: a 25 x 25
    // picture in a slider 20 high, at position 100, is drawn 20 x 20 with its left edge at 90.
    const auto dest = StripFrames::thumbBounds (sliderPos, slider.getHeight(), thumbImage.getWidth(), thumbImage.getHeight());
    g.setColour (juce::Colours::black);
    g.drawImage (thumbImage, dest.getX(), dest.getY(), dest.getWidth(), dest.getHeight(),
                 0, 0, thumbImage.getWidth(), thumbImage.getHeight(), false);
}
