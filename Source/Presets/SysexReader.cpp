/*
 * Translates between 7-bit SysEx dumps and the values of a preset. Reading a preset checks the
 * whole block, keeps it as the dump, decodes its byte triples into 16-bit words and unpacks those
 * into the record and the step sequence; writing takes the same path backwards. The packed words
 * stand in the middle and serve presets and sequence dumps alike, so an edit of the record or the
 * steps reaches a dump only after it has been packed. The word decoder keeps its place in the
 * object, and each run starts by resetting it.
 */
#include "SysexReader.h"
#include "Parameters/Converters.h"

namespace
{
    constexpr juce::uint8 sysexStart = 0xF0, sysexEnd = 0xF7;
    constexpr juce::uint8 manufacturerId = 0x04, deviceId = 0x0C;
    constexpr int sequenceFirstWord = 28, numSequenceWords = 130;
    // The 64 steps have two words each, in 28..91 and 92..155, and word 156 holds the first and
    // last step. PackSequence leaves word 157, the last of the 130, at 0.
    constexpr int stepWordsA = 28, stepWordsB = 92, stepRangeWord = 156;

    /** True when the block starts with a whole dump of the given size: F0 04 0C (and the command
        byte, when one is asked for), F7 at its last byte and only data bytes in between. */
    bool isWholeDump (const void* data, size_t size, int dumpSize, int command)
    {
        // The size comes first, as the header and the last byte are read next. A longer block
        // passes, with F7 expected at dumpSize - 1 and not at its own end.
        if (data == nullptr || size < (size_t) dumpSize)
            return false;

        auto* bytes = static_cast<const juce::uint8*> (data);
        if (bytes[0] != sysexStart || bytes[1] != manufacturerId || bytes[2] != deviceId
            || bytes[dumpSize - 1] != sysexEnd)
            return false;
        if (command >= 0 && bytes[3] != command)
            return false;

        for (int i = 1; i < dumpSize - 1; ++i)
            if (bytes[i] > 0x7F)
                return false;
        return true;
    }

    juce::MemoryBlock messageBytes (const juce::MidiMessage& message)
    {
        return { message.getRawData(), (size_t) juce::jmax (0, message.getRawDataSize()) };
    }

    void appendHeader (juce::uint8* out, std::initializer_list<juce::uint8> start)
    {
        // The common tail of the headers: zeros up to byte 14, 60, seven zeros, 01.
        std::fill (out, out + SysexReader::headerSize, (juce::uint8) 0);
        std::copy (start.begin(), start.end(), out);
        out[14] = 0x60;
        out[22] = 0x01;
    }
}

//==============================================================================
bool SysexReader::CArpeg::GetRatchetBit (juce::uint16 step) const
{
    return step < numSteps && (steps[step].ratchet & 1) != 0;
}

void SysexReader::CArpeg::SetRatchetBit (juce::uint16 step, bool on)
{
    if (step < numSteps)
        steps[step].ratchet = on ? 1 : 0;
}

bool SysexReader::CArpeg::GetSkipBit (juce::uint16 step) const
{
    return step < numSteps && (steps[step].skip & 1) != 0;
}

void SysexReader::CArpeg::SetSkipBit (juce::uint16 step, bool on)
{
    if (step < numSteps)
        steps[step].skip = on ? 1 : 0;
}

//==============================================================================
SysexReader::SysexReader() : dump ((size_t) presetDumpSize, true)
{
    std::fill (unpackedPreset.nameBytes(), unpackedPreset.nameBytes() + KT9_PRESET::nameLength, (juce::uint8) ' ');
}

SysexReader::SysexReader (const juce::File& presetFile) : SysexReader()
{
    // Set before the load, which reads this member. A failed load leaves a new record that still
    // remembers the file.
    file = presetFile;
    fillPresetFromFile();
}

