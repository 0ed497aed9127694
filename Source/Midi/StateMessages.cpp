/*
 * Sorts messages into numbered kinds from their bytes alone, so that equal numbers mark messages
 * of which the latest counts.
 */
#include "StateMessages.h"

namespace
{
    constexpr int soundDumpBytes = 756, sequenceDumpBytes = 414, parameterChangeBytes = 10;
}

int StateMessages::stateOf (const juce::MidiMessage& m)
{
    // A parameter is known by its NRPN address.
    const auto* b = m.getRawData();
    const auto n = m.getRawDataSize();
    // The length check comes first, so b[4] below is within the message.
    if (n < 5 || b[0] != 0xf0 || b[1] != 0x04 || b[2] != 0x0c || b[n - 1] != 0xf7)
        return -1;

    if (b[3] == 0x04 && n == soundDumpBytes)
        return 0x04;
    if (b[3] == 0x08 && n == sequenceDumpBytes)
        return 0x08;
    // The offset keeps addresses clear of 0x04 and 0x08: bytes 2 and 3 give 65536 + 256 + 3 =
    // 65795.
    if (b[3] == 0x37 && b[4] == 0x01 && n == parameterChangeBytes)
        return 0x10000 + b[5] * 128 + b[6];
    return -1;
}

int StateMessages::programSelectOf (const juce::MidiMessage& m)
{
    if (m.isSysEx() || m.getChannel() < 1)
        return -1;
    const auto channel = m.getChannel() - 1;
    // Three numbers per channel: channel 2 has 3 and 4 for the bank selects and 5 for the program
    // change.
    if (m.isProgramChange())
        return channel * 3 + 2;
    if (m.isController() && (m.getControllerNumber() == 0 || m.getControllerNumber() == 32))
        return channel * 3 + (m.getControllerNumber() == 0 ? 0 : 1);
    return -1;
}
