// Step-sequence dumps from the instrument: refused or decoded without reading past their end;
// a decoded sequence, packed and sent again, reads back as the same sequence.
#include "Presets/SysexReader.h"
#include <cstdlib>
#include <cstring>

namespace
{
    // Aborts instead of using assert, so a broken rule stops the run in builds with NDEBUG as
    // well.
    void require (bool condition)
    {
        if (! condition)
            std::abort();
    }

    // Builds a dump that the reader has to accept whatever the input is. Byte 0 of the input picks
    // the version (16 % 9 gives 7, and an empty input gives 7 too); the later bytes are masked to
    // seven bits, so none of them can look like the closing 0xF7.
    juce::MemoryBlock framed (const juce::uint8* data, size_t size)
    {
        juce::MemoryBlock block ((size_t) SysexReader::sequenceDumpSize, true);
        auto* out = static_cast<juce::uint8*> (block.getData());
        // The format version (byte 4) comes from the input too, so both step forms are reached.
        const juce::uint8 header[] = { 0xF0, 0x04, 0x0C, 0x08, (juce::uint8) (size > 0 ? data[0] % 9 : 7), 0x02 };
        std::copy (std::begin (header), std::end (header), out);
        // Starts at k = 1 because data[0] already went into the header. Input that runs out leaves
        // zeros, and input beyond the frame is ignored.
        for (size_t i = SysexReader::headerSize, k = 1; i < (size_t) SysexReader::sequenceDumpSize - 1; ++i, ++k)
            out[i] = k < size ? (juce::uint8) (data[k] & 0x7F) : (juce::uint8) 0;
        out[SysexReader::sequenceDumpSize - 1] = 0xF7;
        return block;
    }

    bool sameSequence (const SysexReader::CArpeg& a, const SysexReader::CArpeg& b)
    {
        for (size_t s = 0; s < a.steps.size(); ++s)
        {
            const auto& x = a.steps[s];
            const auto& y = b.steps[s];
            if (x.pitch1 != y.pitch1 || x.velocity != y.velocity || x.pitch2 != y.pitch2 || x.modulation != y.modulation
                || x.rest != y.rest || x.tie != y.tie || x.ratchet != y.ratchet || x.skip != y.skip)
                return false;
        }
        return a.firstStep == b.firstStep && a.lastStep == b.lastStep;
    }

    void checkDecoded (SysexReader& reader)
    {
        // The pitch limit is 126 here, not 127, for both pitches of a step.
        for (auto& step : reader.sequence.steps)
            require (step.pitch1 < 127 && step.pitch2 < 127 && step.velocity < 128 && step.modulation < 256
                     && step.rest < 2 && step.tie < 2 && step.ratchet < 2 && step.skip < 2);
        require (reader.sequence.firstStep < 64 && reader.sequence.lastStep < 64);

        // Packing has to precede the dump, which is made from the packed form. Only the decoded
        // sequences are compared, not the bytes, so the new dump may differ from the input.
        reader.PackSequence (reader.packedPreset);
        const auto dump = reader.createMemoryFromPackedSequence();
        require (dump.getSize() == (size_t) SysexReader::sequenceDumpSize);

        SysexReader again;
        require (again.fillPackedSequenceFromMemory (dump));
        require (sameSequence (again.sequence, reader.sequence));
    }
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    {
        SysexReader reader;
        if (reader.fillPackedSequenceFromMemory (juce::MemoryBlock (data, size)))
            checkDecoded (reader);
    }

    // JUCE expects a MidiMessage to hold at least one byte. The cap of 1 << 20 keeps the cast to
    // int in range.
    if (size > 0)
    {
        SysexReader reader;
        if (reader.fillPackedSequenceFromSysex (juce::MidiMessage (data, (int) juce::jmin (size, (size_t) 1 << 20))))
            checkDecoded (reader);
    }

    SysexReader reader;
    // Unlike the two raw attempts above, a refusal here is a failure.
    require (reader.fillPackedSequenceFromMemory (framed (data, size)));
    checkDecoded (reader);
    return 0;
}