//==============================================================================
template <typename WordSink>
int SysexReader::decodeWords (const juce::uint8* bytes, int numBytes, int maxWords, WordSink&& storeWord)
{
    // A decode that ended inside a triple would otherwise shift the words of this one.
    decoderPosition = 0;
    int numWords = 0;
    juce::uint8 highByte = 0;

    for (int i = 0; i < numBytes && numWords < maxWords; ++i)
    {
        // A copy, because sx_decode puts the decoded byte in its place; the end test below needs
        // the byte as it came.
        auto byte = bytes[i];
        const bool restart = byte == sysexStart;

        if (i >= headerSize)
        {
            if (sx_decode (byte, restart))
            {
                // Position 2 after a true result means the high byte has just come out; it waits
                // until the third byte gives the low half and the word can be stored.
                if (decoderPosition == 2)
                    highByte = byte;
                else
                    storeWord (numWords++, (juce::uint16) ((highByte << 8) | byte));
            }
        }
        else if (restart)
        {
            decoderPosition = 0;
        }

        if (bytes[i] == sysexEnd)
            break;
    }

    return numWords;
}

bool SysexReader::sx_decode (juce::uint8& byte, bool reset)
{
    if (reset)
        decoderPosition = 0;

    switch (decoderPosition)
    {
        case 0:
            decoderByte0 = byte;
            decoderPosition = 1;
            return false;

        case 1:
            decoderByte1 = byte;
            byte = (juce::uint8) (((decoderByte0 & 0x0F) << 4) | (byte >> 2));
            decoderPosition = 2;
            return true;

        default:
            byte = (juce::uint8) (((decoderByte1 & 0x03) << 6) | byte);
            decoderPosition = 0;
            return true;
    }
}

void SysexReader::sx_encode (juce::uint16 word, juce::uint8* threeBytes)
{
    // The word is split into 4, 6 and 6 bits, with 40 hex added to the first byte. ABCD becomes 4A
    // 2F 0D; sx_decode makes AB from the first two bytes and CD from the last two.
    threeBytes[0] = (juce::uint8) (0x40 | (word >> 12));
    threeBytes[1] = (juce::uint8) ((word >> 6) & 0x3F);
    threeBytes[2] = (juce::uint8) (word & 0x3F);
}

//==============================================================================
bool SysexReader::fillPresetFromMemory (const juce::MemoryBlock& block)
{
    if (! isWholeDump (block.getData(), block.getSize(), presetDumpSize, -1))
        return false;

    dump = block;
    decodeWords (static_cast<const juce::uint8*> (dump.getData()), presetDumpSize, PACKED_PRESET::numWords,
                 [this] (int index, juce::uint16 word) { packedPreset[(size_t) index] = word; });

    UnpackPreset (packedPreset, unpackedPreset);
    // Takes the format from packed word 25, so the words must be decoded by now.
    UnpackSequence (packedPreset);
    return true;
}

bool SysexReader::fillPresetFromSysex (const juce::MidiMessage& message)
{
    return fillPresetFromMemory (messageBytes (message));
}

void SysexReader::fillMemoryFromPreset()
{
    PackPreset (unpackedPreset, packedPreset);
    // Comes after PackPreset because its checksum takes in all the packed words, and before the
    // encoding, which copies the words as they are.
    PackSequence (packedPreset);
    fillMemoryFromPackedPreset();
}

void SysexReader::fillMemoryFromPackedPreset()
{
    // Not cleared, because every byte is written below: 23 of header, 244 times 3 of words and the
    // closing F7 make 756.
    dump.setSize ((size_t) presetDumpSize, false);
    auto* out = static_cast<juce::uint8*> (dump.getData());

    appendHeader (out, { sysexStart, manufacturerId, deviceId, 0x04, 0x07 });
    for (int i = 0; i < PACKED_PRESET::numWords; ++i)
        sx_encode (packedPreset[(size_t) i], out + headerSize + 3 * i);
    out[presetDumpSize - 1] = sysexEnd;
}

