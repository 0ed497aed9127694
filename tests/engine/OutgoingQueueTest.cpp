#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include "Midi/OutgoingQueue.h"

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
            return changed.wait_for (guard, std::chrono::seconds (10), condition);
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
