#include <benchmark/benchmark.h>
#include "Panels/PanelMapping.h"
#include "Panels/PanelSetup.h"
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"

// The setup and mapping pages as the editor uses them: built once with the editor, and re-read
// from the stored state each time the instrument has sent its settings or its mapping.

namespace
{
    /** A processor talking to a simulated instrument, in a data folder of its own. */
    struct Instance
    {
        ScopedTempDataFolder data;
        SimulatedInstrument instrument;
        PluginAudioProcessor processor { instrument.processorEnvironment() };
    };
}

static void BM_BuildMappingPage (benchmark::State& state)
{
    Instance instance;
    auto& processor = instance.processor;
    for (auto _ : state)
    {
        PanelMapping page (&processor);
        page.setComboboxesLook();
        benchmark::DoNotOptimize (page.ccCombos.size());
    }
}
BENCHMARK (BM_BuildMappingPage)->Unit (benchmark::kMillisecond);

static void BM_RecallMappingPage (benchmark::State& state)
{
    Instance instance;
    auto& processor = instance.processor;
    PanelMapping page (&processor);
    page.setComboboxesLook();

    // Every visible row assigned.
    const auto names = PanelMapping::assignableNames();
    auto tree = processor.getControllerMapping();
    for (int n = 1; n <= 119; ++n)
        tree.setProperty (juce::String (n), names[n % names.size()], nullptr);

    for (auto _ : state)
        page.recallSettingsFromPrefs();
}
BENCHMARK (BM_RecallMappingPage)->Unit (benchmark::kMicrosecond);

static void BM_RecallSetupPage (benchmark::State& state)
{
    Instance instance;
    auto& processor = instance.processor;
    PanelSetup page (&processor);
    processor.getProperties().setValue ("FirmwareVersion", "1.3.5");

    for (auto _ : state)
        page.recallSettingsFromPrefs();
}
BENCHMARK (BM_RecallSetupPage)->Unit (benchmark::kMicrosecond);