//==============================================================================
void SysexReader::PackSequence (PACKED_PRESET& packed)
{
    for (int w = sequenceFirstWord; w < sequenceFirstWord + numSequenceWords; ++w)
        packed[(size_t) w] = 0;

    for (int s = 0; s < numSteps; ++s)
    {
        const auto& step = sequence.steps[(size_t) s];
        // Bits 0..6 hold the pitch, 7 the ratchet, 8..13 the velocity without its lowest bit, 14
        // the rest and 15 the tie. Pitch 60, velocity 101 and a tie give B23C, from which
        // unpackSteps reads velocity 100.
        packed[(size_t) (stepWordsA + s)] = (juce::uint16) ((step.pitch1 & 0x7F)
                                                            | ((step.ratchet & 1) << 7)
                                                            | ((step.velocity & 0x7E) << 7)
                                                            | ((step.rest & 1) << 14)
                                                            | ((step.tie & 1) << 15));
        packed[(size_t) (stepWordsB + s)] = (juce::uint16) ((step.pitch2 & 0x7F)
                                                            | ((step.skip & 1) << 7)
                                                            | ((step.modulation & 0xFF) << 8));
    }

    // First step 0 and last step 15 give 03C0. The checksum follows once the last word it covers
    // is set.
    packed[stepRangeWord] = (juce::uint16) (((sequence.lastStep & 0x3F) << 6) | (sequence.firstStep & 0x3F));
    ComputePresetChecksum (packed, PACKED_PRESET::numWords);
}

namespace
{
    juce::uint16 stepPitch (juce::uint16 word)
    {
        // A stored 127 reads as note 0; 0..126 stay as they are.
        auto pitch = (juce::uint16) (word & 0x7F);
        return pitch == 127 ? (juce::uint16) 0 : pitch;
    }

    void unpackSteps (SysexReader::CArpeg& sequence, PACKED_PRESET& packed, bool newFormat)
    {
        for (int s = 0; s < SysexReader::numSteps; ++s)
        {
            // References, so clearing the flag bits of an older format changes the packed words
            // too, and they agree with the flags read from them.
            auto& a = packed[(size_t) (stepWordsA + s)];
            auto& b = packed[(size_t) (stepWordsB + s)];
            auto& step = sequence.steps[(size_t) s];

            if (! newFormat)
            {
                // The older formats had no ratchet or skip bits.
                a = (juce::uint16) (a & ~0x80);
                b = (juce::uint16) (b & ~0x80);
            }

            step.pitch1 = stepPitch (a);
            step.ratchet = (juce::uint8) ((a >> 7) & 1);
            step.velocity = (juce::uint16) (((a >> 8) & 0x3F) * 2);
            step.rest = (juce::uint8) ((a >> 14) & 1);
            step.tie = (juce::uint8) ((a >> 15) & 1);
            step.pitch2 = stepPitch (b);
            step.skip = (juce::uint8) ((b >> 7) & 1);
            // Older formats have 7 bits of modulation, which land in the upper half of the range:
            // a word of 8000 hex gives 128 + 64 = 192, while the new format reads the same word as
            // 128.
            step.modulation = newFormat ? (juce::uint16) (b >> 8) : (juce::uint16) (128 + (b >> 9));
        }

        const auto range = packed[stepRangeWord];
        // Older formats have the last step in bits 8..13 and start at step 0: 0F00 means steps 0
        // to 15.
        sequence.firstStep = newFormat ? (juce::uint16) (range & 0x3F) : (juce::uint16) 0;
        sequence.lastStep = newFormat ? (juce::uint16) ((range >> 6) & 0x3F) : (juce::uint16) ((range >> 8) & 0x3F);
    }
}

void SysexReader::UnpackSequence (PACKED_PRESET& packed)
{
    unpackSteps (sequence, packed, (packed[25] & 0xFF) > 5);
}

void SysexReader::UnpackSequenceForSequenceSysex (PACKED_PRESET& packed)
{
    // Needs the sequence message in dump already; fewer than 5 bytes there count as version 0, an
    // older format.
    const int version = dump.getSize() > 4 ? (int) static_cast<const juce::uint8*> (dump.getData())[4] : 0;
    unpackSteps (sequence, packed, version >= 6);
}

juce::MemoryBlock SysexReader::createMemoryFromPackedSequence() const
{
    juce::MemoryBlock block ((size_t) sequenceDumpSize, false);
    auto* out = static_cast<juce::uint8*> (block.getData());

    // Byte 4, the 07, is what UnpackSequenceForSequenceSysex takes for the version, so this dump
    // is read back in the new format. The words below come from packedPreset: edited steps need
    // PackSequence first.
    appendHeader (out, { sysexStart, manufacturerId, deviceId, 0x08, 0x07, 0x02 });
    for (int i = 0; i < numSequenceWords; ++i)
        sx_encode (packedPreset[(size_t) (sequenceFirstWord + i)], out + headerSize + 3 * i);
    out[sequenceDumpSize - 1] = sysexEnd;
    return block;
}

