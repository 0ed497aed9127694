#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include "Midi/OutgoingQueue.h"
#include "Patience.h"
#include "TestClocks.h"
#include <atomic>
#include <set>

// The way out to the instrument: a long message (a bank) never keeps its caller or anyone
// else waiting, and everything leaves in the order it was sent.

namespace
{
    /** An output that records what it sent and on which thread, and keeps long messages on
        the wire until released (10 s at most). */
    struct SlowOutput : OutgoingQueue::Output
    {
        bool isCable() override { return false; }
        bool takesSysexInPieces() override { return false; }
        bool sendSysexPiece (const juce::uint8*, int) override { return false; }

        bool sendMessage (const juce::MidiMessage& m) override
        {
            std::unique_lock guard (lock);
            if (m.getRawDataSize() > OutgoingQueue::longMessageBytes)
            {
                onTheWire = true;
                changed.notify_all();
                changed.wait_for (guard, std::chrono::seconds (10), [this] { return released; });
                onTheWire = false;
            }
            sent.push_back (m.getRawDataSize() > 3 ? -1 : m.getControllerValue());
            threads.push_back (std::this_thread::get_id());
            changed.notify_all();
            return true;
        }

        bool waitFor (std::function<bool()> condition)
        {
            std::unique_lock guard (lock);
            return changed.wait_for (guard, std::chrono::milliseconds (Patience::ms), condition);
        }

        void release()
        {
            std::scoped_lock guard (lock);
            released = true;
            changed.notify_all();
        }

        std::mutex lock;
        std::condition_variable changed;
        bool onTheWire = false, released = false;
        std::vector<int> sent;   // a controller's value, -1 for the long message
        std::vector<std::thread::id> threads;
    };

    juce::MidiMessage shortOne (int value) { return juce::MidiMessage::controllerEvent (1, 7, value); }

    juce::MidiMessage longOne()
    {
        std::vector<juce::uint8> bytes (5000, 0x01);
        bytes.front() = 0xf0;
        bytes.back() = 0xf7;
        return juce::MidiMessage (bytes.data(), (int) bytes.size());
    }
}

TEST (OutgoingQueue, NoCallerWaitsForALongMessageAndTheOrderIsKept)
{
    SlowOutput output;
    OutgoingQueue queue (output);

    // With the output free a short message leaves at once, from the caller.
    queue.send (shortOne (1));
    ASSERT_EQ (output.sent, std::vector<int> { 1 });
    EXPECT_EQ (output.threads[0], std::this_thread::get_id());

    queue.send (longOne());
    ASSERT_TRUE (output.waitFor ([&] { return output.onTheWire; }));
    queue.send (shortOne (2));
    queue.send (shortOne (3));
    {
        std::scoped_lock guard (output.lock);
        EXPECT_EQ (output.sent, std::vector<int> { 1 }) << "the later ones wait behind the long one";
    }

    output.release();
    ASSERT_TRUE (output.waitFor ([&] { return output.sent.size() == 4; }));
    EXPECT_EQ (output.sent, (std::vector<int> { 1, -1, 2, 3 }));
    EXPECT_NE (output.threads[1], std::this_thread::get_id());
}

TEST (OutgoingQueue, FinishLetsWhatWasSentGoOutThenDropsTheRest)
{
    SlowOutput output;
    OutgoingQueue queue (output);
    queue.send (longOne());
    ASSERT_TRUE (output.waitFor ([&] { return output.onTheWire; }));
    queue.send (shortOne (9));   // a goodbye, sent while the bank is on the wire

    std::thread releaser ([&] { std::this_thread::sleep_for (std::chrono::milliseconds (50)); output.release(); });
    queue.finish();
    releaser.join();
    EXPECT_EQ (output.sent, (std::vector<int> { -1, 9 }));

    queue.send (shortOne (10));
    queue.send (longOne());
    EXPECT_EQ (output.sent, (std::vector<int> { -1, 9 }));
}

//==============================================================================
namespace
{
    /** A MIDI port handler's end of the pipe: takes everything whole, at once, and records when;
        keeps the receipts it is asked for, for the test to tell. */
    struct HandlerOutput : OutgoingQueue::Output
    {
        explicit HandlerOutput (PacingClock& c) : clock (c) {}

