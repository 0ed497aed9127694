#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>
#include <malloc.h>
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"

namespace
{
    std::unique_ptr<PluginAudioProcessor> makeInstance (SimulatedInstrument& instrument)
    {
        return std::make_unique<PluginAudioProcessor> (instrument.processorEnvironment());
    }

    size_t heapInUse()
    {
        return mallinfo2().uordblks;
    }
}

// What a host pays for each instance it creates: the data folder already exists (the first
// start's unpacking of the factory library aside). Target: well under 50 ms.
static void BM_ConstructProcessor (benchmark::State& state)
{
    ScopedTempDataFolder data;
    SimulatedInstrument instrument;
    makeInstance (instrument).reset(); // first start: folders, files, factory library

    size_t heldBytes = 0;
    for (auto _ : state)
    {
        auto before = heapInUse();
        auto processor = makeInstance (instrument);
        heldBytes = heapInUse() - before;
        benchmark::DoNotOptimize (processor.get());
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
    // Memory one instance holds without its editor. Target: under 10 MB.
    state.counters["heap_bytes_per_instance"] = (double) heldBytes;
}
BENCHMARK (BM_ConstructProcessor)->Unit (benchmark::kMillisecond);
