#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

/** What the editor knows of the instrument's side of the conversation: the NRPN it selected
    last, the data entry since then, the bank select and the current program. The outgoing
    messages and the incoming dispatcher share it; the MIDI threads, the host's threads and the
    message thread all read and write it, so every field is atomic. */
struct ProtocolState
{
    std::atomic<int> selectedNrpnMsb { 0 }, selectedNrpnLsb { 0 };
    std::atomic<int> dataEntryMsb { 0 }, dataEntryLsb { 0 };
    /** The parameter that data entry (controllers 6 and 38) changes; 0 means none. */
    std::atomic<int> selectedParameter { 0 };
    std::atomic<int> bankSelectMsb { 0 }, bankSelectLsb { 0 };
    /** The instrument's current preset slot; -1 until it is known. */
    std::atomic<int> currentProgramNumber { -1 };
    std::atomic<int> lastPitchWheelValue { 8192 };
    /** Bytes received so far of a SysEx message still arriving. */
    std::atomic<juce::int64> partialSysexByteCount { 0 };

    void selectNrpn (int msb, int lsb) noexcept
    {
        selectedNrpnMsb = msb;
        selectedNrpnLsb = lsb;
    }
};
