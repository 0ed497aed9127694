#include <gtest/gtest.h>
#include <csignal>
#include "AlertTexts.h"
#include "HandlerTest.h"

// A MIDI port handler that stops reading (here: stopped by a signal, its pipe full) holds up no
// thread of the host: what the audio thread and the message thread send waits on the link's own
// writer, never on the pipe. A child handler that stops is reported lost within its ping's time
// however much waits to be written to it, and an instance goes within its close's time whatever
// its handler is doing (PluginAudioProcessor::closeTakesAtMostMs; BM_InstanceClose times it).

namespace
{
    using Clock = std::chrono::steady_clock;

    int millisecondsSince (Clock::time_point start)
    {
        return (int) std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
    }

    int timeOf (const std::function<void()>& action)
    {
        const auto start = Clock::now();
        action();
        return millisecondsSince (start);
    }

    const juce::String lostTitle = "Zorv Kolt 9 : Lost connection to Kolt 9 MidiPortHandler !";

    /** A silent child is lost once its countdown of nine pings has run out: about 9 s. */
    constexpr int childPingTimeMs = 9000;
    /** What the message loop and a busy machine add to it. */
    constexpr int slackMs = 1000;
    /** Unloading or closing the editor, whatever the handler is doing: well within any of the
        handler's time-outs (a child's write has 8 s), however busy the machine. */
    constexpr int goesWithinMs = 4000;
    /** Longer than the work of a thread that sends to the stopped handler takes, by far: a
        millisecond or so, a few under the sanitizers, fifty times that on a busy machine. A thread
        that waited on the handler would be held for seconds: each write to it waits out its
        time (50 ms toward a pipe server, 8 s toward a child) behind the pipe that is full. */
    constexpr int heldUpMs = 1000;

    juce::MidiMessage bankOfBytes()
    {
        std::vector<juce::uint8> bytes (203800, 0x11);
        bytes.front() = 0xf0;
        bytes.back() = 0xf7;
        return juce::MidiMessage (bytes.data(), (int) bytes.size());
    }

    std::string buildName (TransportMode mode) { return mode == TransportMode::childProcess ? "ChildProcess" : "PipeServer"; }
}

class StoppedHandlerTest : public HandlerTest
{
protected:
    void TearDown() override
    {
        for (auto mode : { TransportMode::pipeConnection, TransportMode::childProcess })
            signalProcessesOf (handlerFile (mode), SIGCONT);
        HandlerTest::TearDown();
    }

    void stop (TransportMode mode)
    {
        EXPECT_TRUE (stopProcessesOf (handlerFile (mode))) << "the handler stopped, every thread of it";
        stoppedAt = Clock::now();
    }

    /** The handler stopped, a write to it under way and more behind that. What follows a long
        message waits for the handler's cable to have carried it, so the write under way is one
        message, four times what the pipe holds, and more waits behind it. */
    void stopWithFarMoreOnItsWayThanItsPipeHolds (TransportMode mode)
    {
        stop (mode);
        std::vector<juce::uint8> bytes (240000, 0x11);
        bytes.front() = 0xf0;
        bytes.back() = 0xf7;
        processor->sendMidiMessage (juce::MidiMessage (bytes.data(), (int) bytes.size()));
        for (int i = 0; i < 1000; ++i)
            processor->sendMidiMessage (juce::MidiMessage::controllerEvent (1, 7, i % 128));
        pump (200);
    }

    bool lossReported() const
    {
        const auto all = alerts.getAlerts();
        return std::any_of (all.begin(), all.end(), [] (auto& a) { return a.title == lostTitle; });
    }

    /** Waits for the loss to be reported; how long after the stop it was, -1 when it was not. */
    int waitForTheLoss (int timeoutMs = childPingTimeMs + 6000)
    {
        return waitFor ([this] { return lossReported(); }, timeoutMs) ? millisecondsSince (stoppedAt) : -1;
    }