void SysexReader::decodeSequence (const juce::MemoryBlock& block)
{
    // Up to the closing F7, which is never taken for a byte of a word: a short message's last
    // triple, cut off, gives no word.
    dump = block;
    // A message of 61 bytes gives 60 here; less the 23 of the header, 37 bytes make 12 words and a
    // lone byte that is dropped.
    const auto numBytes = juce::jmin ((int) dump.getSize(), sequenceDumpSize) - 1;
    decodeWords (static_cast<const juce::uint8*> (dump.getData()), numBytes, numSequenceWords,
                 [this] (int index, juce::uint16 word) { packedPreset[(size_t) (sequenceFirstWord + index)] = word; });
    // Unpacks all 64 steps, also those the message did not reach, from what the packed words hold;
    // step edits that were never packed are lost.
    UnpackSequenceForSequenceSysex (packedPreset);
}

bool SysexReader::fillPackedSequenceFromMemory (const juce::MemoryBlock& block)
{
    if (! isWholeDump (block.getData(), block.getSize(), sequenceDumpSize, 0x08))
        return false;

    decodeSequence (block);
    return true;
}

bool SysexReader::fillPackedSequenceFromSysex (const juce::MidiMessage& message)
{
    // The instrument's message is whole as it stands, whatever its length: the check is of the
    // message itself, the shortest being F0 04 0C 08 F7.
    auto block = messageBytes (message);
    const auto size = (int) block.getSize();
    // The length is tested first because isWholeDump, given the message's own size, would read
    // header bytes beyond the end of a shorter one.
    if (size < 5 || ! isWholeDump (block.getData(), block.getSize(), size, 0x08))
        return false;

    decodeSequence (block);
    return true;
}

//==============================================================================
bool SysexReader::fillGlobalsFromMemory (const juce::MemoryBlock& block)
{
    if (! isWholeDump (block.getData(), block.getSize(), globalsDumpSize, 0x07))
        return false;

    dump = block;
    decodeWords (static_cast<const juce::uint8*> (dump.getData()), globalsDumpSize, numGlobalWords,
                 [this] (int index, juce::uint16 word) { globalWords[(size_t) index] = word; });
    return true;
}

bool SysexReader::fillGlobalsFromSysex (const juce::MidiMessage& message)
{
    return fillGlobalsFromMemory (messageBytes (message));
}

//==============================================================================
juce::String SysexReader::getPresetName() const
{
    char text[KT9_PRESET::nameLength + 1] = {};
    int length = 0;
    for (int i = 0; i < KT9_PRESET::nameLength; ++i)
    {
        const auto c = unpackedPreset.nameBytes()[i];
        // Zeros and bytes above 7F are left out and the rest closes up: A, 0, B reads as "AB".
        if (c != 0 && c < 0x80)
            text[length++] = (char) c;
    }
    return juce::String (text, (size_t) length).trimEnd();
}

void SysexReader::setPresetName (const juce::String& name)
{
    const auto padded = Converters::convertStringToAscii (name).paddedRight (' ', KT9_PRESET::nameLength);
    auto* bytes = unpackedPreset.nameBytes();
    std::fill (bytes, bytes + KT9_PRESET::nameLength, (juce::uint8) 0);

    auto characters = padded.getCharPointer();
    for (int i = 0; i < KT9_PRESET::nameLength && ! characters.isEmpty(); ++i)
        bytes[i] = (juce::uint8) characters.getAndAdvance();
}

int SysexReader::getPresetCategory() const
{
    const auto category = (int) unpackedPreset[13];
    return category < numCategories ? category : 0;
}

void SysexReader::setPresetCategory (int category)
{
    // Stored unchecked: -1 becomes 65535, which getPresetCategory reads as 0.
    unpackedPreset[13] = (juce::uint16) category;
}

void SysexReader::clearAllPresetParameters()
{
    // Clears the name and category words as well, so the name reads as empty; the step sequence is
    // not touched.
    unpackedPreset.words.fill (0);
}