        bool isCable() override { return false; }
        bool feedsAHandlersCable() override { return true; }
        bool takesSysexInPieces() override { return false; }
        bool sendSysexPiece (const juce::uint8*, int) override { return false; }

        bool sendMessage (const juce::MidiMessage& m) override
        {
            std::scoped_lock guard (lock);
            handed.push_back ({ m, clock.microsecondsNow() });
            return true;
        }

        bool sendForReceipt (const juce::MidiMessage& m, Receipt receipt) override
        {
            sendMessage (m);
            std::scoped_lock guard (lock);
            receipts.push_back (std::move (receipt));
            return true;
        }

        std::vector<std::pair<juce::MidiMessage, juce::int64>> taken()
        {
            std::scoped_lock guard (lock);
            return handed;
        }

        void tellReceipt (size_t index, bool carried)
        {
            Receipt receipt;
            {
                std::scoped_lock guard (lock);
                receipt = receipts.at (index);
            }
            receipt (carried);
        }

        PacingClock& clock;
        std::mutex lock;
        std::vector<std::pair<juce::MidiMessage, juce::int64>> handed;
        std::vector<Receipt> receipts;
    };

    juce::MidiMessage sysexOfBytes (int size, juce::uint8 command)
    {
        std::vector<juce::uint8> bytes ((size_t) size, 0x01);
        bytes[0] = 0xf0;
        bytes[1] = 0x04;
        bytes[2] = 0x0c;
        bytes[3] = command;
        bytes.back() = 0xf7;
        return juce::MidiMessage (bytes.data(), size);
    }

    juce::MidiMessage parameterValue (int value)
    {
        const juce::uint8 bytes[] = { 0xf0, 0x04, 0x0c, 0x37, 0x01, 0x05, 0x02, 0x00, (juce::uint8) value, 0xf7 };
        return juce::MidiMessage (bytes, (int) sizeof (bytes));
    }

    bool eventually (const std::function<bool()>& condition)
    {
        return Patience::sleepUntil (condition, Patience::ms, 1);
    }

    /** The states a delivery took, in order. */
    struct States
    {
        std::shared_ptr<OutgoingQueue::Delivery> delivery = std::make_shared<OutgoingQueue::Delivery> ([this] (auto state)
        {
            std::scoped_lock guard (lock);
            taken.push_back (state);
        });

        std::vector<OutgoingQueue::Delivery::State> get()
        {
            std::scoped_lock guard (lock);
            return taken;
        }

        std::mutex lock;
        std::vector<OutgoingQueue::Delivery::State> taken;
    };
}

// Behind a handler, what waits, waits here: a bank that was cut and the states that a newer one
// replaced hold up nothing that follows. A tracked message is handed on at the cable's pace and
// counts as carried only when the handler's receipt says so, however long its cable should have
// taken: the handler's cable carries more than this queue sees, and a handler may stop.
TEST (OutgoingQueueBehindAHandler, ACutBankAndReplacedStatesHoldUpNothingAndOnlyTheReceiptCountsAMessageCarried)
{
    using State = OutgoingQueue::Delivery::State;
    constexpr int slotBytes = 756;

    struct Case
    {
        const char* what;
        bool bankCut, carried;
    };
    for (auto c : { Case { "a bank cut, the slot carried", true, true }, Case { "a slider's values, the slot carried", false, true },
                    Case { "a slider's values, the handler stopped", false, false } })
    {
        SCOPED_TRACE (c.what);
        auto clock = std::make_shared<ManualClock>();
        HandlerOutput output (*clock);
        OutgoingQueue queue (output, clock);

        if (c.bankCut)
        {
            queue.send (sysexOfBytes (203800, 0x01));
            ASSERT_TRUE (eventually ([&] { return output.taken().size() == 1; })) << "the bank goes whole, at once";
        }
        else
        {
            for (int v = 0; v < 120; ++v)
                queue.send (parameterValue (v));
        }

        States slot;
        queue.send (sysexOfBytes (slotBytes, 0x05), slot.delivery);

        if (c.bankCut)
        {
            clock->allowSeconds (1.0);
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            EXPECT_EQ (output.taken().size(), 1u) << "the slot waits behind the bank on the handler's cable";
            queue.cutLongMessages();
            queue.forgetLongMessageOnTheHandlersCable();
        }
        const auto freeToGo = clock->microsecondsNow();
        clock->allowSeconds (2.0);
        ASSERT_TRUE (eventually ([&] { return ! slot.get().empty(); }));

        const auto taken = output.taken();
        ASSERT_EQ (taken.back().first.getRawDataSize(), slotBytes);
        EXPECT_LE (taken.back().second, freeToGo + Cable::timeOnTheWire (2 * Cable::mostBytesOnTheWay)) << "nothing dropped still counts ahead of it";
        if (! c.bankCut)
        {
            EXPECT_LE (taken.size(), (size_t) Cable::mostBytesOnTheWay / 10 + 2) << "what the cable has room for; the newest value takes the place of those waiting";
            EXPECT_EQ (taken[taken.size() - 2].first.getRawData()[8], 119) << "and the last one shown goes";
        }

        // Long after its time on the cable, only the receipt settles it.
        clock->allowSeconds (100.0);
        queue.send (shortOne (1));
        ASSERT_TRUE (queue.waitUntilIdle (5000));
        EXPECT_EQ (slot.get(), std::vector<State> { State::handedOn });
        ASSERT_EQ (output.receipts.size(), 1u) << "the untracked messages ask for none";
        output.tellReceipt (0, c.carried);
        EXPECT_EQ (slot.get(), (std::vector<State> { State::handedOn, c.carried ? State::onTheCable : State::notSent }));
    }
}

