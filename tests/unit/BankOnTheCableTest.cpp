#include <gtest/gtest.h>
#include "BankMessage.h"
#include "InstrumentTest.h"
#include "MessageLoop.h"
#include "TestClocks.h"

// A bank on its way to the instrument over a cable stops between two pieces, at once, when its
// output closes or changes, when the editor closes, when the instance goes, or when the output
// refuses a piece; its SysEx ends early, so the instrument drops it, and an open editor hears
// of it once. What is sent behind a bank waits for it and is never lost.

namespace
{
    bool isLoneEnd (const SimulatedInstrument::SysexPiece& p) { return p.bytes.getSize() == 1 && p.bytes[0] == (char) 0xf7; }
}

class BankOnTheCable : public InstrumentTest
{
protected:
    void SetUp() override
    {
        pacingClock = cable;
        start (HostKind::other, { kolt }, { kolt, "Other" });
        openEditor();
    }

    /** Sends a bank and lets the cable run until its first pieces are on it. */
    void sendBank()
    {
        const auto before = instrument.sysexPieces().size();
        processor->sendMidiMessage (aWholeBank());
        cable->allowSeconds (0.1);
        ASSERT_TRUE (pumpUntil ([&] { return instrument.sysexPieces().size() >= before + 3; }));
        EXPECT_TRUE (processor->isLongMessageOnTheWire());
    }

    static bool pumpUntil (const std::function<bool()>& done, int timeoutMs = Patience::ms)
    {
        return MessageLoop::runUntil (done, timeoutMs, 2);
    }

    static std::chrono::milliseconds timeOf (const std::function<void()>& action)
    {
        const auto start = std::chrono::steady_clock::now();
        action();
        return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start);
    }

    std::shared_ptr<ManualClock> cable = std::make_shared<ManualClock>();
};

TEST_F (BankOnTheCable, EachWayOfStoppingABankEndsItAtOnceAndTellsAnOpenEditorOnce)
{
    // The cable stands still on the test's clock: a stop that waited for the bank would wait for
    // a time-out (a close gives up after 1.2 s), and the work itself takes a few milliseconds,
    // fifty times that on a busy machine under the sanitizers.
    constexpr int atOnceMs = 1000;
    struct Case
    {
        const char* what;
        std::function<void()> stop;
        int withinMs;
        const char* editorTold;
    };
    const Case cases[] = {
        { "another output chosen", [this] { processor->openMidiOut ("Other", false); }, atOnceMs, "bankNotSentWhole" },
        { "the device watch", [this]
          {
              instrument.setDevices ({ kolt, "New" }, { kolt, "Other", "New" });
              processor->timerCallback (4);
          }, atOnceMs, "bankNotSentWhole" },
        { "the editor closed", [this] { processor->setPageLink (nullptr); }, atOnceMs, nullptr },
        { "a piece refused", [this] { instrument.refuseSysexPiece (1); cable->allowSeconds (0.05); }, atOnceMs, "bankNotSentWhole refused" },
        // Its goodbye waits for room on the cable: a few milliseconds of it.
        { "the instance unloaded", [this] { cable->allowSeconds (0.01); processor.reset(); }, atOnceMs, nullptr },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (processor == nullptr)
            SetUp();
        instrument.clearSentMessages();
        pages.clear();
        sendBank();
        const auto piecesBefore = (std::ptrdiff_t) instrument.sysexPieces().size();
        const auto droppedBefore = instrument.droppedSysexCount();
        const auto output = processor->getOpenOutputName();

        EXPECT_LT (timeOf (c.stop).count(), c.withinMs);
        ASSERT_TRUE (pumpUntil ([&] { return isLoneEnd (instrument.sysexPieces().back()); })) << "the cut SysEx ends with F7";
        const auto piecesAtTheEnd = instrument.sysexPieces().size();

        // The cable runs on: nothing more of the bank leaves, and the instrument drops what came.
        cable->advanceSeconds (1.0);
        pump (50);
        const auto pieces = instrument.sysexPieces();
        EXPECT_EQ (pieces.size(), piecesAtTheEnd) << "nothing more of the bank left";
        EXPECT_EQ (pieces.back().output, output) << "on the output it began on";
        EXPECT_EQ (std::count_if (pieces.begin() + piecesBefore, pieces.end(), isLoneEnd), 1);
        EXPECT_EQ (instrument.droppedSysexCount(), droppedBefore + 1) << "the instrument dropped it";
        EXPECT_EQ (std::count (pages.calls.begin(), pages.calls.end(), juce::String (c.editorTold)), c.editorTold != nullptr ? 1 : 0);
        if (processor != nullptr)
        {
            EXPECT_FALSE (processor->isLongMessageOnTheWire()) << "the schedule ended";
        }
        EXPECT_TRUE (instrument.unexpectedMessages().empty());

        // The next case starts afresh.
        if (processor != nullptr)
            processor->setPageLink (nullptr);
        cable->allowSeconds (1.0);
        processor.reset();
    }
}

TEST_F (BankOnTheCable, WhatIsSentBehindABankWaitsForItAndReachesTheInstrument)
{
    // A key of the keyboard controller is let go while the bank goes out: it must not stick.
    sendBank();
    processor->sendMidiMessage (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    processor->sendMidiMessage (juce::MidiMessage::noteOff (1, 60));
    cable->allowSeconds (1.0);
    pump (20);
    for (auto& m : instrument.sentMessages())
        EXPECT_FALSE (m.isNoteOnOrOff()) << "nothing overtakes the bank";

    cable->allowSeconds (70.0);
    ASSERT_TRUE (pumpUntil ([&] { auto s = instrument.sentMessages(); return ! s.empty() && s.back().isNoteOff(); }, 10000));
    const auto heard = instrument.heardMessages();
    ASSERT_GE (heard.size(), 3u);
    EXPECT_EQ (heard[heard.size() - 3].message.getRawDataSize(), 203800) << "the bank whole, then the notes";
    EXPECT_TRUE (heard[heard.size() - 2].message.isNoteOn());
    EXPECT_EQ (instrument.cableDroppedBytes(), 0);
}

TEST_F (BankOnTheCable, ClosingTheOutputRightAfterABurstReturnsAtOnce)
{
    // Fifty knob moves and two sounds at once, as a host's automation may send them: the
    // kernel drains what it holds before the port closes, which stays little.
    for (int i = 0; i < 50; ++i)
        processor->createCCMidiMessage (74, i);
    for (auto* name : { "One", "Two" })
    {
        SysexReader sound;
        sound.setPresetName (name);
        processor->sendToPanelSound (sound);
    }
    cable->allowSeconds (0.2);
    pump (20);

    const auto closed = timeOf ([this] { processor->openMidiOut ("Other", false); });
    ASSERT_FALSE (instrument.closeWaits().empty());
    const auto drain = std::chrono::microseconds (instrument.closeWaits().back());
    EXPECT_LT (closed + std::chrono::duration_cast<std::chrono::milliseconds> (drain), std::chrono::milliseconds (200));
    EXPECT_LE (instrument.mostBytesHeldByACable(), Cable::mostBytesOnTheWay + 1);
}
