/*
 * Shows an integer as a label reading the slider's value plus an offset, optionally over a level
 * bar. The slider's Value object is the single source: when it changes, valueChanged works out the
 * label text and the bar from it. Typed text runs the other way, through labelTextChanged, which
 * takes the offset off again before setting the value. The inner slider only displays a level,
 * while the bar that grows from the centre is drawn in paint.
 */
#include "CustomComponents/Kolt9_NumSlider.h"
#include "CustomComponents/NumericFieldLabel.h"

namespace
{
    const juce::Colour barColour { 0xc5605406 };

    // The shiny-button shape of the V2 look with every side flat: a shaded rectangle, outlined.
    void drawBarShape (juce::Graphics& g, juce::Rectangle<float> area, float strokeWidth)
    {
        // The bipolar bar's stroke of 0.9 puts this limit at 0.99 pixels. On a field 55 wide a
        // step is 55 / 256 = 0.215 pixels, so values 124 to 132 draw no bar, while 123 and 133 do.
        if (area.getWidth() <= strokeWidth * 1.1f || area.getHeight() <= strokeWidth * 1.1f)
            return;

        juce::Path outline;
        outline.addRectangle (area);

        juce::ColourGradient gradient (barColour, 0.0f, area.getY(),
                                       barColour.overlaidWith (juce::Colour (0x070000ff)), 0.0f, area.getBottom(), false);
        gradient.addColour (0.5, barColour.overlaidWith (juce::Colour (0x33ffffff)));
        gradient.addColour (0.51, barColour.overlaidWith (juce::Colour (0x110000ff)));
        g.setGradientFill (gradient);
        g.fillPath (outline);

        g.setColour (juce::Colour (0x80000000));
        g.strokePath (outline, juce::PathStrokeType (strokeWidth));
    }
}

Kolt9_NumSlider::Kolt9_NumSlider (const juce::String& name)
    : juce::Slider (name)
{
    bar.setRange (0.0, 127.0, 1.0);
    bar.setSliderStyle (juce::Slider::LinearBar);
    bar.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 80, 20);
    // Alpha 0 hides the bar's own number, which would otherwise show behind the label.
    bar.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0x00fbd200));
    setBarColour (barColour);
    bar.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (bar);

    NumericFieldLabel::setUp (label, juce::translate ("0\n"), 14.0f, juce::Justification::centred,
                              juce::Colour (0xffc39604), juce::Colours::white);
    label.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (label);

    setSize (55, 20);

    label.addListener (this);
    getValueObject().addListener (this);
    setOffset (0);
    setDisplayBar (false, false);
    valueChanged (getValueObject());
    setScrollWheelEnabled (false);
}

Kolt9_NumSlider::~Kolt9_NumSlider()
{
    // The Value belongs to the Slider base, which outlives this class's part of the object.
    getValueObject().removeListener (this);
    label.removeListener (this);
}

void Kolt9_NumSlider::setOffset (int newOffset)
{
    offset = newOffset;
    // Offset -64 on a range of 0 to 127 gives value 64, which reads 0; offset 1 is held at value 0
    // and reads 1.
    setValue (-offset, juce::dontSendNotification);

    // The value may not have moved (it is held in the range), but what it shows has.
    valueChanged (getValueObject());
}

void Kolt9_NumSlider::setDisplayBar (bool show, bool isBipolar)
{
    showBar = show;
    bipolar = isBipolar;
    bar.setVisible (show && ! isBipolar);
    repaint();
}

void Kolt9_NumSlider::setBarColour (juce::Colour colour)
{
    bar.setColour (juce::Slider::thumbColourId, colour);
    bar.setColour (juce::Slider::trackColourId, colour);
}

void Kolt9_NumSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    label.showEditor();
}

juce::Rectangle<float> Kolt9_NumSlider::getBipolarBarArea (double value, float width)
{
    // In floating point throughout, so a field narrower than 256 pixels still shows its bar.
    const auto v = (float) value;
    // Half the width stands for 128 steps: at width 256, value 64 spans 64 to 128 and value 192
    // spans 128 to 192.
    const auto perStep = width / 256.0f;

    if (v < 128.0f)
    {
        const auto w = perStep * (128.0f - v);
        return { width / 2.0f - w, 1.0f, w, 40.0f };
    }

    return { width / 2.0f, 1.0f, perStep * v - width / 2.0f, 40.0f };
}

void Kolt9_NumSlider::paint (juce::Graphics& g)
{
    if (! (showBar && bipolar))
        return;

    g.setColour (findColour (juce::Slider::textBoxOutlineColourId));
    g.drawRect (getLocalBounds(), 1);

    drawBarShape (g, getBipolarBarArea (getValue(), (float) getWidth()), 0.9f);
}

void Kolt9_NumSlider::resized()
{
    bar.setBounds (getLocalBounds());
    label.setBounds (getLocalBounds());
    label.setFont (label.getFont().withHeight ((float) getHeight() / 1.6f));
}

void Kolt9_NumSlider::valueChanged (juce::Value&)
{
    // A value that arrives while the user types is not shown over the typing.
    if (label.isBeingEdited())
        return;

    const auto shown = (int) getValue() + offset;
    label.setText (juce::String (shown), juce::dontSendNotification);

    // Range 0 to 127 with offset -64 gives 63: value 127 reads 63 and fills the bar, value 64
    // reads 0 and empties it. Lower values come out negative, and the bar's own range holds them
    // at 0.
    const auto fullScale = getMaximum() + (double) offset;
    // A range whose maximum + offset is 0 has no full scale: the bar stays empty.
    const auto barValue = std::abs (fullScale) < 0.5 ? 0.0 : (double) shown / fullScale * 127.0;
    bar.setValue (barValue, juce::dontSendNotification);
    repaint();
}

void Kolt9_NumSlider::labelTextChanged (juce::Label*)
{
    const auto kept = label.getText().retainCharacters ("0123456789-");

    if (kept.isEmpty())
    {
        label.setText (juce::String ((int) getValue() + offset), juce::dontSendNotification);
        return;
    }

    setValue (NumericFieldLabel::parse (kept) - offset, juce::sendNotificationAsync);
    // Called directly because a number that leaves the value where it was, such as one beyond the
    // range, triggers no change callback, and the label would keep the raw typing.
    valueChanged (getValueObject());
}
