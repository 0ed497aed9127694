#include <benchmark/benchmark.h>
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"
#include "TestClocks.h"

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

//==============================================================================
namespace
{
    /** The instrument's ports, its output a MIDI cable that carries what it gets away: only the
        queue's pace matters. */
    class SilentCableBackend final : public MidiBackend
    {
    public:
        struct Output final : MidiOutputPort
        {
            juce::String getName() const override { return SimulatedInstrument::defaultPortName; }
            void sendMessageNow (const juce::MidiMessage&) override {}
            bool isCable() const override { return true; }
            bool takesSysexInPieces() const override { return true; }
            bool sendSysexPiece (const juce::uint8*, int) override { return true; }
        };

        struct Input final : MidiInputPort
        {
            juce::String getName() const override { return SimulatedInstrument::defaultPortName; }
            void start() override {}
            void stop() override {}
        };

        juce::StringArray getInputNames() override { return { SimulatedInstrument::defaultPortName }; }
        juce::StringArray getOutputNames() override { return { SimulatedInstrument::defaultPortName }; }
        std::unique_ptr<MidiInputPort> openInput (int index, MidiPortListener&) override { return index == 0 ? std::make_unique<Input>() : nullptr; }
        std::unique_ptr<MidiOutputPort> openOutput (int index) override { return index == 0 ? std::make_unique<Output>() : nullptr; }
    };
}

// A block of the host's MIDI, 64 events echoed to the instrument, and the host's automation of
// 64 parameters, behind that many messages waiting for the cable: the cost is the same however
// many wait. The cable carries as much as each block brings, so the queue keeps its length.
static void BM_ProcessBlock_EchoAndAutomationBehindAQueue (benchmark::State& state)
{
    ScopedTempDataFolder data;
    const auto cable = std::make_shared<ManualClock>();
    ProcessorEnvironment environment;
    environment.midi = std::make_unique<SilentCableBackend>();
    environment.clock = cable;
    auto processor = std::make_unique<PluginAudioProcessor> (std::move (environment));
    processor->setPlayConfigDetails (2, 2, 44100.0, blockSize);
    processor->getProperties().setValue ("EchoMIDIFromHost", true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    if (! processor->isInstrumentOutputOpen())
        return state.SkipWithError ("the cable did not open");

    for (int i = 0; i < state.range (0); ++i)
        processor->sendMidiMessage (juce::MidiMessage::controllerEvent (2, 75, i % 128));

    juce::AudioBuffer<float> audio (2, blockSize);
    audio.clear();
    const auto midi = eventsForOneBlock (64);
    constexpr int automated = 64;
    int block = 0;
    for (auto _ : state)
    {
        auto events = midi;
        processor->processBlock (audio, events);
        const auto value = (block++ % 2 == 0) ? 0.25f : 0.75f;
        for (int id = 0; id < automated; ++id)
            processor->setParameter (10 + id, value);
        processor->waitForHostMidi();
        cable->allow (Cable::timeOnTheWire (64 * 3));
    }
    state.SetItemsProcessed (state.iterations() * (64 + automated));

    cable->allowSeconds (1.0e6);
    processor.reset();
}
BENCHMARK (BM_ProcessBlock_EchoAndAutomationBehindAQueue)->Arg (0)->Arg (10000)->Arg (200000)->Unit (benchmark::kMicrosecond);
