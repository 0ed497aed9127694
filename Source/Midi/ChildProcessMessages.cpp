/*
 * Builds the payloads that travel between the two processes and reads them back strictly. Outgoing
 * trees are written in JUCE's binary form, while incoming ones go through TreeParser, which
 * accepts only a childless tree with int and string properties and gives an invalid tree for
 * anything else. MIDI bytes travel inside a tree as base64 text, so reading a message takes
 * fromPayload, then midiMessageFrom, which checks the text with fromBase64 before the bytes are
 * parsed.
 */
#include "ChildProcessMessages.h"
#include "HandlerFrames.h"
#include "PipeServerMessages.h"

namespace ChildProcessMessages
{
    namespace
    {
        // The type byte at the start of a property's value; the parser takes no other types.
        constexpr juce::uint8 intMarker = 1, stringMarker = 5;

        /** Reads the restricted tree form from a payload, never past its end. */
        class TreeParser
        {
        public:
            // Keeps a pointer into the payload, which must outlive the parser.
            explicit TreeParser (const juce::MemoryBlock& payload)
                : bytes (static_cast<const juce::uint8*> (payload.getData())), size (payload.getSize()) {}

            juce::ValueTree parse()
            {
                auto type = readText();
                if (! type || type->isEmpty())
                    return {};

                juce::ValueTree tree (*type);
                auto numProperties = readCompressedInt();
                // Every property takes at least three bytes: no count can exceed what is left.
                if (! numProperties || *numProperties < 0 || (size_t) *numProperties > remaining() / 3)
                    return {};

                for (int i = 0; i < *numProperties; ++i)
                {
                    auto name = readText();
                    if (! name || name->isEmpty())
                        return {};
                    auto value = readValue();
                    if (! value)
                        return {};
                    // A name that occurs twice keeps its last value.
                    tree.setProperty (*name, *value, nullptr);
                }

                auto numChildren = readCompressedInt();
                // Children are refused, and so are bytes left over after the tree: the payload
                // must be exactly one tree.
                if (! numChildren || *numChildren != 0 || position != size)
                    return {};
                return tree;
            }

        private:
            size_t remaining() const { return size - position; }

            /** Well-formed UTF-8 in its one shortest form, so that a name reads as what it says. */
            static bool isUtf8 (const juce::uint8* start, const juce::uint8* end)
            {
                const auto* chars = reinterpret_cast<const char*> (start);
                const auto length = (size_t) (end - start);
                if (! juce::CharPointer_UTF8::isValidString (chars, (int) length))
                    return false;
                const auto text = juce::String::fromUTF8 (chars, (int) length);
                // Writing the decoded text out again must give the same bytes, which turns away
                // longer encodings of the same characters.
                return text.getNumBytesAsUTF8() == length && std::memcmp (text.toRawUTF8(), chars, length) == 0;
            }

            std::optional<juce::String> readText()
            {
                auto* start = bytes + position;
                // The search stops at the payload's end, so a text without its terminating zero
                // fails instead of running on.
                auto* end = static_cast<const juce::uint8*> (std::memchr (start, 0, remaining()));
                if (end == nullptr || ! isUtf8 (start, end))
                    return std::nullopt;
                position += (size_t) (end - start) + 1;
                return juce::String::fromUTF8 (reinterpret_cast<const char*> (start), (int) (end - start));
            }

            std::optional<int> readCompressedInt()
            {
                if (remaining() < 1)
                    return std::nullopt;
                const auto sizeByte = bytes[position++];
                // The low seven bits say how many little-endian bytes follow and the top bit is
                // the sign: 02 2C 01 reads as 300, 81 05 as -5, and 00 alone as 0.
                const auto numBytes = (size_t) (sizeByte & 0x7f);
                if (numBytes > 4 || numBytes > remaining())
                    return std::nullopt;

                juce::uint32 magnitude = 0;
                for (size_t i = 0; i < numBytes; ++i)
                    magnitude |= (juce::uint32) bytes[position++] << (8 * i);
                // Keeps the magnitude within int, so that neither the cast nor the negation below
                // can overflow.
                if (magnitude > (juce::uint32) std::numeric_limits<int>::max())
                    return std::nullopt;
                return (sizeByte & 0x80) != 0 ? -(int) magnitude : (int) magnitude;
            }

            std::optional<juce::var> readValue()
            {
                auto length = readCompressedInt();
                // The length counts the type byte too, so it is at least 1, and contentSize below
                // cannot wrap round.
                if (! length || *length < 1 || (size_t) *length > remaining())
                    return std::nullopt;

                const auto marker = bytes[position];
                const auto* content = bytes + position + 1;
                const auto contentSize = (size_t) *length - 1;
                // Moves past the whole value by its stated length, whatever its type turns out to
                // be.
                position += (size_t) *length;

                // An int has a length of 5: the bytes 01 05 01 2A 00 00 00 give 42.
                if (marker == intMarker && contentSize == 4)
                    return juce::var ((int) juce::ByteOrder::littleEndianInt (content));

                // A text ends with its one terminating zero.
                if (marker == stringMarker && contentSize >= 1 && content[contentSize - 1] == 0
                    && std::memchr (content, 0, contentSize) == content + contentSize - 1
                    && isUtf8 (content, content + contentSize - 1))
                    return juce::var (juce::String::fromUTF8 (reinterpret_cast<const char*> (content), (int) contentSize - 1));

                return std::nullopt;
            }

