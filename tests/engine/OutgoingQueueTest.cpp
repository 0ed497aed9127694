#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include "Midi/OutgoingQueue.h"
#include "Patience.h"
#include "TestClocks.h"
#include <atomic>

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
    /** A MIDI port handler's end of the pipe: takes everything whole, at once, and records when. */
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

        std::vector<std::pair<juce::MidiMessage, juce::int64>> taken()
        {
            std::scoped_lock guard (lock);
            return handed;
        }

        PacingClock& clock;
        std::mutex lock;
        std::vector<std::pair<juce::MidiMessage, juce::int64>> handed;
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
}

// Behind a handler, what waits, waits here: a bank that was cut and the states that a newer one
// replaced hold up nothing that follows, and a tracked message counts as carried once the
// handler's cable has had its own time and the allowance after it, never before.
TEST (OutgoingQueueBehindAHandler, ACutBankAndReplacedStatesHoldUpNeitherWhatFollowsNorItsCount)
{
    constexpr int slotBytes = 756;
    const auto slotTime = Cable::timeOnTheWire (slotBytes);

    for (bool bankCut : { true, false })
    {
        SCOPED_TRACE (bankCut ? "a bank cut" : "a slider's values");
        auto clock = std::make_shared<ManualClock>();
        HandlerOutput output (*clock);
        OutgoingQueue queue (output, clock);

        if (bankCut)
        {
            queue.send (sysexOfBytes (203800, 0x01));
            ASSERT_TRUE (eventually ([&] { return output.taken().size() == 1; })) << "the bank goes whole, at once";
        }
        else
        {
            for (int v = 0; v < 120; ++v)
                queue.send (parameterValue (v));
        }

        std::atomic<juce::int64> carriedAt { -1 };
        queue.send (sysexOfBytes (slotBytes, 0x05), std::make_shared<OutgoingQueue::Delivery> ([&] (auto state)
        {
            carriedAt = state == OutgoingQueue::Delivery::State::onTheCable ? clock->microsecondsNow() : -2;
        }));

        if (bankCut)
        {
            clock->allowSeconds (1.0);
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            EXPECT_EQ (output.taken().size(), 1u) << "the slot waits behind the bank on the handler's cable";
            queue.cutLongMessages();
            queue.forgetLongMessageOnTheHandlersCable();
        }
        const auto freeToGo = clock->microsecondsNow();
        clock->allowSeconds (2.0);
        ASSERT_TRUE (eventually ([&] { return carriedAt.load() != -1; }));

        const auto taken = output.taken();
        ASSERT_EQ (taken.back().first.getRawDataSize(), slotBytes);
        const auto handedAt = taken.back().second;
        EXPECT_LE (handedAt, freeToGo + Cable::timeOnTheWire (2 * Cable::mostBytesOnTheWay)) << "nothing dropped still counts ahead of it";
        EXPECT_EQ (carriedAt.load(), handedAt + slotTime + OutgoingQueue::handlerAllowanceMicroseconds);
        if (! bankCut)
        {
            EXPECT_LE (taken.size(), (size_t) Cable::mostBytesOnTheWay / 10 + 2) << "what the cable has room for; the newest value takes the place of those waiting";
            EXPECT_EQ (taken[taken.size() - 2].first.getRawData()[8], 119) << "and the last one shown goes";
        }
        clock->allowSeconds (100.0);
    }
}