    /** Unloads the instance; how long it took. */
    int unload()
    {
        processor->setPageLink (nullptr);
        return timeOf ([this] { processor.reset(); });
    }

    Clock::time_point stoppedAt;
};

class StoppedHandler : public StoppedHandlerTest, public testing::WithParamInterface<TransportMode>
{
};

INSTANTIATE_TEST_SUITE_P (BothBuilds, StoppedHandler, testing::Values (TransportMode::pipeConnection, TransportMode::childProcess),
                          [] (const auto& build) { return buildName (build.param); });

TEST_P (StoppedHandler, NeitherTheAudioThreadNorAPortChoiceWaitsForIt)
{
    startWithHandler (GetParam(), HostKind::other, { kolt, "Keys" }, { kolt });
    processor->getProperties().setValue ("EchoMIDIFromHost", true);
    openEditor();

    stopWithFarMoreOnItsWayThanItsPipeHolds (GetParam());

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
    }), heldUpMs) << "the audio thread";

    // The message thread: a port chosen on the setup page.
    EXPECT_LT (timeOf ([&] { processor->openMidiIn ("Keys", false, 2); }), heldUpMs) << "a port choice";
}

TEST_P (StoppedHandler, AnInstanceUnloadedBehindItGoesInAboutASecondAndEndsIt)
{
    startWithHandler (GetParam());

    stopWithFarMoreOnItsWayThanItsPipeHolds (GetParam());

    // The goodbye has its second; the handler then goes, and its write with it.
    EXPECT_LT (unload(), goesWithinMs);
    EXPECT_EQ (countRunning (handlerFile (GetParam())), 0);
}

TEST_P (StoppedHandler, ABankToItIsReportedLostInItsTimeAndTheInstanceThenGoesAtOnce)
{
    startWithHandler (GetParam());
    openEditor();

    stop (GetParam());
    processor->sendMidiMessage (bankOfBytes());

    // A bank cut off part-way breaks the pipe: at once toward a pipe server, whose writes have
    // 50 ms, and within the ping's time toward a child, whose writes have 8 s.
    const auto lostAfter = waitForTheLoss();
    ASSERT_GE (lostAfter, 0) << "the loss was reported";
    EXPECT_LT (lostAfter, GetParam() == TransportMode::childProcess ? childPingTimeMs + slackMs : slackMs);
    EXPECT_FALSE (processor->isInstrumentOutputOpen());
    EXPECT_EQ (processor->getOpenOutputName(), "");

    EXPECT_LT (unload(), goesWithinMs);
    EXPECT_EQ (countRunning (handlerFile (GetParam())), 0);
}

//==============================================================================
/** Twelve thousand short messages for a handler that stopped, then the editor closed and the
    instance unloaded at one moment of what follows: counted from the stop, or from the loss
    being reported. */
struct StoppedMoment
{
    TransportMode mode;
    bool afterTheLoss;
    int milliseconds;
};

class UnloadedBehindAStoppedHandler : public StoppedHandlerTest, public testing::WithParamInterface<StoppedMoment>
{
};

INSTANTIATE_TEST_SUITE_P (Moments, UnloadedBehindAStoppedHandler,
                          testing::Values (StoppedMoment { TransportMode::childProcess, false, 200 },
                                           StoppedMoment { TransportMode::childProcess, false, 4500 },
                                           StoppedMoment { TransportMode::childProcess, true, 0 },
                                           StoppedMoment { TransportMode::childProcess, true, 3000 },
                                           // A pipe server's writes fail after 50 ms without breaking
                                           // anything, so short messages never make it lost.
                                           StoppedMoment { TransportMode::pipeConnection, false, 200 },
                                           StoppedMoment { TransportMode::pipeConnection, false, 3000 }),
                          [] (const auto& moment)
                          {
                              return buildName (moment.param.mode) + (moment.param.afterTheLoss ? "_TheLossAnd" : "_TheStopAnd")
                                     + std::to_string (moment.param.milliseconds) + "ms";
                          });

