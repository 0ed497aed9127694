#include "PresetCategories.h"
#include "Storage/GuardedXml.h"

namespace PresetCategories
{
    juce::StringArray readNames (const juce::File& categoriesFile)
    {
        juce::StringArray names;
        juce::MemoryBlock content;
        if (! categoriesFile.loadFileAsData (content))
            return names;

        // A file of the user's data folder: anything may have changed it.
        if (auto root = GuardedXml::parse (static_cast<const char*> (content.getData()), content.getSize()))
            for (auto* child : root->getChildIterator())
                names.add (child->getStringAttribute ("Name"));
        return names;
    }
}
