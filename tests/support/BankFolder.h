#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>
#include "Presets/SysexReader.h"

/** Slot files for tests: "000.syx" ... in a bank folder, each a preset named after its slot. */
namespace BankFolder
{
    inline juce::File slotFile (const juce::File& folder, int slot)
    {
        return folder.getChildFile (juce::String (slot).paddedLeft ('0', 3) + ".syx");
    }

    inline juce::String nameOfSlot (int slot)
    {
        static const char* words[] = { "Warm Pad", "Deep Bass", "Glass Keys", "Sync Lead", "Night Drone", "Brass Stab",
                                       "Soft Choir", "Acid Line", "Bell Tower", "Wobble", "Dust Storm", "Hollow Flute" };
        return juce::String (words[slot % 12]) + " " + juce::String (slot / 12 + 1);
    }

    /** Writes the slots first .. first + count - 1; category = slot % 22. */
    inline void write (const juce::File& folder, int first = 0, int count = 256)
    {
        folder.createDirectory();
        for (int slot = first; slot < first + count; ++slot)
        {
            SysexReader preset;
            preset.setPresetName (nameOfSlot (slot));
            preset.setPresetCategory (slot % 22);
            preset.fillMemoryFromPreset();
            slotFile (folder, slot).replaceWithData (preset.getDump().getData(), preset.getDump().getSize());
        }
    }

    inline juce::String presetNameIn (const juce::File& folder, int slot)
    {
        return SysexReader (slotFile (folder, slot)).getPresetName();
    }

    /** The slots of the store-to-slot dumps (F0 04 0C 05 01 ...) among the messages, in order. */
    inline juce::Array<int> slotsStored (const std::vector<juce::MidiMessage>& messages)
    {
        juce::Array<int> slots;
        for (auto& m : messages)
            if (m.isSysEx() && m.getRawDataSize() == 756 && m.getRawData()[3] == 0x05)
                slots.add (m.getRawData()[5] * 128 + m.getRawData()[6]);
        return slots;
    }
}
