#include <gtest/gtest.h>
#include "BankFolder.h"
#include "CustomComponents/SequenceStepComponent.h"
#include "Editor/ProgressWindow.h"
#include "HandlerTest.h"
#include "Panels/PanelLibrarian.h"

// Behind a MIDI port handler, a slot that SEND puts into the instrument keeps its mark until
// the handler's cable has carried it, and loses it soon after: a bank that was cut and the
// states that a newer one replaced hold up neither the slot nor its mark. The handlers pace at
// the cable's own speed here, so the marks are timed as a musician sees them.

namespace
{
    constexpr int storeDumpBytes = 756;
    /** How long after its own time on the cable, counted from when it could reach the handler,
        a slot may keep its mark. */
    constexpr juce::int64 markLingersAtMost = 500000;

    juce::MidiMessage aBankToCut()
    {
        std::vector<juce::uint8> bytes (203800, 0x11);
        bytes.front() = 0xf0;
        bytes.back() = 0xf7;
        return juce::MidiMessage (bytes.data(), (int) bytes.size());
    }

    int slotStoredByMessage (const juce::MidiMessage& m)
    {
        const auto* b = m.getRawData();
        return m.getRawDataSize() == storeDumpBytes && b[3] == 0x05 ? b[5] * 128 + b[6] : -1;
    }
}

class SendMarksBehindAHandler : public HandlerTest, public testing::WithParamInterface<TransportMode>
{
protected:
    SendMarksBehindAHandler()
    {
        oldSpeed = juce::SystemStats::getEnvironmentVariable (LoopbackMidi::pacingSpeedVariable, {});
        setenv (LoopbackMidi::pacingSpeedVariable, "1", 1);
        instrument.setCableClock (clock);
    }

    ~SendMarksBehindAHandler() override
    {
        setenv (LoopbackMidi::pacingSpeedVariable, oldSpeed.toRawUTF8(), 1);
    }

    void TearDown() override
    {
        if (processor != nullptr)
            processor->librarian = nullptr;
        page = nullptr;
        HandlerTest::TearDown();
    }

    void openPage()
    {
        BankFolder::write (data.folders().hardwareBankFolder, 0, 8);
        startWithHandler (GetParam());
        page = std::make_unique<PanelLibrarian> (processor.get());
        page->setSize (1440, 750);
        processor->librarian = page.get();
        instrument.clearSentMessages();
    }

    HardwareBank& bank() { return *page->hardwareBank; }

    /** SEND with those slots marked; the time it was pressed. */
    juce::int64 sendSlots (std::initializer_list<int> slots)
    {
        for (auto slot : slots)
            bank().rowModified[(size_t) slot] = true;
        const auto pressed = clock->microsecondsNow();
        page->buttonClicked (page->sendBank_k.get());
        return pressed;
    }

    /** Runs the message loop until the slot's mark has gone; when that was seen, -1 if it stayed. */
    juce::int64 whenTheMarkGoes (int slot, int timeoutMs = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (bank().rowModified[(size_t) slot])
        {
            if (juce::Time::getMillisecondCounter() > end)
                return -1;
            pump (1);
        }
        return clock->microsecondsNow();
    }

