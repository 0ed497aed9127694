/*
 * Shows a slider's value in tenths and takes typed numbers back at ten times their size. The value
 * object's listener refreshes the label, but leaves it alone while it is being edited so that
 * typing is not overwritten.
 */
#include "CustomComponents/SetupVarianceSlider.h"
#include "CustomComponents/NumericFieldLabel.h"

SetupVarianceSlider::SetupVarianceSlider (const juce::String& name)
    : juce::Slider (name)
{
    NumericFieldLabel::setUp (label, "22.0 C", 14.0f, juce::Justification::centredRight,
                              juce::Colour (0xfffb9532), juce::Colour (0x00000000));
    label.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (label);

    setSize (70, 20);

    label.addListener (this);
    getValueObject().addListener (this);
    valueChanged (getValueObject());
    setScrollWheelEnabled (false);
}

SetupVarianceSlider::~SetupVarianceSlider()
{
    getValueObject().removeListener (this);
    label.removeListener (this);
}

juce::String SetupVarianceSlider::formatValue (double value)
{
    return juce::String ((float) value / 10.0f, 1) + " c";
}

void SetupVarianceSlider::mouseDown (const juce::MouseEvent& e)
{
    juce::Slider::mouseDown (e);

    // Either the event's own modifiers or the live button state is enough to open the editor.
    if (e.mods.isRightButtonDown() || juce::ModifierKeys::getCurrentModifiersRealtime().isRightButtonDown())
        label.showEditor();
}

void SetupVarianceSlider::resized()
{
    label.setBounds (getLocalBounds());
    // The text follows the field's height: 20 gives 12.5. The constructor's setSize already comes
    // through here, replacing the 14 given at set-up.
    label.setFont (label.getFont().withHeight ((float) getHeight() / 1.6f));
}

void SetupVarianceSlider::valueChanged (juce::Value&)
{
    if (! label.isBeingEdited())
        label.setText (formatValue (getValue()), juce::dontSendNotification);
}

void SetupVarianceSlider::labelTextChanged (juce::Label*)
{
    // The unit is dropped, so "2.5 c" is read as 2.5 and sets 25.
    const auto kept = label.getText().retainCharacters (".0123456789-");

    if (kept.isEmpty())
    {
        label.setText (formatValue (getValue()), juce::dontSendNotification);
        return;
    }

    setValue (NumericFieldLabel::parse (kept) * 10.0, juce::sendNotificationAsync);
    // Typing "2.50" over 25 changes no value and so brings no notification; this call still puts
    // "2.5 c" back.
    valueChanged (getValueObject());
}
