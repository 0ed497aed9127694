#pragma once

#include <juce_core/juce_core.h>

/** How the editor turns names into preset files and files into bank slots. */
namespace PresetFileNames
{
    /** Natural order of file names, without regard to case ("2.syx" before "10.syx"). */
    void sortByName (juce::Array<juce::File>& files);

    /** The slot of a hardware bank file: "000.syx" to "255.syx" give 0 to 255; any other name -1. */
    int slotOfBankFile (const juce::File& file);

    /** The file "Save preset as" writes for the file the user chose: the chosen name as plain
        ASCII with "/" turned into "#", which is also the preset's new name, and ".syx". When
        that is exactly the chosen file, the chosen file itself. */
    juce::File fileForChosenFile (const juce::File& chosen);

    /** The name of a preset saved as this file: the file's name without a ".syx" at its end (in
        any case). Only that counts as the extension; the name's own dots stay. */
    juce::String presetNameOf (const juce::File& file);
}
