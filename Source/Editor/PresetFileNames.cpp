/*
 * Sorts preset files and converts between file names, preset names and bank slots, working on the
 * names alone without reading a file.
 */
#include "PresetFileNames.h"
#include "Storage/LibraryFiles.h"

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
        // Seven characters are three digits and ".syx", so "7.syx" is no slot.
        if (name.length() != 7 || ! name.endsWithIgnoreCase (".syx"))
            return -1;

        const auto digits = name.substring (0, 3);
        // Needed before getIntValue, which would read "1a2" as 1.
        if (! digits.containsOnly ("0123456789"))
            return -1;

        const auto slot = digits.getIntValue();
        // "255.syx" gives 255, "256.syx" gives -1.
        return slot <= 255 ? slot : -1;
    }

    juce::String presetNameOf (const juce::File& file)
    {
        const auto name = file.getFileName();
        return name.endsWithIgnoreCase (".syx") ? name.dropLastCharacters (4) : name;
    }

    juce::File fileForChosenFile (const juce::File& chosen)
    {
        const auto folder = chosen.getParentDirectory();
        const auto named = LibraryFiles::childFor (folder, presetNameOf (chosen), ".syx");
        // An empty file means that no usable name came out of the chosen one.
        if (named == juce::File())
            return LibraryFiles::childFor (folder, "Untitled", ".syx");

        // A name typed with the extension in another case keeps it.
        if (chosen.hasFileExtension (".syx") && presetNameOf (named) == presetNameOf (chosen))
            return chosen;
        // Reached when the name was changed or typed without the extension.
        return named;
    }
}
