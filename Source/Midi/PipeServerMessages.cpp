/*
 * Builds and reads the payloads that cross the pipe, so both directions share one set of prefixes.
 * Outgoing text and MIDI go through payload, which puts the type byte in front. An incoming block
 * is checked with isKeepAlive, taken apart by split, and its text or bytes then go to
 * parseCommand, parseReply, parsePartialCount or midiMessageFrom. Nothing here keeps state, and
 * input that does not fit comes back as an ignored command, no reply or an empty optional.
 */
#include "PipeServerMessages.h"

namespace PipeServerMessages
{
    namespace
    {
        constexpr const char* openInputPrefix = "openMidiIn::";
        constexpr const char* openOutputPrefix = "openMidiOut::";
        constexpr const char* partialPrefix = "numBytesSoFar::";
    }

    juce::MemoryBlock payload (juce::uint8 type, const void* data, size_t size)
    {
        // The block starts uninitialised; the type byte and the copy below fill it completely.
        // With size 0 it holds the type byte alone, and data is not read.
        juce::MemoryBlock block (1 + size);
        block[0] = (char) type;
        if (size > 0)
            block.copyFrom (data, 1, size);
        return block;
    }

    juce::MemoryBlock textPayload (const juce::String& text)
    {
        // The byte count leaves out the terminating zero, so a reader has to take the length from
        // the payload's size.
        return payload (Type::text, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    juce::MemoryBlock midiPayload (const juce::MidiMessage& message)
    {
        return payload (Type::midi, message.getRawData(), (size_t) message.getRawDataSize());
    }

    juce::MemoryBlock keepAlivePayload()
    {
        return { keepAliveText, std::strlen (keepAliveText) };
    }

    bool isKeepAlive (const juce::MemoryBlock& payload)
    {
        // Compares the whole block, as there is no type byte to go by: split would take the
        // leading 'K' (75) for a type. The sizes are compared first, so memcmp stays within both
        // buffers.
        return payload.getSize() == std::strlen (keepAliveText) && std::memcmp (payload.getData(), keepAliveText, payload.getSize()) == 0;
    }

    juce::String openInputText (const juce::String& deviceName, int which)
    {
        return openInputPrefix + deviceName + "::" + juce::String (which);
    }

    juce::String openOutputText (const juce::String& deviceName)
    {
        return openOutputPrefix + deviceName;
    }

    Command parseCommand (const juce::String& text)
    {
        if (text == quitText)
            return { Command::Kind::quit, {}, 0 };
        if (text == initText)
            return { Command::Kind::init, {}, 0 };

        // The rest is the name as it stands, even with "::" inside it, since no role follows an
        // output.
        if (text.startsWith (openOutputPrefix))
            return { Command::Kind::openOutput, text.substring ((int) std::strlen (openOutputPrefix)), 0 };

        if (text.startsWith (openInputPrefix))
        {
            const auto rest = text.substring ((int) std::strlen (openInputPrefix));
            // The last separator counts because a device name may hold "::" itself:
            // "openMidiIn::A::B::2" leaves "A::B::2", whose last "::" is at 4, giving name "A::B"
            // and role 2. Without a separator the whole rest is the name.
            const auto lastSeparator = rest.lastIndexOf ("::");
            const auto name = lastSeparator >= 0 ? rest.substring (0, lastSeparator) : rest;
            const auto role = text.fromLastOccurrenceOf ("::", false, false).getIntValue();
            return { Command::Kind::openInput, name, role };
        }

        return {};
    }

    juce::String replyText (Reply reply)
    {
        switch (reply)
        {
            case Reply::inputOpened:  return "openMidiIn-OK";
            case Reply::inputFailed:  return "openMidiIn-FAIL";
            case Reply::outputOpened: return "openMidiOut-OK";
            case Reply::outputFailed: return "openMidiOut-FAIL";
            case Reply::none:         break;
        }
        return {};
    }

    Reply parseReply (const juce::String& text)
    {
        // Compares with what replyText writes, so the two directions cannot drift apart.
        for (auto reply : { Reply::inputOpened, Reply::inputFailed, Reply::outputOpened, Reply::outputFailed })
            if (text == replyText (reply))
                return reply;
        return Reply::none;
    }

    juce::String partialCountText (int numBytesSoFar)
    {
        return partialPrefix + juce::String (numBytesSoFar);
    }

    std::optional<int> parsePartialCount (const juce::String& text)
    {
        if (! text.startsWith (partialPrefix))
            return std::nullopt;
        return text.substring ((int) std::strlen (partialPrefix)).getIntValue();
    }

    Received split (const juce::MemoryBlock& block)
    {
        // An empty block has no type byte to read, and its size less one would wrap around.
        if (block.isEmpty())
            return {};
        auto* bytes = static_cast<const juce::uint8*> (block.getData());
        // The data pointer looks into the block and owns nothing, so the block must outlive the
        // result.
        return { bytes[0], bytes + 1, block.getSize() - 1 };
    }

    std::optional<juce::MidiMessage> midiMessageFrom (const juce::uint8* data, size_t size)
    {
        // The first byte must be a status byte; running status is refused.
        if (data == nullptr || size == 0 || data[0] < 0x80)
            return std::nullopt;

        const auto status = data[0];
        const auto dataBytesOnly = [&] (size_t from, size_t to)
        {
            for (auto i = from; i < to; ++i)
                if (data[i] >= 0x80)
                    return false;
            return true;
        };

        if (status == 0xf0)
        {
            // F0 F7 alone passes, with no data bytes between. The range ends before the last byte
            // because F7 itself is above 0x7F.
            if (size < 2 || data[size - 1] != 0xf7 || ! dataBytesOnly (1, size - 1))
                return std::nullopt;
        }
        else
        {
            // F4, F5 are undefined and F7 ends a SysEx message: none stands alone.
            if (status == 0xf4 || status == 0xf5 || status == 0xf7)
                return std::nullopt;
            // The status byte fixes the length: 90 3C 40 passes with 3 bytes, while 90 3C is
            // refused as too short.
            if (size != (size_t) juce::MidiMessage::getMessageLengthFromFirstByte (status) || ! dataBytesOnly (1, size))
                return std::nullopt;
        }

        return juce::MidiMessage (data, (int) size, 0.0);
    }
}
