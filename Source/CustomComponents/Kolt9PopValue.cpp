/*
 * Shows a value in a small bubble beside a control, over a picture with a leader line. showAt
 * picks the side, places the bubble and fades it in; hide fades it out but leaves the parameter id
 * and attached component as they were. While the label is being edited, setText and showAt do
 * nothing, so the bubble stays with the control and id whose value is being typed.
 */
#include "CustomComponents/Kolt9PopValue.h"
#include "BinaryData.h"

const char* const Kolt9PopValue::hoverhint_png = BinaryData::hoverhint_png;
const int Kolt9PopValue::hoverhint_pngSize = BinaryData::hoverhint_pngSize;
const char* const Kolt9PopValue::hoverhintMirror_png = BinaryData::hoverhintMirror_png;
const int Kolt9PopValue::hoverhintMirror_pngSize = BinaryData::hoverhintMirror_pngSize;

Kolt9PopValue::Kolt9PopValue()
{
    addAndMakeVisible (label);
    label.setFont (juce::Font (13.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff362314));
    label.setColour (juce::Label::textColourId, juce::Colour (0xffe1b251));
    label.setColour (juce::Label::outlineColourId, juce::Colour (0xffd5a120));
    label.setColour (juce::TextEditor::textColourId, juce::Colour (0xffc89632));
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff362314));
    label.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffc89632));
    label.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffc89632));

    picture = juce::ImageCache::getFromMemory (hoverhint_png, hoverhint_pngSize);
    mirroredPicture = juce::ImageCache::getFromMemory (hoverhintMirror_png, hoverhintMirror_pngSize);

    setSize (60, 33);
    // The bubble must not take the mouse from the controls it covers.
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
}

Kolt9PopValue::~Kolt9PopValue()
{
    animator.cancelAllAnimations (false);
}

void Kolt9PopValue::paint (juce::Graphics& g)
{
    // The picture is larger than the bubble: its value box lies under the label, its leader
    // line runs out of the bubble's lower corner towards the control.
    const auto w = (float) getWidth(), h = (float) getHeight();
    // At the initial 60 by 33 the picture measures about 105 by 36 and starts at y -3 and x -41,
    // or x -5 when mirrored; the factors keep this fit at other sizes.
    const juce::Rectangle<float> area (mirrored ? -0.0833f * w : -0.6833f * w, -0.0909f * h, 1.75f * w, 1.0909f * h);
    g.drawImage (mirrored ? mirroredPicture : picture, area);
}

void Kolt9PopValue::resized()
{
    // Gives the label 20 of 33 pixels and leaves the lower part to the leader line.
    label.setBounds (0, 0, getWidth(), juce::roundToInt ((float) getHeight() * 0.6061f));
}

void Kolt9PopValue::setText (const juce::String& text, int newParameterId)
{
    if (label.isBeingEdited())
        return;

    label.setText (text, juce::dontSendNotification);
    parameterId = newParameterId;
}

void Kolt9PopValue::showAt (juce::Component* target, int newParameterId)
{
    if (label.isBeingEdited())
        return;

    parameterId = newParameterId;
    attachedComponent = target;

    if (target != nullptr)
    {
        if (auto* parent = target->getParentComponent())
        {
            const auto parentBounds = parent->getBounds();
            // In a parent 800 wide, a control at x 500 lies past the middle and gets the 60 wide
            // bubble on its left, at 440; one at x 100 gets it at its right edge.
            mirrored = target->getX() > (parentBounds.getRight() - parentBounds.getX()) / 2;
            const auto x = mirrored ? target->getX() - getWidth() : target->getRight();
            // Puts the bubble's lower edge at the control's middle, but not above the top: a
            // middle of 20 gives -13, held at 0. The position is in the coordinates of the
            // control's parent, so the bubble's own parent must have the same origin.
            const auto y = juce::jlimit (0, 1000, target->getBounds().getCentreY() - getHeight());
            setTopLeftPosition (x, y);
            repaint();
        }
    }

    setVisible (true);
    animator.fadeIn (this, 100);
}

void Kolt9PopValue::hide()
{
    animator.fadeOut (this, 250);
}
