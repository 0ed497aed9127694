#include <benchmark/benchmark.h>
#include <thread>
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"

// Knob moves of the instrument (NRPN select and data entry) arriving on a MIDI thread as fast
// as it can deliver them. A 5-pin DIN cable carries about 300 moves a second, a USB link about
// 4,000: the editor should keep up with well over 100,000 a second, so a flood never makes it
// lag behind the instrument.
static void BM_NrpnKnobMoves (benchmark::State& state)
{
    ScopedTempDataFolder data;
    SimulatedInstrument instrument;
    instrument.setDevices ({ SimulatedInstrument::defaultPortName }, { SimulatedInstrument::defaultPortName });

    PluginAudioProcessor processor (instrument.processorEnvironment());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    const int movesPerBatch = 10000;
    const int nrpnLsbs[] = { 115, 23, 18, 25, 95, 20 };   // cutoff, LFO1 rate, mod wheel, arp pattern, osc1 octave, arp sync

    auto cc = [] (int controller, int value) { return juce::MidiMessage::controllerEvent (1, controller, value); };

    for (auto _ : state)
    {
        double seconds = 0.0;
        std::thread midiThread ([&]
        {
            const auto start = juce::Time::getHighResolutionTicks();
            for (int i = 0; i < movesPerBatch; ++i)
            {
                const int v = (i * 37) % 16384;
                instrument.sendFromDevice (SimulatedInstrument::defaultPortName, cc (99, 3));
                instrument.sendFromDevice (SimulatedInstrument::defaultPortName, cc (98, nrpnLsbs[i % 6]));
                instrument.sendFromDevice (SimulatedInstrument::defaultPortName, cc (6, v / 128));
                instrument.sendFromDevice (SimulatedInstrument::defaultPortName, cc (38, v % 128));
            }
            seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
        });
        midiThread.join();
        state.SetIterationTime (seconds);

        // The message thread tells the host meanwhile in a real host; here it catches up between batches.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    state.SetItemsProcessed (state.iterations() * movesPerBatch);
    state.counters["moves_per_second"] = benchmark::Counter ((double) (state.iterations() * movesPerBatch), benchmark::Counter::kIsRate);
}
BENCHMARK (BM_NrpnKnobMoves)->UseManualTime()->Unit (benchmark::kMillisecond);
