#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Knobs and rotary switches drawn from image strips: one frame chosen from the slider's value and
// scaled into the slider's whole bounds. The default constructors read the embedded strips through
// the image cache (one decoded copy per process); the others take a strip of the same layout.

/** The big knob (126 x 126 frames, 128 of them) over values 0..16383. */
class Knob_big_LookAndFeel : public juce::LookAndFeel_V1
{
public:
    Knob_big_LookAndFeel();
    explicit Knob_big_LookAndFeel (juce::Image stripToUse);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    juce::Image strip;
};

/** The small knob (72 x 78 frames, 128 of them) over values 0..16383. */
class Knob_small_280_LookAndFeel : public juce::LookAndFeel_V1
{
public:
    Knob_small_280_LookAndFeel();
    explicit Knob_small_280_LookAndFeel (juce::Image stripToUse);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    juce::Image strip;
};

/** The six-position rotary switch (values 0..5). */
class Chickenhead_x6_LookAndFeel : public juce::LookAndFeel_V1
{
public:
    Chickenhead_x6_LookAndFeel();
    explicit Chickenhead_x6_LookAndFeel (juce::Image stripToUse);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    juce::Image strip;
};

/** The four-position rotary switch (values 0..3). */
class Chickenhead_x4_LookAndFeel : public juce::LookAndFeel_V1
{
public:
    Chickenhead_x4_LookAndFeel();
    explicit Chickenhead_x4_LookAndFeel (juce::Image stripToUse);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    juce::Image strip;
};
