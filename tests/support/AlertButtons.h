#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The button of an alert box or prompt that carries that text, or nullptr. */
inline juce::Button* alertButtonNamed (juce::AlertWindow& box, const juce::String& text)
{
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}
