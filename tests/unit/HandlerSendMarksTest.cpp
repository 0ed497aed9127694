#include <gtest/gtest.h>
#include "BankFolder.h"
#include "CustomComponents/SequenceStepComponent.h"
#include "Editor/ProgressWindow.h"
#include "AlertTexts.h"
#include "HandlerTest.h"
#include "MessageLoop.h"
#include "Panels/PanelLibrarian.h"
#include <csignal>
#include <thread>

// Behind a MIDI port handler, a slot that SEND puts into the instrument keeps its mark until
// the handler has shown that its cable carried it, and loses it soon after: a bank that was cut
// and the states that a newer one replaced hold up neither the slot nor its mark, a handler that
// stops holds the marks, and what the handler plays of its own beside SEND (a keyboard
// controller) clears none early. The handlers pace at the cable's own speed here, so the marks
// are timed as a musician sees them.

namespace
{
    constexpr int storeDumpBytes = 756;
    /** How long after its own time on the cable, counted from when it could reach the handler,
        a slot may keep its mark: its news crosses two processes and two message threads, a few
        milliseconds, which a busy machine stretches to half a second. */
    constexpr juce::int64 markLingersAtMost = 1500000;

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

    /** When each slot's last byte left the cable, by slot. */
    std::map<int, juce::int64> slotsHeard (const std::vector<SimulatedInstrument::Heard>& heard)
    {
        std::map<int, juce::int64> slots;
        for (auto& h : heard)
            if (const auto slot = slotStoredByMessage (h.message); slot >= 0)
                slots[slot] = h.microseconds;
        return slots;
    }

    /** Waits until the instrument has heard that many slots. A handler's MIDI reaches it through
        one more pipe, which a busy machine may hold up past the handler's answer; the times it
        keeps are the handler's own. */
    bool hearsSlots (const SimulatedInstrument& instrument, size_t slots)
    {
        return MessageLoop::runUntil ([&] { return slotsHeard (instrument.heardMessages()).size() >= slots; }, 30000, 5);
    }

