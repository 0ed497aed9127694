/*
 * Keeps a slider and the label over it in step. A change of the slider's value rewrites the label
 * unless someone is typing in it, and typed text goes back through labelTextChanged as a
 * percentage turned into slider units.
 */
#include "CustomComponents/SequencerModAmountSlider.h"
#include "CustomComponents/NumericFieldLabel.h"

SequencerModAmountSlider::SequencerModAmountSlider (const juce::String& name)
    : juce::Slider (name)
{
    NumericFieldLabel::setUp (label, "0\n", 13.0f, juce::Justification::centredLeft,
                              juce::Colour (0xfffb9532), juce::Colour (0x00000000));
    addAndMakeVisible (label);

    setSize (40, 20);

    label.addListener (this);
    getValueObject().addListener (this);
    // Shows the starting value at once, as the listener hears only of later changes.
    valueChanged (getValueObject());
    setScrollWheelEnabled (false);
}

SequencerModAmountSlider::~SequencerModAmountSlider()
{
    getValueObject().removeListener (this);
    label.removeListener (this);
}

juce::String SequencerModAmountSlider::formatValue (double value)
{
    // Adding 0.5 before the cut to int rounds positive values: 81 gives 0.99 and so "OFF", 82
    // gives 1.0005 and so "1%".
    const auto percent = (int) ((float) value * 100.0f / 16384.0f + 0.5f);
    return percent != 0 ? juce::String (percent) + "%" : juce::String ("OFF");
}

void SequencerModAmountSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    label.showEditor();
}

void SequencerModAmountSlider::resized()
{
    label.setBounds (getLocalBounds());
}

void SequencerModAmountSlider::valueChanged (juce::Value&)
{
    if (! label.isBeingEdited())
        label.setText (formatValue (getValue()), juce::dontSendNotification);
}

void SequencerModAmountSlider::labelTextChanged (juce::Label*)
{
    // Drops the sign and any letters: "50%" becomes 50 and sets 8192, while "OFF" leaves nothing
    // and brings the old text back.
    const auto kept = label.getText().retainCharacters (".0123456789-");

    if (kept.isEmpty())
    {
        valueChanged (getValueObject());
        return;
    }

    // The label is refreshed by the value change itself.
    setValue (NumericFieldLabel::parse (kept) / 100.0 * 16384.0, juce::sendNotificationAsync);
}
