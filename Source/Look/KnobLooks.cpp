/*
 * Paints rotary sliders by scaling one frame of a vertical picture strip over the control. Each
 * look only holds its strip and passes it to drawKnob or drawSwitch, which get the source row from
 * StripFrames and draw from there. The value is read from the slider itself, so the position and
 * angles that JUCE passes in go unused.
 */
#include "Look/KnobLooks.h"

#include "Look/StripFrames.h"

#include <BinaryData.h>

namespace
{
// A replacement knob strip must hold this many frames too, since the frame height is derived from
// it: 16128 rows give 126 per frame.
constexpr int knobFrames = 128;

void drawKnob (juce::Graphics& g, const juce::Image& strip, juce::Slider& slider)
{
    const int fh = StripFrames::frameHeight (strip.getHeight(), knobFrames);
    // drawImage takes its opacity from the current colour, so an opaque one is set first; a
    // translucent colour left in the context would fade the knob.
    g.setColour (juce::Colours::black);
    // With 126-row frames, value 8192 selects frame 3 + 61 = 64, so the source starts at row 8064.
    StripFrames::drawFrame (g, strip, StripFrames::knobTop (slider.getValue(), strip.getHeight(), knobFrames), fh,
                            slider.getWidth(), slider.getHeight());
}

void drawSwitch (juce::Graphics& g, const juce::Image& strip, int frames, juce::Slider& slider)
{
    const int fh = StripFrames::frameHeight (strip.getHeight(), frames);
    g.setColour (juce::Colours::black);
    // The row is proportional to the value, so 2.5 would start halfway down frame 2 and show parts
    // of two frames; whole positions are expected.
    StripFrames::drawFrame (g, strip, StripFrames::switchTop (slider.getValue(), strip.getHeight(), frames), fh,
                            slider.getWidth(), slider.getHeight());
}
} // namespace

Knob_big_LookAndFeel::Knob_big_LookAndFeel()
    : strip (juce::ImageCache::getFromMemory (BinaryData::knob_big_png, BinaryData::knob_big_pngSize)) {}
Knob_big_LookAndFeel::Knob_big_LookAndFeel (juce::Image stripToUse) : strip (std::move (stripToUse)) {}

void Knob_big_LookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float, juce::Slider& slider)
{
    drawKnob (g, strip, slider);
}

Knob_small_280_LookAndFeel::Knob_small_280_LookAndFeel()
    : strip (juce::ImageCache::getFromMemory (BinaryData::knob_small_280_png, BinaryData::knob_small_280_pngSize)) {}
Knob_small_280_LookAndFeel::Knob_small_280_LookAndFeel (juce::Image stripToUse) : strip (std::move (stripToUse)) {}

void Knob_small_280_LookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float, juce::Slider& slider)
{
    drawKnob (g, strip, slider);
}

Chickenhead_x6_LookAndFeel::Chickenhead_x6_LookAndFeel()
    : strip (juce::ImageCache::getFromMemory (BinaryData::chickenhead_x6_png, BinaryData::chickenhead_x6_pngSize)) {}
Chickenhead_x6_LookAndFeel::Chickenhead_x6_LookAndFeel (juce::Image stripToUse) : strip (std::move (stripToUse)) {}

void Chickenhead_x6_LookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float, juce::Slider& slider)
{
    drawSwitch (g, strip, 6, slider);
}

Chickenhead_x4_LookAndFeel::Chickenhead_x4_LookAndFeel()
    : strip (juce::ImageCache::getFromMemory (BinaryData::chickenhead_x4_png, BinaryData::chickenhead_x4_pngSize)) {}
Chickenhead_x4_LookAndFeel::Chickenhead_x4_LookAndFeel (juce::Image stripToUse) : strip (std::move (stripToUse)) {}

void Chickenhead_x4_LookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float, juce::Slider& slider)
{
    drawSwitch (g, strip, 4, slider);
}
