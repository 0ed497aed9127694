#include "PresetCategories.h"
#include "Storage/CategoryFile.h"

namespace PresetCategories
{
    juce::StringArray readNames (const juce::File& categoriesFile)
    {
        if (auto document = CategoryFile::load (categoriesFile))
            return CategoryFile::names (*document);
        return {};
    }
}
