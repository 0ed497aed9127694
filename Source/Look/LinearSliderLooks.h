#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The modulation wheel: the whole wheel is one frame of a 128-frame strip (32 x 165 each) chosen
    from the value 0..16383 and drawn by the background operation; the thumb draws nothing. */
class Wheel_LookAndFeel : public juce::LookAndFeel_V3
{
public:
    Wheel_LookAndFeel();
    explicit Wheel_LookAndFeel (juce::Image stripToUse);

    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

private:
    juce::Image strip;
};

/** Linear sliders shown as a small metal knob and no track: the 25 x 25 thumb picture, scaled to the
    slider's height, with its left edge at 0.9 x the thumb position. */
class SetupSliderThumbLookAndFeel : public juce::LookAndFeel_V3
{
public:
    SetupSliderThumbLookAndFeel();
    explicit SetupSliderThumbLookAndFeel (juce::Image thumbToUse);

    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

private:
    juce::Image thumbImage;
};
