#pragma once

#include <juce_core/juce_core.h>

/** How the editor turns names into preset files and files into bank slots. */
namespace PresetFileNames
{
    /** Natural order of file names, without regard to case ("2.syx" before "10.syx"). */
    void sortByName (juce::Array<juce::File>& files);

    /** The slot of a hardware bank file: "000.syx" to "255.syx" give 0 to 255; any other name -1. */
    int slotOfBankFile (const juce::File& file);

    struct SaveTarget
    {
        juce::File file;
        juce::String presetName;
    };

    /** Where "Save preset as" writes, for the file the user chose: the preset takes the chosen
        name as plain ASCII with "/" turned into "#". When that is exactly the chosen file's
        name, the chosen file is written (the user has agreed to replace it). When the name had
        to change, the file gets the changed name, and " copy" with a number when a file of
        that name exists already, so no other file is silently replaced. */
    SaveTarget targetForChosenFile (const juce::File& chosen);
}
