#include <benchmark/benchmark.h>
#include "Presets/SysexReader.h"

namespace
{
    // A dump with every kind of field in use, as a library preset would have.
    juce::MemoryBlock busyDump()
    {
        SysexReader preset;
        preset.setPresetName ("Benchmark Lead Sequence");
        preset.setPresetCategory (5);
        for (int w = 14; w < KT9_PRESET::numWords; ++w)
            preset.unpackedPreset[(size_t) w] = (juce::uint16) ((w * 7919) & 0x3FFF);
        for (int s = 0; s < SysexReader::numSteps; ++s)
        {
            auto& step = preset.sequence.steps[(size_t) s];
            step.pitch1 = (juce::uint16) (36 + s);
            step.pitch2 = (juce::uint16) (48 + s);
            step.velocity = (juce::uint16) (2 * s);
            step.modulation = (juce::uint16) (s * 4);
            step.rest = (juce::uint8) (s % 5 == 0);
            step.tie = (juce::uint8) (s % 7 == 0);
        }
        preset.fillMemoryFromPreset();
        return preset.getDump();
    }
}

// Decoding a received preset dump and encoding it again, as loading and saving a preset do.
static void BM_DecodeAndEncodePresetDump (benchmark::State& state)
{
    const auto dump = busyDump();
    SysexReader reader;

    for (auto _ : state)
    {
        reader.fillPresetFromMemory (dump);
        reader.fillMemoryFromPreset();
        benchmark::DoNotOptimize (reader.getDump().getData());
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_DecodeAndEncodePresetDump);

