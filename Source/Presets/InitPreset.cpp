/*
 * Builds the init preset in layers, each overwriting the one before: a cleared record, the
 * parameter table's defaults, a few named exceptions, two words set by index, and a silent
 * one-step sequence. The memory image is filled last, from the finished record.
 */
#include "InitPreset.h"
#include "Parameters/ParametersManager.h"

SysexReader InitPreset::create (const ParametersManager& parameters)
{
    SysexReader preset;
    preset.clearAllPresetParameters();
    preset.setPresetName ("Init Preset");
    preset.setPresetCategory (0);

    for (int id = 0; id < parameters.getNumParameters(); ++id)
    {
        // A row whose structureId is 0, negative or past the record has no word here and is
        // skipped.
        auto* row = parameters.getRow (id);
        if (row != nullptr && row->structureId > 0 && row->structureId < KT9_PRESET::numWords)
            preset.unpackedPreset[(size_t) row->structureId] = (juce::uint16) juce::roundToInt (row->defaultValue);
    }

    // Where the init sound differs from the table's defaults.
    auto setWord = [&] (const char* name, int value)
    {
        // Every row with this name is set; a name the table lacks changes nothing.
        for (int id = 0; id < parameters.getNumParameters(); ++id)
            if (auto* row = parameters.getRow (id); row != nullptr && row->name == name && row->structureId > 0)
                preset.unpackedPreset[(size_t) row->structureId] = (juce::uint16) value;
    };
    setWord ("p_Glide_Gate", 0);
    setWord ("p_LFO1_Sync", 0);
    setWord ("p_LFO1_Clk_Div", 10);
    setWord ("p_Osc2_Wave", 5337);

    preset.unpackedPreset[66] = 0;
    preset.unpackedPreset[67] = 0;

    for (auto& step : preset.sequence.steps)
    {
        step = {};
        step.modulation = 128;
    }
    preset.sequence.firstStep = 0;
    preset.sequence.lastStep = 0;

    // PackPreset assigns nothing to these ten words, so they need a known value before the dump is
    // made.
    preset.packedPreset.words.fill (0);   // words 231..240 included
    preset.fillMemoryFromPreset();
    return preset;
}
