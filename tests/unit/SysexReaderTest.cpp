/*
 * Pins the encoding of a newly constructed SysexReader: the record is packed into words, selected
 * words and their sum are checked, and the 756-byte dump is then compared at both ends with fixed
 * bytes.
 */
#include <gtest/gtest.h>
#include "Presets/SysexReader.h"

namespace
{
    // Keeps the low 16 bits of the total, so words adding up to 0x10000 give 0, the sum the test
    // expects.
    juce::uint32 sumOfWords (const PACKED_PRESET& packed)
    {
        juce::uint32 sum = 0;
        for (auto w : packed.words)
            sum += w;
        return sum & 0xFFFFu;
    }

    std::vector<juce::uint8> bytesOf (const juce::MemoryBlock& block)
    {
        auto* data = static_cast<const juce::uint8*> (block.getData());
        return { data, data + block.getSize() };
    }

    const std::vector<juce::uint8> presetFileHeader { 0xF0, 0x04, 0x0C, 0x04, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                      0x60, 0, 0, 0, 0, 0, 0, 0, 0x01 };
}

TEST (SysexReaderCodec, NewRecordEncodesToTheKnownBytes)
{
    SysexReader reader;
    // Packing comes first: the checks below read packedPreset, which this call fills.
    reader.fillMemoryFromPreset();

    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (reader.packedPreset[(size_t) i], 0x2020) << i;
    EXPECT_EQ (reader.packedPreset[25], 0x0007);
    EXPECT_EQ (reader.packedPreset[156], 0x0FC0);
    EXPECT_EQ (reader.packedPreset[243], 0x6EB9);
    EXPECT_EQ (sumOfWords (reader.packedPreset), 0u);

    const auto bytes = bytesOf (reader.getDump());
    ASSERT_EQ (bytes.size(), 756u);
    EXPECT_EQ (std::vector<juce::uint8> (bytes.begin(), bytes.begin() + 23), presetFileHeader);
    EXPECT_EQ (std::vector<juce::uint8> (bytes.begin() + 23, bytes.begin() + 26), (std::vector<juce::uint8> { 0x42, 0x00, 0x20 }));
    EXPECT_EQ (std::vector<juce::uint8> (bytes.end() - 4, bytes.end()), (std::vector<juce::uint8> { 0x46, 0x3A, 0x39, 0xF7 }));
}
