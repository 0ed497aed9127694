#include <gtest/gtest.h>
#include "InstrumentTest.h"
#include "TestClocks.h"

// A bank on its way to the instrument over a cable stops between two pieces, at once, when its
// output closes or changes, when the editor closes, or when the instance goes; its SysEx ends
// early, so the instrument drops it, and an open editor hears of it once.

namespace
{
    juce::MidiMessage bankOfBytes()
    {
        std::vector<juce::uint8> bytes (203800, 0x11);
        const juce::uint8 header[] = { 0xf0, 0x04, 0x0c, 0x01, 0x06, 0x00 };
        std::copy (std::begin (header), std::end (header), bytes.begin());
        bytes.back() = 0xf7;
        return juce::MidiMessage (bytes.data(), (int) bytes.size());
    }

    bool isLoneEnd (const SimulatedInstrument::SysexPiece& p) { return p.bytes.getSize() == 1 && p.bytes[0] == (char) 0xf7; }
}

class BankOnTheCable : public InstrumentTest
{
protected:
    void SetUp() override
    {
        instrument.takeSysexInPieces (PacingClock::steady());
        start (HostKind::other, { kolt }, { kolt, "Other" });
        openEditor();
    }

    /** Sends a bank and waits until its first pieces are on the cable. */
    void sendBank()
    {
        const auto before = instrument.sysexPieces().size();
        processor->sendMidiMessage (bankOfBytes());
        const auto end = juce::Time::getMillisecondCounter() + 5000;
        while (instrument.sysexPieces().size() < before + 3 && juce::Time::getMillisecondCounter() < end)
            pump (5);
        ASSERT_GE (instrument.sysexPieces().size(), before + 3);
        EXPECT_TRUE (processor->isLongMessageOnTheWire());
    }

    static std::chrono::milliseconds timeOf (const std::function<void()>& action)
    {
        const auto start = std::chrono::steady_clock::now();
        action();
        return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start);
    }
};

TEST_F (BankOnTheCable, EachWayOfStoppingABankEndsItAtOnceAndTellsAnOpenEditorOnce)
{
    struct Case
    {
        const char* what;
        std::function<void()> stop;
        int withinMs;
        bool editorTold;
    };
    const Case cases[] = {
        { "another output chosen", [this] { processor->openMidiOut ("Other", false); }, 100, true },
        { "the device watch", [this]
          {
              instrument.setDevices ({ kolt, "New" }, { kolt, "Other", "New" });
              processor->timerCallback (4);
          }, 100, true },
        { "the editor closed", [this] { processor->setPageLink (nullptr); }, 100, false },
        { "the instance unloaded", [this] { processor.reset(); }, 200, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (processor == nullptr)
            SetUp();
        instrument.clearSentMessages();
        pages.clear();
        sendBank();
        const auto piecesBefore = instrument.sysexPieces().size();
        const auto droppedBefore = instrument.droppedSysexCount();
        const auto output = processor->getOpenOutputName();

        EXPECT_LT (timeOf (c.stop).count(), c.withinMs);
        pump (300);

        const auto pieces = instrument.sysexPieces();
        ASSERT_GT (pieces.size(), piecesBefore);
        EXPECT_TRUE (isLoneEnd (pieces.back())) << "the cut SysEx ends with F7";
        EXPECT_EQ (pieces.back().output, output) << "on the output it began on";
        EXPECT_LT (pieces.size(), piecesBefore + 10) << "nothing more of the bank left";
        EXPECT_EQ (instrument.droppedSysexCount(), droppedBefore + 1) << "the instrument dropped it";
        EXPECT_EQ (std::count (pages.calls.begin(), pages.calls.end(), "bankNotSentWhole"), c.editorTold ? 1 : 0);
        if (processor != nullptr)
        {
            EXPECT_FALSE (processor->isLongMessageOnTheWire());
        }
        EXPECT_TRUE (instrument.unexpectedMessages().empty());

        // The next case starts afresh.
        if (processor != nullptr)
            processor->setPageLink (nullptr);
        processor.reset();
        instrument.takeSysexInPieces (PacingClock::steady());
    }
}
