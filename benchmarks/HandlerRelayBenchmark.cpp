#include <benchmark/benchmark.h>
#include <condition_variable>
#include "EchoMidiBackend.h"
#include "LoopbackMidiServer.h"
#include "Midi/HandlerLink.h"
#include "TempDataFolder.h"

namespace
{
    /** Counts the messages that come back, and lets the benchmark wait for a number of them. */
    struct EchoCounter : HandlerLink::Owner, MidiPortListener
    {
        void arrived()
        {
            std::scoped_lock guard (lock);
            ++count;
            changed.notify_all();
        }

        long long current()
        {
            std::scoped_lock guard (lock);
            return count;
        }

        void waitFor (long long total)
        {
            std::unique_lock guard (lock);
            changed.wait_for (guard, std::chrono::seconds (10), [&] { return count >= total; });
        }

        void midiFromHandler (const juce::MidiMessage&) override { arrived(); }
        void partialSysexFromHandler (int) override {}
        void handlerLost (const juce::StringArray&) override {}
        void answerArrivedLate (std::function<void()> handOver) override { handOver(); }
        void midiPortMessage (MidiInputPort&, const juce::MidiMessage&) override { arrived(); }
        void midiPortPartialSysex (MidiInputPort&, const juce::uint8*, int, double) override {}

        std::mutex lock;
        std::condition_variable changed;
        long long count = 0;
    };

    /** An echo port reached directly, or through a handler process of either build. */
    struct Route
    {
        explicit Route (TransportMode mode)
        {
            if (mode == TransportMode::directAccess)
            {
                ports = std::make_unique<MidiPorts> (echo, counter);
                ports->rescan();
                route = ports.get();
            }
            else
            {
                setenv (LoopbackMidi::pipeVariable, "echo", 1);
                // As an instance makes it before it starts its handler there.
                data.folders().createDataAndBankFolders();
                HandlerLink::Settings settings;
                settings.mode = mode;
                settings.dataFolder = data.folders().dataFolder;
                settings.programs = LoopbackHandlers::programs();
                settings.warnings = false;
                link = std::make_unique<HandlerLink> (settings, counter);
                link->start();
                route = link.get();
            }
            ok = route->openOutput (EchoMidiBackend::name, {}) != PortRoute::Answer::failed
                 && route->openInput (PortRoute::Input::instrument, EchoMidiBackend::name, {}) != PortRoute::Answer::failed;
            // A loaded machine may answer after the moment an open waits.
            for (int i = 0; i < 1000 && link != nullptr && link->hasAnswersToCome(); ++i)
                juce::Thread::sleep (5);
            ok = ok && route->isOutputOpen() && route->isInputOpen (PortRoute::Input::instrument);
        }

        ScopedTempDataFolder data;
        EchoMidiBackend echo;
        EchoCounter counter;
        std::unique_ptr<MidiPorts> ports;
        std::unique_ptr<HandlerLink> link;
        PortRoute* route = nullptr;
        bool ok = false;
    };

    void label (benchmark::State& state)
    {
        const auto mode = (TransportMode) state.range (0);
        state.SetLabel (mode == TransportMode::directAccess ? "directAccess" : mode == TransportMode::pipeConnection ? "pipeConnection" : "childProcess");
    }
}

// One note from the editor to the port and back: the delay a relay adds, twice over (out and
// in), beside the same round trip with the port in the editor's own process.
static void BM_HandlerRoundTrip (benchmark::State& state)
{
    label (state);
    Route route ((TransportMode) state.range (0));
    if (! route.ok)
        return state.SkipWithError ("the echo port did not open");

    const auto note = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100);
    for (auto _ : state)
    {
        const auto expected = route.counter.current() + 1;
        route.route->send (note);
        route.counter.waitFor (expected);
    }
}
BENCHMARK (BM_HandlerRoundTrip)->Arg (0)->Arg (2)->Arg (1)->Unit (benchmark::kMicrosecond)->UseRealTime();

// Messages relayed per second when the editor sends them as fast as it can, each one out to the
// port and back again.
static void BM_HandlerThroughput (benchmark::State& state)
{
    label (state);
    Route route ((TransportMode) state.range (0));
    if (! route.ok)
        return state.SkipWithError ("the echo port did not open");

    constexpr int burst = 1000;
    const auto note = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100);
    for (auto _ : state)
    {
        const auto expected = route.counter.current() + burst;
        for (int i = 0; i < burst; ++i)
            route.route->send (note);
        route.counter.waitFor (expected);
    }
    state.SetItemsProcessed (state.iterations() * burst);
}
BENCHMARK (BM_HandlerThroughput)->Arg (0)->Arg (2)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();