            const juce::uint8* bytes;
            size_t size, position = 0;
        };
    }

    bool isControlMessage (const juce::MemoryBlock& payload, const char* which)
    {
        // Sizes are compared first, so a longer payload that merely begins with the message does
        // not count.
        return payload.getSize() == controlMessageSize && payload.matches (which, controlMessageSize);
    }

    juce::MemoryBlock controlMessage (const char* which)
    {
        return { which, controlMessageSize };
    }

    juce::MemoryBlock toPayload (const juce::ValueTree& tree)
    {
        // The 256 is only a starting size; the stream grows as needed.
        juce::MemoryOutputStream out (256);
        tree.writeToStream (out);
        return out.getMemoryBlock();
    }

    juce::ValueTree fromPayload (const juce::MemoryBlock& payload)
    {
        // Limits the size before parsing; an empty payload gives an invalid tree, the same answer
        // as a malformed one.
        if (payload.isEmpty() || payload.getSize() > HandlerFrames::maxPayloadSize)
            return {};
        return TreeParser (payload).parse();
    }

    juce::ValueTree slaveConnected() { return juce::ValueTree (slaveConnectedType); }
    juce::ValueTree quit() { return juce::ValueTree ("quit"); }

    juce::ValueTree midiMessage (const juce::MidiMessage& message, bool withChannel)
    {
        juce::ValueTree tree ("MidiMessage");
        // JUCE's base64 text starts with the byte count and a dot, the form that fromBase64
        // expects.
        tree.setProperty ("MidiData", juce::MemoryBlock (message.getRawData(), (size_t) message.getRawDataSize()).toBase64Encoding(), nullptr);
        if (withChannel)
            tree.setProperty ("Channel", message.getChannel(), nullptr);
        return tree;
    }

    juce::ValueTree partialSysex (int numBytesSoFar)
    {
        juce::ValueTree tree ("MidiMessagePartial");
        tree.setProperty ("numBytesSoFar", numBytesSoFar, nullptr);
        return tree;
    }

    juce::ValueTree openInput (const juce::String& deviceName, int which)
    {
        // The device name is part of the tree's type, not a property.
        juce::ValueTree tree (openInputPrefix + deviceName);
        tree.setProperty ("whichInput", which, nullptr);
        return tree;
    }

    juce::ValueTree openOutput (const juce::String& deviceName)
    {
        return juce::ValueTree (openOutputPrefix + deviceName);
    }

    juce::ValueTree reply (const juce::String& typeText)
    {
        juce::ValueTree tree ("SLAVE");
        tree.setProperty ("Type", typeText, nullptr);
        return tree;
    }

    juce::String inputReplyText (bool opened, int role)
    {
        // Only success names the role: role 1 gives "openMidiIn-1-OK", while a failure reads the
        // same for any role.
        return opened ? "openMidiIn-" + juce::String (role) + "-OK" : juce::String ("openMidiIn-FAIL");
    }

    juce::String outputReplyText (bool opened)
    {
        return opened ? "openMidiOut-OK" : "openMidiOut-FAIL";
    }

    std::optional<juce::MemoryBlock> fromBase64 (const juce::String& text)
    {
        // JUCE's reader sizes its block from the count before looking at anything else.
        const auto count = text.upToFirstOccurrenceOf (".", false, false);
        // At most seven digits, so the count stays below ten million before it is even compared
        // with the payload limit.
        if (count.isEmpty() || count.length() > 7 || ! count.containsOnly ("0123456789") || ! text.containsChar ('.'))
            return std::nullopt;

        const auto numBytes = count.getLargeIntValue();
        const auto chars = text.fromFirstOccurrenceOf (".", false, false);
        // Six bits go in a character, rounded up: 3 bytes need 4 characters and 4 bytes need 6. A
        // count that does not match its text is refused before any block is allocated for it.
        if (numBytes > HandlerFrames::maxPayloadSize || chars.length() != (int) ((numBytes * 8 + 5) / 6)
            || ! chars.containsOnly (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"))
            return std::nullopt;

        juce::MemoryBlock bytes;
        if (! bytes.fromBase64Encoding (text) || (juce::int64) bytes.getSize() != numBytes)
            return std::nullopt;
        return bytes;
    }

    std::optional<juce::MidiMessage> midiMessageFrom (const juce::ValueTree& tree, bool applyChannel)
    {
        if (! tree.hasType ("MidiMessage"))
            return std::nullopt;
        const auto& data = tree.getProperty ("MidiData");
        if (! data.isString())
            return std::nullopt;
        auto bytes = fromBase64 (data.toString());
        if (! bytes)
            return std::nullopt;

        auto message = PipeServerMessages::midiMessageFrom (static_cast<const juce::uint8*> (bytes->getData()), bytes->getSize());
        if (! message)
            return std::nullopt;

        // System messages such as SysEx have channel 0 and are left alone, since they have no
        // channel to replace.
        if (applyChannel && message->getChannel() > 0)
        {
            const auto& channel = tree.getProperty ("Channel");
            // A missing, non-int or out-of-range channel is not an error: the message keeps the
            // channel in its own bytes.
            if (channel.isInt() && juce::isPositiveAndNotGreaterThan ((int) channel, 16) && (int) channel > 0)
                message->setChannel ((int) channel);
        }
        return message;
    }
}
