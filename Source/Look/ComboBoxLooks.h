#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Combo boxes whose text is set in the embedded sans-serif (height 12); otherwise the stock look. */
class ComboboxGothamBookFont : public juce::LookAndFeel_V2
{
public:
    ComboboxGothamBookFont();

    juce::Font getComboBoxFont (juce::ComboBox&) override;

    /** Gotham Book at 12; a user of the look may give it another height. */
    juce::Font font;
};

/** Combo boxes drawn as their text in the display font, in amber, with a small amber arrow and
    nothing else. One instance serves boxes of any height: the font height follows the box. */
class ComboboxQuartzMonoFont : public juce::LookAndFeel_V2
{
public:
    ComboboxQuartzMonoFont();

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    /** The box's text for no choice, as its label would draw a choice but fainter. */
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;

    /** The look's font, at the height it was last set to. */
    const juce::Font& getComboFont() const noexcept { return comboFont; }

protected:
    /** The text's colour, its alpha while the box is enabled and while it is not, and the share
        of that alpha that the text for no choice gets. */
    ComboboxQuartzMonoFont (juce::Colour text, float enabledAlpha, float disabledAlpha, float hintShare);

private:
    juce::Font comboFont;
    juce::Colour textColour;
    float enabledAlpha, disabledAlpha, hintShare;
};

/** The same combo box with its text in red: a port choice that names no present device. */
class ComboboxQuartzMonoFontRed : public ComboboxQuartzMonoFont
{
public:
    ComboboxQuartzMonoFontRed();
};

namespace ComboBoxDrawing
{
/** The amber arrow of the combo looks, pointing down, inside the arrow-button area. */
void fillArrow (juce::Graphics&, int buttonX, int buttonY, int buttonW, int buttonH, juce::Colour);

/** Display-font text as a combo box's label of that height shows it, from the label's origin. */
void drawMonoText (juce::Graphics&, const juce::String& text, juce::Point<int> origin, int height, juce::Font& font, juce::Colour colour);

/** The display-font text of a combo box's label: at most 24 characters on one line, scaled by
    label height / 16 (font 11, x 2, baseline 15 at 16 pixels); nothing while the label is edited. */
void drawMonoLabel (juce::Graphics&, juce::Label&, juce::Font& font, juce::Colour colour, float enabledAlpha, float disabledAlpha);
} // namespace ComboBoxDrawing
