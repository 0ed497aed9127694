#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Image buttons drawn from a four-frame key strip (off, off pressed, on, on pressed), whatever
// pictures, overlay colour or opacity the button itself carries; hovering changes nothing.

/** The rectangular key (36 x 24 frames). */
class Pushbutton_rectangle_LookAndFeel : public juce::LookAndFeel_V1
{
public:
    Pushbutton_rectangle_LookAndFeel();
    explicit Pushbutton_rectangle_LookAndFeel (juce::Image stripToUse);

    void drawImageButton (juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;

private:
    juce::Image stripImage;
};

/** The round key (26 x 26 frames). */
class Pushbutton_round_LookAndFeel : public juce::LookAndFeel_V1
{
public:
    Pushbutton_round_LookAndFeel();
    explicit Pushbutton_round_LookAndFeel (juce::Image stripToUse);

    void drawImageButton (juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;

private:
    juce::Image stripImage;
};
