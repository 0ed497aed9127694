// Preset dumps from the instrument, the plug-in state or a file: any bytes are refused or decoded
// without reading past them, and whatever is decoded encodes to a dump that reads back the same.
#include "Presets/SysexReader.h"
#include <cstdlib>

namespace
{
    void require (bool condition)
    {
        if (! condition)
            std::abort();
    }

    // Most inputs are refused at the header: also try each inside a well-formed frame.
    juce::MemoryBlock framed (const juce::uint8* data, size_t size)
    {
        juce::MemoryBlock block ((size_t) SysexReader::presetDumpSize, true);
        auto* out = static_cast<juce::uint8*> (block.getData());
        const juce::uint8 header[] = { 0xF0, 0x04, 0x0C, 0x04, 0x07 };
        std::copy (std::begin (header), std::end (header), out);
        for (size_t i = SysexReader::headerSize, k = 0; i < (size_t) SysexReader::presetDumpSize - 1; ++i, ++k)
            out[i] = k < size ? (juce::uint8) (data[k] & 0x7F) : (juce::uint8) 0;
        out[SysexReader::presetDumpSize - 1] = 0xF7;
        return block;
    }

    void checkDecoded (SysexReader& reader)
    {
        reader.fillMemoryFromPreset();
        const auto once = reader.getDump();
        require (once.getSize() == (size_t) SysexReader::presetDumpSize);

        juce::uint32 sum = 0;
        for (auto w : reader.packedPreset.words)
            sum += w;
        require ((sum & 0xFFFF) == 0);

        SysexReader again;
        require (again.fillPresetFromMemory (once));
        again.fillMemoryFromPreset();
        require (again.getDump() == once);
        require (again.getPresetName() == reader.getPresetName());
        require (again.getPresetCategory() >= 0 && again.getPresetCategory() < SysexReader::numCategories);
    }
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    {
        SysexReader reader;
        if (reader.fillPresetFromMemory (juce::MemoryBlock (data, size)))
            checkDecoded (reader);
    }

    if (size > 0)
    {
        SysexReader reader;
        if (reader.fillPresetFromSysex (juce::MidiMessage (data, (int) juce::jmin (size, (size_t) 1 << 20))))
            checkDecoded (reader);
    }

    SysexReader reader;
    require (reader.fillPresetFromMemory (framed (data, size)));
    checkDecoded (reader);
    return 0;
}
