/*
 * Draws combo boxes as bare text and an arrow, with all measures scaled from a 16 pixel design
 * height. The look's methods pass their own font and colour to the shared drawing functions, which
 * set the font's height again on each call. Choices go through drawMonoLabel and the text for no
 * choice straight to drawMonoText, so both land on the same baseline. The red look differs only in
 * its constructor values.
 */
#include "Look/ComboBoxLooks.h"

#include "Look/EmbeddedFonts.h"

namespace
{
const juce::Colour arrowAmber { 0xffc89632 };
}

namespace ComboBoxDrawing
{
void fillArrow (juce::Graphics& g, int buttonX, int buttonY, int buttonW, int buttonH, juce::Colour colour)
{
    const auto bx = (float) buttonX, by = (float) buttonY, bw = (float) buttonW, bh = (float) buttonH;
    juce::Path arrow;
    // In a 16 by 16 button at the origin the tip is at (8, 10.4) and the upper corners are at (12,
    // 5.6) and (4, 5.6).
    arrow.addTriangle (bx + 0.5f * bw, by + 0.65f * bh, bx + 0.75f * bw, by + 0.35f * bh, bx + 0.25f * bw, by + 0.35f * bh);
    g.setColour (colour);
    g.fillPath (arrow);
}

void drawMonoText (juce::Graphics& g, const juce::String& text, juce::Point<int> origin, int height, juce::Font& font, juce::Colour colour)
{
    g.setColour (colour);
    const auto s = (float) (height / 16.0);
    // This resizes the caller's font object. A height of 32 gives a scale of 2: font 22, text 4
    // pixels in, baseline at 30.
    font.setHeight (11.0f * s);
    g.setFont (font);
    g.drawSingleLineText (text.substring (0, 24), origin.x + (int) (2.0f * s), origin.y + (int) (15.0f * s), juce::Justification::left);
}

void drawMonoLabel (juce::Graphics& g, juce::Label& label, juce::Font& font, juce::Colour colour, float enabledAlpha, float disabledAlpha)
{
    // The label's text editor shows the text during an edit; drawing here as well would put it
    // there twice.
    if (label.isBeingEdited())
        return;

    label.setMinimumHorizontalScale (1.0f);
    drawMonoText (g, label.getText(), {}, label.getHeight(), font,
                  colour.withMultipliedAlpha (label.isEnabled() ? enabledAlpha : disabledAlpha));
}
} // namespace ComboBoxDrawing

ComboboxGothamBookFont::ComboboxGothamBookFont() : font (EmbeddedFonts::gothamBook (12.0f)) {}

juce::Font ComboboxGothamBookFont::getComboBoxFont (juce::ComboBox&)
{
    return font;
}

ComboboxQuartzMonoFont::ComboboxQuartzMonoFont() : ComboboxQuartzMonoFont (juce::Colour::fromRGB (200, 150, 50), 1.0f, 0.5f, 0.55f) {}

ComboboxQuartzMonoFont::ComboboxQuartzMonoFont (juce::Colour text, float enabled, float disabled, float hint)
    : comboFont (EmbeddedFonts::quartzMono (11.0f)), textColour (text), enabledAlpha (enabled), disabledAlpha (disabled), hintShare (hint) {}

void ComboboxQuartzMonoFont::drawComboBox (juce::Graphics& g, int, int, bool, int buttonX, int buttonY, int buttonW, int buttonH,
                                           juce::ComboBox& box)
{
    if (box.isEnabled())
        ComboBoxDrawing::fillArrow (g, buttonX, buttonY, buttonW, buttonH, arrowAmber);
}

juce::Font ComboboxQuartzMonoFont::getComboBoxFont (juce::ComboBox& box)
{
    // The height is 10 per 16 pixels here but 11 in drawMonoText, and both set the same member, so
    // getComboFont returns whichever came last.
    comboFont.setHeight (10.0f * (float) (box.getHeight() / 16.0));
    return comboFont;
}

void ComboboxQuartzMonoFont::drawLabel (juce::Graphics& g, juce::Label& label)
{
    ComboBoxDrawing::drawMonoLabel (g, label, comboFont, textColour, enabledAlpha, disabledAlpha);
}

void ComboboxQuartzMonoFont::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    // Amber: dimmer than a choice, so "--Unassigned--" reads as a hint, not a value. Red: a port
    // still to be chosen, whose "Please choose..." must stay as readable as a red choice.
    const auto alpha = (box.isEnabled() ? enabledAlpha : disabledAlpha) * hintShare;
    // The graphics context is the box's here, not the label's, so the label's position has to be
    // added. An enabled amber box gives an alpha of 0.55, a disabled one 0.275.
    ComboBoxDrawing::drawMonoText (g, box.getTextWhenNothingSelected(), label.getPosition(), label.getHeight(), comboFont,
                                   textColour.withMultipliedAlpha (alpha));
}

ComboboxQuartzMonoFontRed::ComboboxQuartzMonoFontRed() : ComboboxQuartzMonoFont (juce::Colours::red, 0.6f, 0.4f, 1.0f) {}
