#pragma once

#include <juce_events/juce_events.h>
#include "Midi/OutgoingQueue.h"
#include <deque>
#include <functional>
#include <memory>
#include <vector>

/** Sends bank slots to the instrument one after another: the next goes once the last byte of
    the one before has left for the cable, so whatever else is sent meanwhile (a knob that
    moves) takes its turn between two slots. A slot counts as sent only then. Runs on the
    message thread and never blocks it. */
class SlotSender : private juce::Timer
{
public:
    using Delivery = OutgoingQueue::Delivery;

    struct Callbacks
    {
        /** Whether a message can reach the instrument now (an output is open). */
        std::function<bool()> canSend;
        /** Sends one slot, told through the delivery what becomes of it; false when it sent nothing. */
        std::function<bool (int slot, std::shared_ptr<Delivery> delivery)> sendSlot;
        /** The slot's last byte has left for the cable. */
        std::function<void (int slot)> slotSent;
        /** The queue is done; allSent is false when a slot did not go out. */
        std::function<void (bool allSent)> finished;
        /** A slot is still on its way: now and then while it waits, and once with false when
            the sending ends. */
        std::function<void (bool waiting)> slotWaiting;
    };

    explicit SlotSender (Callbacks callbacks);
    ~SlotSender() override;

    /** Adds the slots to the queue (each once) and, when idle, sends the first at once; the rest
        and the end (finished) follow. */
    void send (const std::vector<int>& slots);
    /** True while slots wait or one is on its way. */
    bool isSending() const { return onItsWay >= 0 || ! queue.empty() || isTimerRunning(); }
    int getNumWaiting() const { return (int) queue.size(); }
    /** Gives up the slots that have not gone out yet; they stay as they are. */
    void cancel();

private:
    void timerCallback() override;
    void sendNext();
    void delivered (juce::uint64 number, Delivery::State state);
    void finish();

    Callbacks callbacks;
    std::deque<int> queue;
    int onItsWay = -1;
    juce::uint64 sendings = 0;   // the number of the last slot handed over
    bool allSent = true;
    /** What a delivery's news finds on the message thread: this sender, while it lives. */
    std::shared_ptr<SlotSender*> self = std::make_shared<SlotSender*> (this);
};