TEST (OutgoingQueueBehindAHandler, ATrackedBankThatIsCutWasNotSentWhateverItsReceiptSays)
{
    using State = OutgoingQueue::Delivery::State;
    auto clock = std::make_shared<ManualClock>();
    HandlerOutput output (*clock);
    OutgoingQueue queue (output, clock);

    States bank;
    queue.send (sysexOfBytes (203800, 0x01), bank.delivery);
    ASSERT_TRUE (eventually ([&] { return output.taken().size() == 1; }));
    clock->allowSeconds (1.0);
    queue.forgetLongMessageOnTheHandlersCable();
    EXPECT_EQ (bank.get(), (std::vector<State> { State::handedOn, State::notSent }));

    // The handler drops a bank that it cuts, and then answers for what it no longer holds.
    output.tellReceipt (0, true);
    EXPECT_EQ (bank.get(), (std::vector<State> { State::handedOn, State::notSent }));
}

//==============================================================================
namespace
{
    /** A cable of this process: takes a long SysEx in pieces and records when each write came. */
    struct CableFake : OutgoingQueue::Output
    {
        explicit CableFake (PacingClock& c) : clock (c) {}

        bool isCable() override { return true; }
        bool takesSysexInPieces() override { return true; }
        bool sendMessage (const juce::MidiMessage& m) override { return write (m.getRawDataSize()); }
        bool sendSysexPiece (const juce::uint8*, int size) override { return write (size); }

        bool write (int bytes)
        {
            std::scoped_lock guard (lock);
            writes.push_back ({ clock.microsecondsNow(), bytes });
            return true;
        }

        PacingClock& clock;
        std::mutex lock;
        std::vector<std::pair<juce::int64, int>> writes;   // time, bytes
    };
}

