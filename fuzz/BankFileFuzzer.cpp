// Bank files chosen for import, and banks from the instrument: a whole bank with any of its bytes
// changed, or cut short, is either refused or splits into slot files that the preset codec takes.
#include "Presets/BankFile.h"
#include "Presets/SysexReader.h"
#include <cstdlib>
#include <set>

namespace
{
    void require (bool condition)
    {
        if (! condition)
            std::abort();
    }

    /** A whole bank as the editor builds one from a folder without slot files: every slot zero. */
    const juce::MemoryBlock& wholeBank()
    {
        static const juce::MemoryBlock bank = BankFile::fromSlotFiles (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kolt9-fuzz-no-slot-files"));
        return bank;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    // The input changes a whole bank: its first byte cuts it short (when its top bit is set), then
    // each 4 bytes set one byte: 3 bytes of offset, 1 of value.
    auto bank = wholeBank();
    std::set<int> touchedSlots { 0, BankFile::numSlots - 1 };
    size_t at = 0;
    if (size > 0 && (data[0] & 0x80) != 0)
        bank.setSize (bank.getSize() - (size_t) (data[at++] & 0x7f) * 1601 - 1);

    for (; at + 4 <= size; at += 4)
    {
        const auto offset = (int) ((((unsigned) data[at] << 16) | ((unsigned) data[at + 1] << 8) | data[at + 2]) % (unsigned) bank.getSize());
        static_cast<juce::uint8*> (bank.getData())[offset] = data[at + 3];
        if (offset >= BankFile::headerSize)
            touchedSlots.insert (juce::jmin (BankFile::numSlots - 1, (offset - BankFile::headerSize) / BankFile::slotStride));
    }

    if (! BankFile::isBankDump (bank))
    {
        require (bank.getSize() == (size_t) BankFile::dumpSize || BankFile::slotFileOf (bank, 0).isEmpty());
        return 0;
    }

    for (auto slot : touchedSlots)
    {
        const auto file = BankFile::slotFileOf (bank, slot);
        require (file.getSize() == (size_t) BankFile::slotFileSize);
        SysexReader preset;
        require (preset.fillPresetFromMemory (file));
    }
    require (BankFile::slotFileOf (bank, BankFile::numSlots).isEmpty() && BankFile::slotFileOf (bank, -1).isEmpty());
    return 0;
}
