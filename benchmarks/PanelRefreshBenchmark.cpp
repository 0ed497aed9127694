#include <benchmark/benchmark.h>
#include "Panels/PanelEditor.h"
#include "Panels/PanelExtended.h"
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"

// One refresh of both synth panels, as the editor runs it every 50 ms while parameters change:
// every control set from the stored values, with half of them moved since the last refresh.
static void BM_RefreshBothPanels (benchmark::State& state)
{
    ScopedTempDataFolder data;
    SimulatedInstrument instrument;
    PluginAudioProcessor processor (instrument.processorEnvironment());
    PanelEditor main (&processor);
    PanelExtended extended (&processor);
    main.setSize (1440, 526);

    auto& parameters = processor.getParametersManager();
    int round = 0;
    for (auto _ : state)
    {
        ++round;
        for (int id = round % 2; id < parameters.getNumParameters(); id += 2)
            if (auto* row = parameters.getRow (id))
                parameters.setValue (id, row->min + (float) ((id + round) % 2) * (row->max - row->min));

        main.updateParametersFromFilter();
        extended.updateParametersFromFilter();
    }
}
BENCHMARK (BM_RefreshBothPanels)->Unit (benchmark::kMicrosecond);