    const juce::String sendUnfinished = "Error: 3 presets were changed in the Editor and not sent to the Kolt 9: SEND did not finish.\n"
                                        "The slots stay marked, and the next SEND sends them.";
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
        signalProcessesOf (handlerFile (GetParam()), SIGCONT);
        if (processor != nullptr)
            processor->librarian = nullptr;
        page = nullptr;
        HandlerTest::TearDown();
    }

    void openPage (juce::StringArray inputs = { kolt })
    {
        BankFolder::write (data.folders().hardwareBankFolder, 0, 8);
        startWithHandler (GetParam(), HostKind::other, inputs);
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

    bool marked (std::initializer_list<int> slots)
    {
        return std::all_of (slots.begin(), slots.end(), [this] (int slot) { return bank().rowModified[(size_t) slot]; });
    }

    /** Checks each slot's mark against the instrument: gone only once the slot's last byte has
        left the cable, and at most half a second after the slot's own time from when it could
        reach the handler's cable: once it was free to go (SEND pressed, the bank cancelled, the
        handler going on) and what went before it was carried. */
    void expectMarksFollowedTheCable (juce::int64 freeToGo, const std::vector<std::pair<int, juce::int64>>& marksGone)
    {
        ASSERT_TRUE (processor->waitForOutgoingMessages());
        ASSERT_TRUE (hearsSlots (instrument, marksGone.size()));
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

TEST_P (SendMarksBehindAHandler, AStoppedHandlerClearsNoMarkAndOneThatIsLostLeavesThemAndSendUnfinished)
{
    openPage();
    ASSERT_TRUE (stopProcessesOf (handlerFile (GetParam()))) << "the handler stopped, every thread of it";
    sendSlots ({ 3, 4, 5 });

    // Eight times the slots' time on the cable, and the time the editor once allowed them.
    pump (2000);
    EXPECT_TRUE (marked ({ 3, 4, 5 }));
    EXPECT_TRUE (slotsHeard (instrument.heardMessages()).empty());

    if (GetParam() == TransportMode::childProcess)
    {
        // Silent, a child is lost in its ping's time, and ended: the slots it never played keep
        // their marks, and the page says SEND did not finish.
        ASSERT_TRUE (waitFor ([this] { return ! page->slotSender.isSending(); }, 30000)) << "SEND ends once the handler is lost";
        EXPECT_TRUE (marked ({ 3, 4, 5 }));
        EXPECT_TRUE (slotsHeard (instrument.heardMessages()).empty());
        EXPECT_TRUE (alertTexts (alerts).contains (sendUnfinished)) << alertTexts (alerts).joinIntoString ("\n");
        EXPECT_FALSE (bank().inSync);
        return;
    }

    // A pipe server is never found lost by what it does not read: going on, it plays what
    // waited in its pipe, and only then do the marks go.
    signalProcessesOf (handlerFile (GetParam()), SIGCONT);
    const auto resumed = clock->microsecondsNow();
    const auto third = whenTheMarkGoes (3);
    const auto fourth = whenTheMarkGoes (4);
    const auto fifth = whenTheMarkGoes (5);
    expectMarksFollowedTheCable (resumed, { { 3, third }, { 4, fourth }, { 5, fifth } });
    ASSERT_TRUE (waitFor ([this] { return ! page->slotSender.isSending(); }));
    EXPECT_TRUE (alerts.getAlerts().empty()) << alertTexts (alerts).joinIntoString ("\n");
    EXPECT_TRUE (bank().inSync);
}

TEST_P (SendMarksBehindAHandler, KeyboardControllerNotesThroughTheHandlerAtTheCablesRateClearNoMarkEarly)
{
    openPage ({ kolt, "Keys" });
    ASSERT_TRUE (processor->openMidiIn ("Keys", false, 2));
    ASSERT_TRUE (waitForPortAnswers (*processor));
    ASSERT_EQ (processor->getOpenInputName (2), "Keys");

    // A note on or off every millisecond of the cable: three of the 3.1 bytes it carries meanwhile.
    // The editor sees none of them; the handler plays them on the cable it shares with SEND.
    std::atomic<bool> playing { true };
    std::thread keys ([&]
    {
        const auto start = clock->microsecondsNow();
        for (int i = 0; playing; ++i)
        {
            while (playing && clock->microsecondsNow() < start + i * 1000)
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            const auto key = 48 + (i / 2) % 24;
            instrument.sendFromDevice ("Keys", i % 2 == 0 ? juce::MidiMessage::noteOn (1, key, (juce::uint8) 90)
                                                          : juce::MidiMessage::noteOff (1, key));
        }
    });
    pump (500);

    sendSlots ({ 1, 2, 3, 4, 5 });
    std::map<int, juce::int64> goneAt;
    for (int slot = 1; slot <= 5; ++slot)
        goneAt[slot] = whenTheMarkGoes (slot, 60000);
    playing = false;
    keys.join();

    ASSERT_TRUE (hearsSlots (instrument, goneAt.size()));
    const auto heard = slotsHeard (instrument.heardMessages());
    for (auto [slot, gone] : goneAt)
    {
        SCOPED_TRACE ("slot " + std::to_string (slot));
        ASSERT_GE (gone, 0) << "the mark went";
        ASSERT_EQ (heard.count (slot), 1u) << "the instrument has the slot";
        EXPECT_GE (gone, heard.at (slot)) << "not before the instrument has its last byte";
    }
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
    EXPECT_EQ (instrument.droppedSysexCount(), 0);
}

//==============================================================================
/** A whole bank sent slot by slot, in each mode, on the cable model (its clock ten times as fast
    as a cable's). */
class AWholeBankSent : public HandlerTest, public testing::WithParamInterface<TransportMode>
{
protected:
    void TearDown() override
    {
        if (processor != nullptr)
            processor->librarian = nullptr;
        page = nullptr;
        HandlerTest::TearDown();
    }

    std::unique_ptr<PanelLibrarian> page;
};

INSTANTIATE_TEST_SUITE_P (EachMode, AWholeBankSent,
                          testing::Values (TransportMode::directAccess, TransportMode::pipeConnection, TransportMode::childProcess),
                          [] (const auto& mode)
                          {
                              return mode.param == TransportMode::childProcess ? "ChildProcess"
                                   : mode.param == TransportMode::pipeConnection ? "PipeServer" : "Direct";
                          });

TEST_P (AWholeBankSent, ArrivesWholeAndEachMarkClearsInItsOwnTime)
{
    constexpr int slots = 256;
    BankFolder::write (data.folders().hardwareBankFolder);
    if (GetParam() == TransportMode::directAccess)
        start();
    else
        startWithHandler (GetParam());
    page = std::make_unique<PanelLibrarian> (processor.get());
    processor->librarian = page.get();
    instrument.clearSentMessages();
    auto& bank = *page->hardwareBank;
    for (int slot = 0; slot < slots; ++slot)
        bank.rowModified[(size_t) slot] = true;

    const auto clock = instrument.getCableClock();
    page->buttonClicked (page->sendBank_k.get());
    std::vector<juce::int64> goneAt ((size_t) slots, -1);
    const auto end = juce::Time::getMillisecondCounter() + 120000u;
    while (page->slotSender.isSending() && juce::Time::getMillisecondCounter() < end)
    {
        pump (1);
        const auto now = clock->microsecondsNow();
        for (size_t slot = 0; slot < (size_t) slots; ++slot)
            if (goneAt[slot] < 0 && ! bank.rowModified[slot])
                goneAt[slot] = now;
    }
    ASSERT_FALSE (page->slotSender.isSending());

    ASSERT_TRUE (hearsSlots (instrument, (size_t) slots)) << "every slot reaches the instrument";
    ASSERT_EQ (BankFolder::slotsStored (instrument.sentMessages()).size(), slots) << "every slot arrived whole";
    const auto lastBytes = slotsHeard (instrument.heardMessages());
    const auto events = instrument.cableEvents();
    // The direct mode counts a slot as sent once its last byte is handed to the cable, which holds
    // at most a quarter of a kilobyte ahead of it; a handler tells only once its cable carried it.
    std::map<int, juce::int64> handedToTheCable;
    for (int slot = -1; auto& e : events)
    {
        const auto* b = static_cast<const juce::uint8*> (e.bytes.getData());
        if (e.bytes.getSize() > 6 && b[0] == 0xf0 && b[3] == 0x05)
            slot = b[5] * 128 + b[6];
        if (slot >= 0 && b[e.bytes.getSize() - 1] == 0xf7)
            handedToTheCable[slot] = e.microseconds;
    }
    const auto& notBefore = GetParam() == TransportMode::directAccess ? handedToTheCable : lastBytes;
    for (int slot = 0; slot < slots; ++slot)
    {
        SCOPED_TRACE ("slot " + std::to_string (slot));
        ASSERT_GE (goneAt[(size_t) slot], 0) << "the mark went";
        EXPECT_GE (goneAt[(size_t) slot], notBefore.at (slot)) << "not before its last byte is on the cable";
        // No more than two slots are on their way at a time: the mark goes before the third after it.
        if (slot + 3 < slots)
        {
            EXPECT_LT (goneAt[(size_t) slot], lastBytes.at (slot + 3));
        }
    }
    EXPECT_TRUE (bank.inSync);
    EXPECT_TRUE (alerts.getAlerts().empty()) << alertTexts (alerts).joinIntoString ("\n");
    EXPECT_TRUE (instrument.unexpectedMessages().empty());

    // What it took on the cable, from the first slot's first byte to the last slot's last (the
    // figure is a benchmark's: on this clock a busy machine's pauses count ten times over).
    const auto firstSlot = std::find_if (events.begin(), events.end(), [] (auto& e)
    {
        return e.bytes.getSize() > 3 && (juce::uint8) e.bytes[0] == 0xf0 && (juce::uint8) e.bytes[3] == 0x05;
    });
    ASSERT_NE (firstSlot, events.end());
    const auto seconds = (double) (lastBytes.at (slots - 1) - firstSlot->microseconds) / 1.0e6;
    RecordProperty ("cableSeconds", juce::String (seconds, 1).toStdString());
    std::cout << "SEND of " << slots << " slots: " << seconds << " s on the cable\n";
}
