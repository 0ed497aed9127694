#include "EndingMessages.h"
#include "Protocol/SysexText.h"
#include <algorithm>

namespace
{
    bool hasBytes (const juce::MidiMessage& message, const std::vector<juce::uint8>& bytes)
    {
        return message.getRawDataSize() == (int) bytes.size() && std::equal (bytes.begin(), bytes.end(), message.getRawData());
    }
}

bool EndingMessages::isTransferCancel (const juce::MidiMessage& message)
{
    static const auto bytes = SysexText::toBytes (transferCancelText);
    return hasBytes (message, bytes);
}

bool EndingMessages::isGoodbye (const juce::MidiMessage& message)
{
    static const auto bytes = SysexText::toBytes (goodbyeText);
    return hasBytes (message, bytes);
}
