#pragma once

#include <juce_core/juce_core.h>
#include "Presets/SysexReader.h"

/** Preset files the editor must refuse: a preset cut short, and a whole 756-byte dump with
    another maker's header. */
namespace DamagedPresetFiles
{
    enum class Damage { truncated, foreignHeader };

    inline const char* nameOf (Damage damage) { return damage == Damage::truncated ? "truncated" : "foreign header"; }

    /** Rewrites a preset file with the damage. */
    inline void damage (const juce::File& file, Damage damage)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        if (damage == Damage::truncated)
            bytes.setSize (500);
        else
            static_cast<juce::uint8*> (bytes.getData())[1] = 0x43;
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    /** A new preset file of that name, damaged. */
    inline juce::File write (const juce::File& file, Damage damage, const juce::String& presetName = "Damaged")
    {
        file.getParentDirectory().createDirectory();
        SysexReader preset;
        preset.setPresetName (presetName);
        preset.writePresetToFile (file);
        DamagedPresetFiles::damage (file, damage);
        return file;
    }

    constexpr Damage both[] = { Damage::truncated, Damage::foreignHeader };
}
