#pragma once

#include <juce_core/juce_core.h>

/** The category names of "PresetCategories.xml": the "Name" of each child of its root, in
    order, so that names[i] is category number i. A missing or unreadable file gives the default
    names (and is mended, see CategoryFile::load). */
namespace PresetCategories
{
    juce::StringArray readNames (const juce::File& categoriesFile);

    /** The name of category number i, or empty when there is none. */
    inline juce::String nameOf (const juce::StringArray& names, int category)
    {
        return juce::isPositiveAndBelow (category, names.size()) ? names[category] : juce::String();
    }
}
