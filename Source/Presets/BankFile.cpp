/*
 * Converts between a whole bank dump and a folder of slot files, in both directions. Splitting
 * goes through replaceSlotFiles, which checks the dump, has slotFileOf cut out each slot and
 * writes the results to a staging folder that is then renamed into place. Building goes through
 * fromSlotFiles, which lays each readable preset's bytes into a zeroed bank. Both rest on the same
 * layout: 23 header bytes, 256 slots of 796 bytes and a closing F7 make 203800.
 */
#include "BankFile.h"
#include "Presets/SysexReader.h"
#include "Storage/LibraryFiles.h"

namespace BankFile
{
namespace
{
    // Written at the head of a bank built from the slot files.
    const juce::uint8 builtBankHeader[headerSize] = { 0xf0, 0x04, 0x0c, 0x01, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60,
                                                      0, 0, 0, 0, 0, 0, 0, 0x01 };

    // The file must not exist yet: FileOutputStream appends to an existing one, and the size check
    // would then fail.
    bool writeWhole (const juce::File& file, const juce::MemoryBlock& content)
    {
        {
            juce::FileOutputStream out (file, 0x8000);
            if (out.failedToOpen() || ! out.write (content.getData(), content.getSize()))
                return false;
        }
        // The stream writes its last bytes as it closes; the size tells whether all of them went.
        return file.getSize() == (juce::int64) content.getSize();
    }
}

juce::String slotFileName (int slot)
{
    return juce::String (slot).paddedLeft ('0', 3) + ".syx";
}

bool isBankDump (const void* data, size_t size)
{
    if (data == nullptr || size != (size_t) dumpSize)
        return false;

    auto* b = static_cast<const juce::uint8*> (data);
    if (b[0] != 0xf0 || b[1] != 0x04 || b[2] != 0x0c || b[3] != 0x01 || b[dumpSize - 1] != 0xf7)
        return false;

    // The first and last bytes are left out, since F0 and F7 are themselves above 0x7f.
    for (int i = 1; i < dumpSize - 1; ++i)
        if (b[i] > 0x7f)
            return false;
    return true;
}

juce::MemoryBlock slotFileOf (const juce::MemoryBlock& bank, int slot)
{
    // A blank preset file as the codec writes one, made once.
    static const juce::MemoryBlock blankFile = []
    {
        SysexReader blank;
        blank.fillMemoryFromPreset();
        return blank.getDump();
    }();

    auto file = blankFile;
    if (file.getSize() != (size_t) slotFileSize || bank.getSize() < (size_t) dumpSize || ! juce::isPositiveAndBelow (slot, numSlots))
        return {};

    // Slot 2, for example, starts at 23 + 2 * 796 = 1615 in the bank and lands at 23 in the file;
    // its 732 bytes end at 754, leaving 755 for the F7.
    file.copyFrom (static_cast<const juce::uint8*> (bank.getData()) + headerSize + slot * slotStride, headerSize, (size_t) presetDataSize);
    static_cast<juce::uint8*> (file.getData())[slotFileSize - 1] = 0xf7;
    return file;
}

juce::MemoryBlock fromSlotFiles (const juce::File& folder)
{
    juce::MemoryBlock bank ((size_t) dumpSize, true);
    bank.copyFrom (builtBankHeader, 0, (size_t) headerSize);
    static_cast<juce::uint8*> (bank.getData())[dumpSize - 1] = 0xf7;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto file = folder.getChildFile (slotFileName (slot));
        juce::MemoryBlock content;
        // Decoding serves only as a test; the bytes are copied from the file as they stand, so a
        // preset in an older format goes into the bank unconverted.
        SysexReader preset;
        // Only a preset gives its bytes: nothing is read past the end of a short file.
        if (file.existsAsFile() && file.getSize() <= 64 * 1024 && file.loadFileAsData (content) && preset.fillPresetFromMemory (content))
            bank.copyFrom (static_cast<const juce::uint8*> (content.getData()) + headerSize, headerSize + slot * slotStride, (size_t) presetDataSize);
    }
    return bank;
}

bool replaceSlotFiles (const juce::File& bankFolder, const juce::MemoryBlock& bank)
{
    if (! isBankDump (bank) || bankFolder == juce::File())
        return false;

    // Both working folders are siblings of the bank folder, so that the swap is a rename within
    // one parent. Leftovers of an earlier run are cleared first.
    const auto parent = bankFolder.getParentDirectory();
    const auto incoming = parent.getChildFile (bankFolder.getFileName() + ".incoming");
    const auto previous = parent.getChildFile (bankFolder.getFileName() + ".previous");
    incoming.deleteRecursively();
    previous.deleteRecursively();
    if (! incoming.createDirectory())
        return false;

    for (int slot = 0; slot < numSlots; ++slot)
        if (! writeWhole (incoming.getChildFile (slotFileName (slot)), slotFileOf (bank, slot)))
        {
            incoming.deleteRecursively();
            return false;
        }

    // Up to here the old folder is untouched. It has to move aside before the new one can take its
    // name.
    if (bankFolder.exists() && ! bankFolder.moveFileTo (previous))
    {
        incoming.deleteRecursively();
        return false;
    }

    if (! incoming.moveFileTo (bankFolder))
    {
        // The old folder gets its name back, so a failed swap leaves the bank as it was.
        previous.moveFileTo (bankFolder);
        incoming.deleteRecursively();
        return false;
    }

    // Only sub-folders are carried over; loose files in the old folder go when it is deleted.
    for (const auto& folder : previous.findChildFiles (juce::File::findDirectories, false))
        if (const auto back = LibraryFiles::inFolder (bankFolder, folder.getFileName()); back != juce::File())
            folder.moveFileTo (back);
    previous.deleteRecursively();
    return true;
}
}
