#include "EndingMessages.h"
#include "Protocol/SysexText.h"
#include <algorithm>

namespace
{
    // Made as the program loads: the queue asks of every message, the audio thread's among them,
    // and the first question must not be the one that allocates.
    const auto transferCancelBytes = SysexText::toBytes (EndingMessages::transferCancelText);
    const auto goodbyeBytes = SysexText::toBytes (EndingMessages::goodbyeText);

    bool hasBytes (const juce::MidiMessage& message, const std::vector<juce::uint8>& bytes)
    {
        return message.getRawDataSize() == (int) bytes.size() && std::equal (bytes.begin(), bytes.end(), message.getRawData());
    }
}

bool EndingMessages::isTransferCancel (const juce::MidiMessage& message)
{
    return hasBytes (message, transferCancelBytes);
}

bool EndingMessages::isGoodbye (const juce::MidiMessage& message)
{
    return hasBytes (message, goodbyeBytes);
}

juce::MidiMessage EndingMessages::transferCancel()
{
    return juce::MidiMessage (transferCancelBytes.data(), (int) transferCancelBytes.size());
}

juce::MidiMessage EndingMessages::goodbye()
{
    return juce::MidiMessage (goodbyeBytes.data(), (int) goodbyeBytes.size());
}
