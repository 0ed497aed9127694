#include "PresetFileNames.h"
#include "Parameters/Converters.h"

namespace PresetFileNames
{
    void sortByName (juce::Array<juce::File>& files)
    {
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
        {
            return a.getFileName().compareNatural (b.getFileName(), false) < 0;
        });
    }

    int slotOfBankFile (const juce::File& file)
    {
        const auto name = file.getFileName();
        if (name.length() != 7 || ! name.endsWithIgnoreCase (".syx"))
            return -1;

        const auto digits = name.substring (0, 3);
        if (! digits.containsOnly ("0123456789"))
            return -1;

        const auto slot = digits.getIntValue();
        return slot <= 255 ? slot : -1;
    }

    juce::String presetNameOf (const juce::File& file)
    {
        const auto name = file.getFileName();
        return name.endsWithIgnoreCase (".syx") ? name.dropLastCharacters (4) : name;
    }

    juce::File fileForChosenFile (const juce::File& chosen)
    {
        const auto chosenName = presetNameOf (chosen);

        auto name = juce::File::createLegalFileName (Converters::convertStringToAscii (chosenName).replace ("/", "#")).trim();
        if (name.isEmpty())
            name = "Untitled";

        if (name == chosenName && chosen.hasFileExtension (".syx"))
            return chosen;
        return chosen.getSiblingFile (name + ".syx");
    }
}
