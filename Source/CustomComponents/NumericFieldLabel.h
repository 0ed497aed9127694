#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <cmath>

/** What the value label of the numeric fields shares: it covers the field, takes no clicks (the
    field opens its editor), and a double-click setting that keeps an edit on loss of focus. */
namespace NumericFieldLabel
{
    inline void setUp (juce::Label& label, const juce::String& firstText, float fontHeight,
                       juce::Justification justification, juce::Colour text, juce::Colour editorBackground)
    {
        label.setText (firstText, juce::dontSendNotification);
        label.setFont (juce::Font (fontHeight, juce::Font::plain));
        label.setJustificationType (justification);
        label.setEditable (false, true, false);
        label.setColour (juce::Label::backgroundColourId, juce::Colour (0x00ad7b7b));
        label.setColour (juce::Label::textColourId, text);
        label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
        label.setColour (juce::TextEditor::backgroundColourId, editorBackground);
        label.setInterceptsMouseClicks (false, false);
    }

    /** A typed number, held far inside what a double and the sliders' arithmetic can carry. */
    inline double parse (const juce::String& kept)
    {
        const auto n = kept.getDoubleValue();
        return std::isfinite (n) ? juce::jlimit (-1.0e12, 1.0e12, n) : (n > 0 ? 1.0e12 : -1.0e12);
    }
}
