#pragma once

#include <juce_core/juce_core.h>

/** The instrument's whole bank as one SysEx message of 203800 bytes, and its mirror on disk: the
    256 slot files "000.syx" to "255.syx" of the "Hardware bank" folder. Slot i's 732 preset bytes
    lie at 23 + 796 i in the bank, and at 23 in its slot file. No GUI: the page runs the split on
    a thread of its own. */
namespace BankFile
{
    constexpr int dumpSize = 203800, headerSize = 23, slotStride = 796, presetDataSize = 732, numSlots = 256;
    constexpr int slotFileSize = 756;

    juce::String slotFileName (int slot);

    /** A whole bank of this instrument: exactly 203800 bytes, F0 04 0C 01 first, F7 last, only data
        bytes between. */
    bool isBankDump (const void* data, size_t size);
    inline bool isBankDump (const juce::MemoryBlock& bank) { return isBankDump (bank.getData(), bank.getSize()); }

    /** The preset file of one slot of a whole bank: the blank preset-file header, the slot's 732
        bytes, F7. */
    juce::MemoryBlock slotFileOf (const juce::MemoryBlock& bank, int slot);

    /** The bank built from the slot files of a folder: the 732 bytes of each slot file that holds
        a preset, zeros for the others and for the 64 bytes after each slot. */
    juce::MemoryBlock fromSlotFiles (const juce::File& folder);

    /** Makes the 256 slot files of the bank the folder's whole content. They are written into a
        new folder beside it, which takes its place only once every file is complete (sub-folders
        of the old one come along). False, with the old folder as it was, when that fails. */
    bool replaceSlotFiles (const juce::File& bankFolder, const juce::MemoryBlock& bank);
}