    /** Checks each slot's mark against the instrument: gone only once the slot's last byte has
        left the cable, and at most half a second after the slot's own time from when it could
        reach the handler: once it was free to go (SEND pressed, or the slot before it sent) and
        what went before it was carried. */
    void expectMarksFollowedTheCable (juce::int64 freeToGo, const std::vector<std::pair<int, juce::int64>>& marksGone)
    {
        ASSERT_TRUE (processor->waitForOutgoingMessages());
        const auto heard = instrument.heardMessages();
        for (auto [slot, goneAt] : marksGone)
        {
            SCOPED_TRACE ("slot " + std::to_string (slot));
            const auto found = std::find_if (heard.begin(), heard.end(), [slot = slot] (auto& h) { return slotStoredByMessage (h.message) == slot; });
            ASSERT_NE (found, heard.end()) << "the instrument has the slot";
            const auto before = found == heard.begin() ? freeToGo : std::prev (found)->microseconds;
            const auto couldReachTheHandler = juce::jmax (freeToGo, before);
            ASSERT_GE (goneAt, 0) << "the mark went";
            EXPECT_GE (goneAt, found->microseconds) << "not before the instrument has its last byte";
            EXPECT_LE (goneAt, couldReachTheHandler + Cable::timeOnTheWire (storeDumpBytes) + markLingersAtMost)
                << "gone " << (goneAt - found->microseconds) / 1000 << " ms after its last byte";
            const SysexReader file (BankFolder::slotFile (data.folders().hardwareBankFolder, slot));
            EXPECT_EQ (juce::MemoryBlock (found->message.getRawData() + 23, storeDumpBytes - 23),
                       juce::MemoryBlock (static_cast<const char*> (file.getDump().getData()) + 23, storeDumpBytes - 23));
            // The next slot goes once this one counts as sent.
            freeToGo = goneAt;
        }
        EXPECT_TRUE (instrument.unexpectedMessages().empty());
    }

    std::shared_ptr<PacingClock> clock = PacingClock::steady();
    std::unique_ptr<PanelLibrarian> page;
    juce::String oldSpeed;
};

INSTANTIATE_TEST_SUITE_P (BothBuilds, SendMarksBehindAHandler, testing::Values (TransportMode::pipeConnection, TransportMode::childProcess),
                          [] (const auto& build) { return build.param == TransportMode::childProcess ? "ChildProcess" : "PipeServer"; });

TEST_P (SendMarksBehindAHandler, SendBehindABankWaitsAndSaysSoAndAfterTheCancelEachSlotLosesItsMarkInItsOwnTime)
{
    openPage();
    processor->sendMidiMessage (aBankToCut());
    ASSERT_TRUE (waitFor ([this] { return instrument.sysexPieces().size() >= 3; }));

    sendSlots ({ 3, 4 });
    pump (300);
    EXPECT_TRUE (page->hardwareDisconnected_l->isVisible());
    EXPECT_EQ (page->hardwareDisconnected_l->getText(), "SEND WAITS FOR THE BANK");
    EXPECT_TRUE (bank().rowModified[3] && bank().rowModified[4]) << "the slots wait behind the bank";

    ProgressWindow progress (processor.get());
    const auto cancelled = clock->microsecondsNow();
    progress.buttonClicked (progress.cancelButton.get());
    const auto third = whenTheMarkGoes (3);
    const auto fourth = whenTheMarkGoes (4);

    expectMarksFollowedTheCable (cancelled, { { 3, third }, { 4, fourth } });
    EXPECT_EQ (instrument.droppedSysexCount(), 1) << "the bank, cut";
    ASSERT_TRUE (waitFor ([this] { return ! page->slotSender.isSending(); }));
    EXPECT_FALSE (page->hardwareDisconnected_l->isVisible()) << "the note goes with the bank";
}

TEST_P (SendMarksBehindAHandler, AfterASliderDraggedForTwoSecondsEachSlotLosesItsMarkInItsOwnTime)
{
    openPage();
    SequenceStepComponent column (processor.get());
    column.setStepID (5);
    const auto dragEnd = juce::Time::getMillisecondCounter() + 2000;
    for (int v = 0; juce::Time::getMillisecondCounter() < dragEnd; ++v)
    {
        column.modulation->setValue (100 + v % 60, juce::sendNotificationSync);
        pump (15);
    }

    const auto pressed = sendSlots ({ 3, 4 });
    const auto third = whenTheMarkGoes (3);
    const auto fourth = whenTheMarkGoes (4);

    expectMarksFollowedTheCable (pressed, { { 3, third }, { 4, fourth } });
    SysexReader sequence;
    ASSERT_TRUE (sequence.fillPackedSequenceFromMemory (instrument.getSequenceDump()));
    EXPECT_EQ ((int) sequence.sequence.steps[5].modulation, (int) column.modulation->getValue()) << "the drag ends on the value shown";
    EXPECT_EQ (instrument.droppedSysexCount(), 0);
}
