#pragma once

#include <juce_events/juce_events.h>
#include <deque>
#include <functional>
#include <vector>

/** Sends bank slots to the instrument one after another, leaving each dump the time the MIDI
    cable needs to carry it before the next one goes, so that the instrument can take them all.
    A slot counts as sent only once it went out through an open output. Runs on the message
    thread and never blocks it: the waits are timer ticks. */
class SlotSender : private juce::Timer
{
public:
    struct Callbacks
    {
        /** Whether a message can reach the instrument now (an output is open). */
        std::function<bool()> canSend;
        /** Sends one slot; the number of bytes it put on the wire, 0 when it sent nothing. */
        std::function<int (int slot)> sendSlot;
        /** The slot went out. */
        std::function<void (int slot)> slotSent;
        /** The queue is done; allSent is false when a slot did not go out. */
        std::function<void (bool allSent)> finished;
    };

    /** What 5-pin MIDI carries: 31250 baud, ten bits a byte. */
    static constexpr int wireBytesPerSecond = 3125;

    explicit SlotSender (Callbacks callbacks);
    ~SlotSender() override;

    /** Adds the slots to the queue (each once) and, when idle, sends the first at once; the rest
        and the end (finished) follow on timer ticks. */
    void send (const std::vector<int>& slots);
    /** True while slots wait or the last dump is still on the wire. */
    bool isSending() const { return isTimerRunning() || ! queue.empty(); }
    int getNumWaiting() const { return (int) queue.size(); }
    /** Gives up the slots that have not gone out yet; they stay as they are. */
    void cancel();

    /** The pace; tests raise it. */
    int bytesPerSecond = wireBytesPerSecond;

private:
    void timerCallback() override;
    void sendNext();
    void finish();

    Callbacks callbacks;
    std::deque<int> queue;
    bool allSent = true;
};