// A MIDI port handler tells its editor that a message was carried only once its cable has
// carried the last byte, not when that byte is handed to the cable; a bank paced out behind it
// does not hold the news up.
TEST (OutgoingQueueOnACable, AMessageFollowedUntilCarriedCountsOnceItsLastByteHasLeftTheCable)
{
    using Delivery = OutgoingQueue::Delivery;
    constexpr int slotBytes = 756;
    auto clock = std::make_shared<ManualClock>();
    CableFake cable (*clock);
    OutgoingQueue queue (cable, clock);

    std::atomic<juce::int64> handedOnAt { -1 }, carriedAt { -1 };
    const auto whenOnTheCable = [&] (std::atomic<juce::int64>& at)
    {
        return [&at, clock] (Delivery::State state) { at = state == Delivery::State::onTheCable ? clock->microsecondsNow() : -2; };
    };
    queue.send (sysexOfBytes (slotBytes, 0x05), std::make_shared<Delivery> (whenOnTheCable (handedOnAt)));
    queue.send (sysexOfBytes (slotBytes, 0x05), std::make_shared<Delivery> (whenOnTheCable (carriedAt), Delivery::Until::carried));
    queue.send (sysexOfBytes (203800, 0x01));
    clock->allowSeconds (70.0);
    ASSERT_TRUE (eventually ([&] { return carriedAt.load() != -1; }));
    ASSERT_TRUE (queue.waitUntilIdle (10000));

    std::vector<std::pair<juce::int64, int>> writes;
    {
        std::scoped_lock guard (cable.lock);
        writes = cable.writes;
    }
    const auto piecesOfASlot = (slotBytes + Cable::pieceBytes - 1) / Cable::pieceBytes;
    ASSERT_GT ((int) writes.size(), 2 * piecesOfASlot + 10);
    const auto firstByte = writes.front().first;
    EXPECT_EQ (handedOnAt.load(), writes[(size_t) piecesOfASlot - 1].first) << "the first, once its last piece was handed over";
    EXPECT_EQ (carriedAt.load(), firstByte + Cable::timeOnTheWire (2 * slotBytes)) << "the second, once the cable carried its last byte";
    EXPECT_LT (carriedAt.load(), writes.back().first) << "while the bank's pieces still went out";
}

//==============================================================================
namespace
{
    /** A MIDI cable of this process, as the queue sees one: it records every message (a SysEx
        once its last piece came), and which of them came as part of the queue's close. */
    struct RecordingCable : OutgoingQueue::Output
    {
        struct Event
        {
            std::vector<juce::uint8> bytes;
            bool ending;
        };

        bool isCable() override { return true; }
        bool takesSysexInPieces() override { return true; }
        bool sendMessage (const juce::MidiMessage& m) override { return record (m.getRawData(), m.getRawDataSize(), false); }
        bool sendEndingMessage (const juce::MidiMessage& m) override { return record (m.getRawData(), m.getRawDataSize(), true); }
        bool sendSysexPiece (const juce::uint8* data, int size) override
        {
            std::scoped_lock guard (lock);
            pieces.insert (pieces.end(), data, data + size);
            if (data[size - 1] == 0xf7)
                events.push_back ({ std::exchange (pieces, {}), false });
            return true;
        }

        bool record (const juce::uint8* data, int size, bool ending)
        {
            std::scoped_lock guard (lock);
            events.push_back ({ std::vector<juce::uint8> (data, data + size), ending });
            return true;
        }

        std::vector<Event> taken()
        {
            std::scoped_lock guard (lock);
            return events;
        }

        size_t count()
        {
            std::scoped_lock guard (lock);
            return events.size();
        }

        std::mutex lock;
        std::vector<Event> events;
        std::vector<juce::uint8> pieces;   // of the SysEx going out
    };

    std::vector<juce::uint8> rawBytes (const juce::MidiMessage& m) { return { m.getRawData(), m.getRawData() + m.getRawDataSize() }; }
    juce::MidiMessage messageOf (const RecordingCable::Event& e) { return juce::MidiMessage (e.bytes.data(), (int) e.bytes.size()); }

    juce::MidiMessage parameterAt (int lsb, int value)
    {
        const juce::uint8 bytes[] = { 0xf0, 0x04, 0x0c, 0x37, 0x01, 0x05, (juce::uint8) lsb, 0x00, (juce::uint8) value, 0xf7 };
        return juce::MidiMessage (bytes, (int) sizeof (bytes));
    }

    /** Sends a bank, which takes the queue's thread: on a cable whose clock stands still, its
        first pieces go and it waits for room, everything sent after it waits behind it. */
    void holdTheCableWithABank (OutgoingQueue& queue, RecordingCable& cable)
    {
        queue.send (sysexOfBytes (203800, 0x01));
        ASSERT_TRUE (eventually ([&] { std::scoped_lock guard (cable.lock); return ! cable.pieces.empty(); })) << "the bank's first pieces";
    }
}

