#include <benchmark/benchmark.h>
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"

// processBlock runs in every host's audio thread: its cost must stay close to that of copying
// the block (a few microseconds for 512 stereo samples), with or without host MIDI.
namespace
{
    constexpr int blockSize = 512;

    struct Instance
    {
        ScopedTempDataFolder data;
        SimulatedInstrument instrument;
        std::unique_ptr<PluginAudioProcessor> processor;

        explicit Instance (bool routeHostMidi)
        {
            processor = std::make_unique<PluginAudioProcessor> (instrument.processorEnvironment());
            processor->setPlayConfigDetails (2, 2, 44100.0, blockSize);
            if (routeHostMidi)
            {
                // The host's MIDI as the instrument's input and echoed to it (no port open here).
                processor->getProperties().setValue ("DefaultMidiInput", "DAW");
                processor->getProperties().setValue ("EchoMIDIFromHost", true);
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            }
        }
    };

    juce::MidiBuffer eventsForOneBlock (int count)
    {
        juce::MidiBuffer midi;
        for (int i = 0; i < count; ++i)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, i % 128), i * blockSize / juce::jmax (1, count));
        return midi;
    }

    void runBlocks (benchmark::State& state, bool routeHostMidi, int numEvents)
    {
        Instance instance (routeHostMidi);
        juce::AudioBuffer<float> audio (2, blockSize);
        audio.clear();
        auto midi = eventsForOneBlock (numEvents);

        for (auto _ : state)
        {
            instance.processor->processBlock (audio, midi);
            benchmark::DoNotOptimize (audio.getReadPointer (0));
        }
        instance.processor->waitForHostMidi();
    }
}

// The yardstick: copying the block once.
static void BM_CopyStereoBlock (benchmark::State& state)
{
    juce::AudioBuffer<float> from (2, blockSize), to (2, blockSize);
    from.clear();
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::copy (to.getWritePointer (ch), from.getReadPointer (ch), blockSize);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_CopyStereoBlock)->Unit (benchmark::kMicrosecond);

static void BM_ProcessBlock_NoMidi (benchmark::State& state) { runBlocks (state, false, 0); }
BENCHMARK (BM_ProcessBlock_NoMidi)->Unit (benchmark::kMicrosecond);

static void BM_ProcessBlock_64Events (benchmark::State& state) { runBlocks (state, false, 64); }
BENCHMARK (BM_ProcessBlock_64Events)->Unit (benchmark::kMicrosecond);

static void BM_ProcessBlock_64Events_DispatchedAndEchoed (benchmark::State& state) { runBlocks (state, true, 64); }
BENCHMARK (BM_ProcessBlock_64Events_DispatchedAndEchoed)->Unit (benchmark::kMicrosecond);
