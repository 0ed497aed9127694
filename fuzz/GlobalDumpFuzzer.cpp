// Global-settings dumps from the instrument: refused or decoded without reading past their end,
// and a decoded dump leaves the preset itself as it was.
#include "Presets/SysexReader.h"
#include <cstdlib>

namespace
{
    void require (bool condition)
    {
        if (! condition)
            std::abort();
    }

    // Builds a dump of exactly globalsDumpSize bytes whatever the input's length: input bytes are
    // masked to 7 bits (0xF0 becomes 0x70), a short input is padded with zeros and a surplus is
    // ignored.
    juce::MemoryBlock framed (const juce::uint8* data, size_t size)
    {
        juce::MemoryBlock block ((size_t) SysexReader::globalsDumpSize, true);
        auto* out = static_cast<juce::uint8*> (block.getData());
        const juce::uint8 header[] = { 0xF0, 0x04, 0x0C, 0x07 };
        std::copy (std::begin (header), std::end (header), out);
        // Stops one byte early, which leaves the last place for the closing F7.
        for (size_t i = SysexReader::headerSize, k = 0; i < (size_t) SysexReader::globalsDumpSize - 1; ++i, ++k)
            out[i] = k < size ? (juce::uint8) (data[k] & 0x7F) : (juce::uint8) 0;
        out[SysexReader::globalsDumpSize - 1] = 0xF7;
        return block;
    }

    void read (const juce::MemoryBlock& block, bool mustAccept)
    {
        SysexReader reader;
        reader.setPresetName ("Unchanged");
        reader.fillMemoryFromPreset();
        // Copied before the decode, so that the words can be compared afterwards, whether the
        // block was accepted or refused.
        const auto packed = reader.packedPreset.words;

        const bool accepted = reader.fillGlobalsFromMemory (block);
        // Refusal fails the run only when mustAccept is set; raw input may go either way.
        require (accepted || ! mustAccept);
        require (reader.packedPreset.words == packed);
        require (reader.getPresetName() == "Unchanged");
        if (accepted)
            require (reader.getDump() == block);
    }
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    read (juce::MemoryBlock (data, size), false);

    if (size > 0)
    {
        SysexReader reader;
        // The result is not checked here. The size is capped at 1 MiB before it is narrowed to
        // int.
        reader.fillGlobalsFromSysex (juce::MidiMessage (data, (int) juce::jmin (size, (size_t) 1 << 20)));
    }

    read (framed (data, size), true);
    return 0;
}
