#pragma once

#include <vector>
#include "InstanceModel.h"

/** Loading a preset into an instance: the dump becomes the current sound and every parameter
    follows it. Any thread: the dispatcher loads the instrument's replies on its MIDI thread. */
class PresetLoading
{
public:
    PresetLoading (InstanceModel& model, ParameterChangeSink& changes);

    /** Makes the dump the current sound and sets every parameter from it; with send, every
        parameter also goes to the instrument. A reader without a preset dump changes nothing. */
    void load (const SysexReader& reader, bool send);
    /** The same with a preset file, which becomes the librarian's loaded preset file. False,
        with nothing changed, when the file is missing or holds no preset. */
    bool load (const juce::File& file, bool send);

private:
    InstanceModel& model;
    ParameterChangeSink& changes;
    /** Word of the preset record -> the first parameter stored in it; -1 for none. */
    std::vector<int> parameterForWord;
};