// However many wait, every message goes out in the order it was sent, and a message that sets a
// state only gives way to a newer one of the same state.
TEST (OutgoingQueue, TwoHundredThousandMessagesGoOutInOrderAndOnlyTheSameStateGivesWay)
{
    auto clock = std::make_shared<ManualClock>();
    RecordingCable cable;
    OutgoingQueue queue (cable, clock);
    ASSERT_NO_FATAL_FAILURE (holdTheCableWithABank (queue, cable));

    std::vector<juce::MidiMessage> sent;
    for (int i = 0; i < 200000; ++i)
    {
        if (i % 50 == 0)
            sent.push_back (parameterAt (i / 50 % 8, i / 400 % 128));          // eight addresses
        else if (i % 997 == 0)
            sent.push_back (sysexOfBytes (756, 0x04));                          // the panel's sound
        else if (i % 991 == 0)
            sent.push_back (sysexOfBytes (756, 0x05));                          // a slot: no state
        else
            sent.push_back (juce::MidiMessage::controllerEvent (1 + i % 16, i / 16 % 120, i % 128));
        queue.send (sent.back());
    }

    // A state waiting behind a newer one of its own is never sent.
    std::vector<std::vector<juce::uint8>> expected;
    std::set<int> newerState;
    for (auto m = sent.rbegin(); m != sent.rend(); ++m)
    {
        const auto* b = m->getRawData();
        const auto state = m->getRawDataSize() == 10 ? b[5] * 128 + b[6] : m->getRawDataSize() == 756 && b[3] == 0x04 ? -1 : -2;
        if (state != -2 && ! newerState.insert (state).second)
            continue;
        expected.push_back (rawBytes (*m));
    }
    std::reverse (expected.begin(), expected.end());

    clock->allowSeconds (1.0e4);
    ASSERT_TRUE (eventually ([&] { return cable.count() >= 1 + expected.size(); }));
    const auto taken = cable.taken();
    ASSERT_EQ (taken.size(), 1 + expected.size());
    EXPECT_EQ (taken[0].bytes.size(), 203800u) << "the bank";
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ (taken[1 + i].bytes, expected[i]) << "message " << i;
}

