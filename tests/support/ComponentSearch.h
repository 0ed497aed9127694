#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** The first component of that type inside parent (depth first) that matches, or nullptr. */
template <typename Type>
Type* findInside (juce::Component& parent, std::function<bool (Type&)> matches = {})
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child); found != nullptr && (matches == nullptr || matches (*found)))
            return found;
        if (auto* found = findInside<Type> (*child, matches))
            return found;
    }
    return nullptr;
}

/** The first text button inside parent that carries that text, or nullptr. */
inline juce::TextButton* textButtonInside (juce::Component& parent, const juce::String& text)
{
    return findInside<juce::TextButton> (parent, [&] (juce::TextButton& b) { return b.getButtonText() == text; });
}
