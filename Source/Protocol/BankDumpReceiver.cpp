/*
 * Sorts the instrument's SysEx for the librarian page and turns each recognised reply into one
 * task on the page link. Settings replies and short acknowledgements pass on a size or a sign of
 * presence; a bank dump passes on its bytes. Messages that match no pattern are dropped without a
 * trace.
 */
#include "BankDumpReceiver.h"
#include "Presets/SysexReader.h"
#include "Protocol/PageEvents.h"

BankDumpReceiver::BankDumpReceiver (InstanceModel& m) : model (m)
{
}

void BankDumpReceiver::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    if (! message.isSysEx())
        return;

    const auto* b = message.getRawData();
    const int size = message.getRawDataSize();
    // A byte that the message does not have matches nothing.
    auto byteIs = [b, size] (int index, int value) { return index < size && b[index] == value; };
    // The size test guards the read of b[3] below.
    if (! byteIs (1, 0x04) || ! byteIs (2, 0x0c) || size < 4)
        return;

    auto& pages = model.pages;
    const int command = b[3];

    if (command == 0x07)
    {
        pages.post ([size] (PageLink& link) { link.instrumentSettingsReply (size); });
        return;
    }

    if ((command == 0x04 && size == SysexReader::presetDumpSize) || (command == 0x05 && byteIs (4, 0x05))
        || (command == 0x06 && byteIs (4, 0x06) && byteIs (5, 0x07)))
    {
        pages.post ([] (PageLink& link) { link.instrumentPresent (false); });
        return;
    }

    if (command != 0x01 || ! byteIs (5, 0x00))
        return;

    // Set before the length test, so a bank dump of the wrong size also counts as an answer.
    model.sysexSeen = true;

    if (size != bankDumpSize)
    {
        pages.post ([size] (PageLink& link) { link.invalidBankDump (size); });
        return;
    }

    // The page writes the files from its own copy, on a thread of its own.
    juce::MemoryBlock dump (b, (size_t) size);
    pages.post ([dump = std::move (dump)] (PageLink& link) { link.bankReceived (dump); });
}