// A queue that closes behind more than its time keeps what sets the instrument's state and what
// the cable carries in that time, in the order it was sent; then it silences what sounds and says
// its last word, through the output's way for the close's own messages.
TEST (OutgoingQueue, ItsCloseKeepsTheStatesAndWhatTheCableCarriesInItsTimeThenSilencesAndSaysItsLastWord)
{
    auto clock = std::make_shared<ManualClock>();
    RecordingCable cable;
    OutgoingQueue queue (cable, clock);
    ASSERT_NO_FATAL_FAILURE (holdTheCableWithABank (queue, cable));

    std::atomic<bool> olderProgramDropped { false };
    auto send = [&] (const juce::MidiMessage& m) { queue.send (m); };
    send (juce::MidiMessage::controllerEvent (1, 0, 0));
    send (juce::MidiMessage::controllerEvent (1, 32, 0));
    queue.send (juce::MidiMessage::programChange (1, 3), std::make_shared<OutgoingQueue::Delivery> ([&] (auto state)
    {
        olderProgramDropped = state == OutgoingQueue::Delivery::State::notSent;
    }));
    send (parameterAt (1, 10));
    send (juce::MidiMessage::noteOn (2, 50, (juce::uint8) 100));        // a key held down
    send (juce::MidiMessage::controllerEvent (3, 64, 127));              // a note under the pedal
    send (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100));
    send (juce::MidiMessage::noteOff (3, 60));
    for (int i = 0; i < 2000; ++i)                                       // four seconds of notes
    {
        send (juce::MidiMessage::noteOn (1, 30 + i % 60, (juce::uint8) 90));
        send (juce::MidiMessage::noteOff (1, 30 + i % 60));
    }
    const auto slot = sysexOfBytes (756, 0x05);
    send (slot);
    const std::vector<juce::MidiMessage> states { juce::MidiMessage::controllerEvent (1, 0, 1), juce::MidiMessage::controllerEvent (1, 32, 0),
                                                  juce::MidiMessage::programChange (1, 7), parameterAt (1, 20), parameterAt (2, 30),
                                                  sysexOfBytes (756, 0x04) };
    for (auto& m : states)
        send (m);

    const auto lastWord = juce::MidiMessage::controllerEvent (16, 7, 99);
    std::thread closing ([&] { queue.finish (OutgoingQueue::finishWaitMs, lastWord); });
    // Once the close has made its plan, the cable's time runs.
    EXPECT_TRUE (eventually ([&] { return olderProgramDropped.load(); })) << "only the latest program select goes";
    clock->allowSeconds (10.0);
    closing.join();

    queue.send (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 100));
    auto taken = cable.taken();
    ASSERT_GE (taken.size(), 2u);
    EXPECT_LT (taken[0].bytes.size(), 2u * Cable::mostBytesOnTheWay) << "the bank ends between two pieces";
    taken.erase (taken.begin());

    // Before the ending: the held key, the pedal's note, a first part of the notes, then every
    // latest state; neither the rest of the notes nor the slot that came after them.
    std::vector<juce::MidiMessage> out, ending;
    for (auto& e : taken)
        (e.ending ? ending : out).push_back (messageOf (e));
    ASSERT_GE (out.size(), 4u + states.size());
    EXPECT_TRUE (out[0].isNoteOn() && out[0].getChannel() == 2);
    EXPECT_TRUE (out[1].isSustainPedalOn());
    const auto notes = (int) out.size() - 4 - (int) states.size();
    EXPECT_GT (notes, 100) << "what the cable carries in the close's time went out";
    EXPECT_LE (notes * 3, (OutgoingQueue::finishWaitMs - OutgoingQueue::endingReserveMs) * Cable::bytesPerSecond / 1000) << "and no more";
    for (int i = 0; i < notes; ++i)
    {
        const auto& m = out[4 + (size_t) i];
        ASSERT_TRUE (i % 2 == 0 ? m.isNoteOn() : m.isNoteOff()) << "note " << i;
        ASSERT_EQ (m.getNoteNumber(), 30 + i / 2 % 60) << "note " << i << ": in the order sent";
    }
    for (size_t i = 0; i < states.size(); ++i)
        EXPECT_EQ (rawBytes (out[out.size() - states.size() + i]), rawBytes (states[i])) << "state " << i;
    EXPECT_TRUE (std::none_of (out.begin(), out.end(), [&] (auto& m) { return rawBytes (m) == rawBytes (slot); }));

    // Then, for each channel left sounding, the pedal up and All Notes Off, and the last word.
    ASSERT_FALSE (ending.empty());
    EXPECT_EQ (rawBytes (ending.back()), rawBytes (lastWord));
    ending.pop_back();
    auto silenced = [&] (int channel) { return std::any_of (ending.begin(), ending.end(), [&] (auto& m) { return m.isAllNotesOff() && m.getChannel() == channel; }); };
    EXPECT_TRUE (silenced (2)) << "the key held down";
    EXPECT_TRUE (silenced (3)) << "the pedal held down";
    EXPECT_EQ (silenced (1), out[out.size() - states.size() - 1].isNoteOn()) << "only when a note of it was left on";
    const auto pedalUp = std::find_if (ending.begin(), ending.end(), [] (auto& m) { return m.isSustainPedalOff(); });
    ASSERT_NE (pedalUp, ending.end());
    EXPECT_EQ (pedalUp->getChannel(), 3);
    EXPECT_TRUE (std::next (pedalUp) != ending.end() && std::next (pedalUp)->isAllNotesOff()) << "the pedal goes up first";
    EXPECT_EQ (cable.count(), taken.size() + 1) << "nothing is sent once the queue has closed";
}

// Notes left sounding are silenced at every close, whether or not anything had to be dropped.
TEST (OutgoingQueue, ItsCloseSilencesWhatSoundsWithNothingDropped)
{
    RecordingCable cable;
    OutgoingQueue queue (cable, std::make_shared<InstantClock>());
    for (auto note : { 60, 64, 67 })
        queue.send (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100));
    queue.send (juce::MidiMessage::controllerEvent (1, 64, 127));
    queue.send (juce::MidiMessage::noteOn (5, 40, (juce::uint8) 100));
    queue.send (juce::MidiMessage::noteOff (5, 40));
    queue.finish (OutgoingQueue::finishWaitMs, juce::MidiMessage::controllerEvent (16, 7, 99));

    std::vector<juce::String> ending;
    for (auto& e : cable.taken())
        if (e.ending)
            ending.push_back (juce::String::toHexString (e.bytes.data(), (int) e.bytes.size()));
    EXPECT_EQ (ending, (std::vector<juce::String> { "b0 40 00", "b0 7b 00", "bf 07 63" })) << "channel 5 no longer sounds";
}