TEST_P (UnloadedBehindAStoppedHandler, TheEditorAndTheInstanceGoAtOnceAndAChildIsLostWithinItsPingsTime)
{
    const auto moment = GetParam();
    startWithHandler (moment.mode);
    openEditor();

    stop (moment.mode);
    for (int i = 0; i < 12000; ++i)
        processor->sendMidiMessage (juce::MidiMessage::controllerEvent (1, 7, i % 128));

    if (moment.afterTheLoss)
    {
        // The keep-alive never waits behind that MIDI: the child is lost in the ping's time.
        const auto lostAfter = waitForTheLoss();
        ASSERT_GE (lostAfter, 0) << "the loss was reported";
        EXPECT_LT (lostAfter, childPingTimeMs + slackMs);
        EXPECT_FALSE (processor->isInstrumentOutputOpen());
        EXPECT_EQ (processor->getOpenOutputName(), "") << "no port is shown as being opened";
    }
    pump (moment.milliseconds);

    EXPECT_LT (timeOf ([this] { processor->setPageLink (nullptr); }), goesWithinMs) << "the editor closes";
    EXPECT_LT (unload(), goesWithinMs);
    EXPECT_EQ (countRunning (handlerFile (moment.mode)), 0) << "no handler is left";
}

//==============================================================================
/** A pipe server whose editor stops reading for a moment, its pipe toward the editor full: the
    connection's thread is held up in the instance's own look at what the instrument sends. */
class StalledEditor : public StoppedHandlerTest
{
protected:
    /** Holds the first message it is shown until it is let go. */
    struct Holder : LibrarianMidiCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override
        {
            holding = true;
            released.wait();
        }
        std::atomic<bool> holding { false };
        juce::WaitableEvent released { true };
    };

    void TearDown() override
    {
        holder.released.signal();
        if (processor != nullptr)
            processor->setLibrarianMidiCallback (nullptr);
        StoppedHandlerTest::TearDown();
    }

    Holder holder;
};

TEST_F (StalledEditor, AnAnswerThatCannotReachTheEditorEndsTheHandlerAndLeavesNoPortShownWrongly)
{
    startWithHandler (TransportMode::pipeConnection, HostKind::other, { kolt }, { kolt, "Other" });
    processor->setLibrarianMidiCallback (&holder);

    // Frames of one page each fill the sixteen pages of the pipe toward the editor: no answer
    // finds room after them.
    ASSERT_TRUE (instrument.sendFromDevice (kolt, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
    ASSERT_TRUE (waitFor ([&] { return holder.holding.load(); }));
    std::vector<juce::uint8> bytes (4096 - 9, 0x11);   // after the header and the type byte
    bytes.front() = 0xf0;
    bytes[1] = 0x7d;
    bytes.back() = 0xf7;
    for (int i = 0; i < 17; ++i)
        ASSERT_TRUE (instrument.sendFromDevice (kolt, juce::MidiMessage (bytes.data(), (int) bytes.size())));
    pump (300);

    // The handler opens "Other", and its answer finds no room.
    processor->openMidiOut ("Other", false);
    const auto lost = waitFor ([this] { return lossReported(); }, 3000);
    holder.released.signal();
    EXPECT_TRUE (lost) << "the editor hears the handler has gone";
    EXPECT_EQ (countRunning (handlerFile (TransportMode::pipeConnection)), 0);

    // No later answer is taken for the one that never came.
    processor->openMidiOut (kolt, false);
    waitFor ([this] { return ! processor->hasPortAnswersToCome(); });
    EXPECT_FALSE (processor->hasPortAnswersToCome());
    EXPECT_NE (processor->getCurrentOutputName(), "Other");
    EXPECT_EQ (processor->getProperties().getValue ("DefaultMidiOutput"), kolt);
    EXPECT_FALSE (processor->isInstrumentOutputOpen());
    EXPECT_EQ (processor->getOpenOutputName(), "");
}
