#pragma once

#include "Look/ComboBoxLooks.h"
#include "Look/KnobLooks.h"
#include "Look/LinearSliderLooks.h"
#include "Look/PushButtonLooks.h"
#include "Look/StripPreload.h"

/** The editor's look family in one place: the display font, the combo-box look and one instance of
    every image-strip look, handed to the controls of a page by `setOverallStyle`. Held by value by
    the editor; it must outlive every control it styled. */
class EditorLook
{
public:
    EditorLook();

    /** Styles the direct children of the container by their JUCE type and their size at the design
        size of the editor (grandchildren keep their looks). A child's size is taken when the page
        is first styled, which the editor does at its design size, and kept for later stylings, so
        a page styled again while the window is scaled gives its controls the same looks. */
    void setOverallStyle (juce::Component* container);

    /** The look a slider of this design size gets. */
    juce::LookAndFeel& lookForSlider (int width, int height) noexcept;

    /** The look a button of this design size gets, or nullptr when it keeps its own. */
    juce::LookAndFeel* lookForButton (int width, int height) noexcept;

    const juce::Font& getFont() const noexcept { return font; }
    ComboboxQuartzMonoFont& getComboBoxLook() noexcept { return comboboxQuartzMonoFont; }
    Knob_small_280_LookAndFeel& getKnobSmall() noexcept { return knobSmall; }
    Knob_big_LookAndFeel& getKnobBig() noexcept { return knobBig; }
    Chickenhead_x6_LookAndFeel& getChickenheadX6() noexcept { return chickenheadX6; }
    Chickenhead_x4_LookAndFeel& getChickenheadX4() noexcept { return chickenheadX4; }
    Wheel_LookAndFeel& getWheel() noexcept { return wheel; }
    SetupSliderThumbLookAndFeel& getSliderThumb() noexcept { return sliderThumb; }
    Pushbutton_rectangle_LookAndFeel& getPushbuttonRectangle() noexcept { return pushbuttonRectangle; }
    Pushbutton_round_LookAndFeel& getPushbuttonRound() noexcept { return pushbuttonRound; }

private:
    StripPreload preload; // first, so the looks below find their strips decoded
    juce::Font font;
    ComboboxQuartzMonoFont comboboxQuartzMonoFont;
    Knob_small_280_LookAndFeel knobSmall;
    Knob_big_LookAndFeel knobBig;
    Chickenhead_x6_LookAndFeel chickenheadX6;
    Chickenhead_x4_LookAndFeel chickenheadX4;
    Wheel_LookAndFeel wheel;
    SetupSliderThumbLookAndFeel sliderThumb;
    Pushbutton_rectangle_LookAndFeel pushbuttonRectangle;
    Pushbutton_round_LookAndFeel pushbuttonRound;
};
