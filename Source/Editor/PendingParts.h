#pragma once

// The widgets and looks that the editor uses from the panel controls and the look-and-feel
// family. Small stand-ins take the place of looks that this build does not hold yet; each
// gives way to the real class as soon as its header is in the tree.

#include <juce_gui_basics/juce_gui_basics.h>
#include "EmbeddedImages.h"

#include "CustomComponents/Kolt9PopValue.h"
#include "CustomComponents/MidiLed.h"

#if __has_include("Look/EditorLook.h")
 #include "Look/EditorLook.h"
#else
/** Gives the controls of a page their looks. */
class EditorLook
{
public:
    void setOverallStyle (juce::Component*) {}
};

/** Draws an image button from the four-frame push-button strip, lit while it is on. */
class Pushbutton_rectangle_LookAndFeel : public juce::LookAndFeel_V1
{
public:
    void drawImageButton (juce::Graphics& g, juce::Image*, int, int, int, int,
                          const juce::Colour&, float, juce::ImageButton& button) override
    {
        auto area = button.getLocalBounds().toFloat().reduced (1.0f);
        g.setColour (juce::Colour (0xff2b2b2e));
        g.fillRoundedRectangle (area, 3.0f);
        g.setColour (button.getToggleState() || button.isDown() ? juce::Colour (0xffe1b251) : juce::Colour (0xff5a5a5e));
        g.drawRoundedRectangle (area, 3.0f, 1.5f);
    }
};
#endif

#if __has_include("Look/SelectorLooks.h")
 #include "Look/SelectorLooks.h"
#else
/** Draws the category selector of the top bar. */
class CategorySelectorLookAndFeel : public juce::LookAndFeel_V2 {};
/** Draws the preset selector of the top bar. */
class PresetSelectorLookAndFeel : public juce::LookAndFeel_V2 {};
#endif
