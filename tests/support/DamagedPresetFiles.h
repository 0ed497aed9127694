#pragma once

#include <juce_core/juce_core.h>
#include "Presets/SysexReader.h"

/** Preset files the editor must refuse: a preset cut short, and whole 756-byte dumps with
    another maker's header, with a byte above 7F inside, or without their final F7. */
namespace DamagedPresetFiles
{
    enum class Damage { truncated, foreignHeader, byteAbove7F, noFinalF7 };

    inline const char* nameOf (Damage damage)
    {
        switch (damage)
        {
            case Damage::truncated:     return "truncated";
            case Damage::foreignHeader: return "foreign header";
            case Damage::byteAbove7F:   return "byte above 7F";
            case Damage::noFinalF7:     return "no final F7";
        }
        return "";
    }

    /** Rewrites a preset file with the damage. */
    inline void damage (const juce::File& file, Damage damage)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        auto* b = static_cast<juce::uint8*> (bytes.getData());
        switch (damage)
        {
            case Damage::truncated:     bytes.setSize (500); break;
            case Damage::foreignHeader: b[1] = 0x43; break;
            case Damage::byteAbove7F:   b[300] = 0x80; break;
            case Damage::noFinalF7:     b[bytes.getSize() - 1] = 0x00; break;
        }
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
    /** The damages that keep the file at 756 bytes, so that the preset table lists it. */
    constexpr Damage ofWholeLength[] = { Damage::foreignHeader, Damage::byteAbove7F, Damage::noFinalF7 };
}
