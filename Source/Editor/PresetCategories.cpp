#include "PresetCategories.h"

namespace PresetCategories
{
    juce::StringArray readNames (const juce::File& categoriesFile)
    {
        juce::StringArray names;
        if (auto root = juce::parseXML (categoriesFile))
            for (auto* child : root->getChildIterator())
                names.add (child->getStringAttribute ("Name"));
        return names;
    }
}
