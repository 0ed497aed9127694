#include "BankDumpReceiver.h"
#include "Presets/SafeFileWriter.h"
#include "Protocol/OutgoingMessages.h"
#include "Protocol/PageEvents.h"
#include "Storage/LibraryFolders.h"

namespace
{
    constexpr int headerSize = 23, presetDataSize = 732, slotStride = 796, presetDumpSize = 756;
}

BankDumpReceiver::BankDumpReceiver (InstanceModel& m) : model (m)
{
}

void BankDumpReceiver::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    if (! message.isSysEx())
        return;

    const auto* b = message.getRawData();
    const int size = message.getRawDataSize();
    if (size < 6 || b[1] != 0x04 || b[2] != 0x0c)
        return;

    auto& pages = model.pages;
    const int command = b[3];

    if ((command == 0x04 && size == presetDumpSize) || (command == 0x05 && b[4] == 0x05)
        || (command == 0x06 && b[4] == 0x06 && b[5] == 0x07) || command == 0x07)
    {
        const bool withSettings = command == 0x07 && size == 828;
        pages.post ([withSettings] (PageLink& link) { link.instrumentPresent (withSettings); });
        return;
    }

    if (command != 0x01 || b[5] != 0x00)
        return;

    model.sysexSeen = true;

    if (size != bankDumpSize || b[size - 1] != 0xf7 || ! writeSlotFiles (model.folders.hardwareBankFolder, b))
    {
        pages.post ([size] (PageLink& link) { link.invalidBankDump (size); });
        return;
    }

    juce::MemoryBlock dump (b, (size_t) size);
    pages.post ([dump] (PageLink& link)
    {
        link.bankReceived (dump);
        link.librarianCommand (2);
    });
    model.outgoing.requestGlobal();
}

bool BankDumpReceiver::writeSlotFiles (const juce::File& bankFolder, const juce::uint8* bankDump)
{
    // Only data bytes between the header and the final F7, or the files would not be presets.
    for (int i = 1; i < bankDumpSize - 1; ++i)
        if (bankDump[i] > 0x7f)
            return false;

    // Each slot file: the preset-file header, the slot's 732 bytes, F7.
    SysexReader empty;
    empty.fillMemoryFromPreset();
    juce::MemoryBlock file (empty.getDump());
    if (file.getSize() != (size_t) presetDumpSize)
        return false;

    for (const auto& entry : juce::RangedDirectoryIterator (bankFolder, false, "*", juce::File::findFiles))
        entry.getFile().deleteFile();
    bankFolder.createDirectory();

    bool allWritten = true;
    for (int n = 0; n < numSlots; ++n)
    {
        file.copyFrom (bankDump + headerSize + n * slotStride, headerSize, (size_t) presetDataSize);
        auto slotFile = bankFolder.getChildFile (juce::String (n).paddedLeft ('0', 3) + ".syx");
        allWritten = SafeFileWriter::replaceFileWithData (slotFile, file.getData(), file.getSize()) && allWritten;
    }
    return allWritten;
}
