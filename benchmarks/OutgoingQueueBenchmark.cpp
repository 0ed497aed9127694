#include <benchmark/benchmark.h>
#include "Midi/OutgoingQueue.h"
#include "TestClocks.h"

// Messages that wait for the cable cost each send the same however many wait before them.
namespace
{
    struct QuietCable : OutgoingQueue::Output
    {
        bool sendMessage (const juce::MidiMessage&) override { return true; }
        bool isCable() override { return true; }
        bool takesSysexInPieces() override { return true; }
        bool sendSysexPiece (const juce::uint8*, int) override { return true; }
    };
}

// 200,000 controllers and parameter values sent to a cable that carries nothing meanwhile.
static void BM_QueueTwoHundredThousandMessages (benchmark::State& state)
{
    for (auto _ : state)
    {
        QuietCable output;
        auto clock = std::make_shared<ManualClock>();
        OutgoingQueue queue (output, clock);

        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 200000; ++i)
        {
            if (i % 4 == 0)
            {
                const juce::uint8 change[] = { 0xf0, 0x04, 0x0c, 0x37, 0x01, 0x03, (juce::uint8) (i / 4 % 100), 0x00, (juce::uint8) (i % 128), 0xf7 };
                queue.send (juce::MidiMessage (change, (int) sizeof (change)));
            }
            else
            {
                queue.send (juce::MidiMessage::controllerEvent (1, 7, i % 128));
            }
        }
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());

        // The close that follows goes in no time.
        clock->allowSeconds (1.0e6);
    }
    state.SetItemsProcessed (state.iterations() * 200000);
}
BENCHMARK (BM_QueueTwoHundredThousandMessages)->UseManualTime()->Unit (benchmark::kMillisecond);
