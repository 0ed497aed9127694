#include "StateMessages.h"

namespace
{
    constexpr int soundDumpBytes = 756, sequenceDumpBytes = 414, parameterChangeBytes = 10;

    /** The state a message sets: the command that sets it, and for a parameter its NRPN
        address; -1 for a message that is not only a state. */
    int stateOf (const juce::MidiMessage& m)
    {
        const auto* b = m.getRawData();
        const auto n = m.getRawDataSize();
        if (n < 5 || b[0] != 0xf0 || b[1] != 0x04 || b[2] != 0x0c || b[n - 1] != 0xf7)
            return -1;

        if (b[3] == 0x04 && n == soundDumpBytes)
            return 0x04;
        if (b[3] == 0x08 && n == sequenceDumpBytes)
            return 0x08;
        if (b[3] == 0x37 && b[4] == 0x01 && n == parameterChangeBytes)
            return 0x10000 + b[5] * 128 + b[6];
        return -1;
    }
}

bool StateMessages::replaces (const juce::MidiMessage& newer, const juce::MidiMessage& older)
{
    const auto state = stateOf (newer);
    return state >= 0 && state == stateOf (older);
}
