#include "Kolt9Slider.h"

namespace
{
    bool altHeldNow()
    {
        return juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown();
    }
}

Kolt9Slider::Kolt9Slider (const juce::String& name) : juce::Slider (name)
{
}

Kolt9Slider::~Kolt9Slider() = default;

void Kolt9Slider::mouseDown (const juce::MouseEvent& e)
{
    mouseDownPosition = juce::Desktop::getMousePosition();

    if (altHeldNow())
    {
        // Back to the default; the panel hears of it a moment later and sends it. No drag starts.
        setValue (getDoubleClickReturnValue(), juce::sendNotificationAsync);
        return;
    }

    e.source.enableUnboundedMouseMovement (true, false);
    juce::Slider::mouseDown (e);
}

void Kolt9Slider::mouseDrag (const juce::MouseEvent& e)
{
    if (altHeldNow())
        return;
    juce::Slider::mouseDrag (e);
}

void Kolt9Slider::mouseUp (const juce::MouseEvent& e)
{
    // Unbounded movement ends first, so the base class leaves the pointer where it is ...
    e.source.enableUnboundedMouseMovement (false);
    juce::Slider::mouseUp (e);
    // ... and the pointer reappears where the press began.
    juce::Desktop::setMousePosition (mouseDownPosition);
}

void Kolt9Slider::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The panel opens typed entry; the control itself keeps its value.
    if (auto* parent = getParentComponent())
        parent->mouseDoubleClick (e);
}

void Kolt9Slider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Slider::mouseWheelMove (e, wheel);
}

void Kolt9Slider::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    juce::Slider::modifierKeysChanged (modifiers);
}
