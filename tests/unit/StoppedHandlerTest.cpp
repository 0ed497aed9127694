#include <gtest/gtest.h>
#include <csignal>
#include "HandlerTest.h"

// A MIDI port handler that stops reading (here: stopped by a signal, its pipe full) holds up no
// thread of the host: what the audio thread and the message thread send waits on the link's own
// writer, never on the pipe.

class StoppedHandler : public HandlerTest, public testing::WithParamInterface<TransportMode>
{
protected:
    void TearDown() override
    {
        signalProcessesOf (handlerFile (GetParam()), SIGCONT);
        HandlerTest::TearDown();
    }

    /** The handler stopped, a write to it under way and more behind that. */
    void stopWithFarMoreOnItsWayThanItsPipeHolds()
    {
        signalProcessesOf (handlerFile (GetParam()), SIGSTOP);
        std::vector<juce::uint8> bytes (60000, 0x11);
        bytes.front() = 0xf0;
        bytes.back() = 0xf7;
        for (int i = 0; i < 4; ++i)
            processor->sendMidiMessage (juce::MidiMessage (bytes.data(), (int) bytes.size()));
        pump (200);
    }

    static std::chrono::milliseconds timeOf (const std::function<void()>& action)
    {
        const auto start = std::chrono::steady_clock::now();
        action();
        return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start);
    }
};

INSTANTIATE_TEST_SUITE_P (BothBuilds, StoppedHandler, testing::Values (TransportMode::pipeConnection, TransportMode::childProcess),
                          [] (const auto& build) { return build.param == TransportMode::childProcess ? "ChildProcess" : "PipeServer"; });

TEST_P (StoppedHandler, NeitherTheAudioThreadNorAPortChoiceWaitsForIt)
{
    startWithHandler (GetParam(), HostKind::other, { kolt, "Keys" }, { kolt });
    processor->getProperties().setValue ("EchoMIDIFromHost", true);
    openEditor();

    stopWithFarMoreOnItsWayThanItsPipeHolds();

    // The audio thread: a block of the host's MIDI to echo, and the host's automation.
    juce::AudioBuffer<float> audio (2, 64);
    audio.clear();
    juce::MidiBuffer midi;
    for (int i = 0; i < 64; ++i)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, i), i);
    EXPECT_LT (timeOf ([&]
    {
        processor->processBlock (audio, midi);
        for (int id = 0; id < 64; ++id)
            processor->setParameter (id, (float) (id % 7) / 7.0f);
    }).count(), 10);

    // The message thread: a port chosen on the setup page.
    EXPECT_LT (timeOf ([&] { processor->openMidiIn ("Keys", false, 2); }).count(), 100);
}

TEST_P (StoppedHandler, AnInstanceUnloadedBehindItGoesInAboutASecondAndEndsIt)
{
    startWithHandler (GetParam());

    stopWithFarMoreOnItsWayThanItsPipeHolds();

    // The goodbye has its second; the handler then goes, and its write with it.
    EXPECT_LT (timeOf ([&] { processor.reset(); }).count(), 1500);
    EXPECT_EQ (countRunning (handlerFile (GetParam())), 0);
}
