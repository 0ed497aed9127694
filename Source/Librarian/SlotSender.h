#pragma once

#include <juce_events/juce_events.h>
#include "Midi/OutgoingQueue.h"
#include <deque>
#include <functional>
#include <memory>
#include <vector>

/** Sends bank slots to the instrument one after another: the next goes once the one before has
    been handed on whole (to a cable, its last byte; to a MIDI port handler, the whole of it), so
    the cable is kept busy and whatever else is sent meanwhile (a knob that moves) takes its turn
    between two slots. A slot counts as sent only once its last byte is on the cable: behind a
    handler, once the handler has shown that its cable carried it. No more than two slots are on
    their way at a time, so a handler that stops holds no more than those. Runs on the message
    thread and never blocks it. */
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
        /** The slot's last byte is on the cable. */
        std::function<void (int slot)> slotSent;
        /** The sending is done; allSent is false when a slot did not go out. unfinished counts
            the slots that were meant to go and did not, once one had gone on its way: the
            sending stopped part-way (those whose files sendSlot refused are not counted). */
        std::function<void (bool allSent, int unfinished)> finished;
        /** A slot is still on its way: now and then while it waits, and once with false when
            the sending ends. */
        std::function<void (bool waiting)> slotWaiting;
    };

    explicit SlotSender (Callbacks callbacks);
    ~SlotSender() override;

    /** Adds the slots to the queue (each once) and, when it can, sends the first at once; the
        rest and the end (finished) follow. */
    void send (const std::vector<int>& slots);
    /** True while slots wait or are on their way. */
    bool isSending() const { return ! onTheirWay.empty() || ! queue.empty() || isTimerRunning(); }
    int getNumWaiting() const { return (int) queue.size(); }
    /** Gives up the slots that have not gone out yet; they stay as they are. */
    void cancel();

private:
    static constexpr size_t mostOnTheirWay = 2;

    struct OnItsWay
    {
        int slot;
        juce::uint64 number;
        bool handedOn;
    };

    void timerCallback() override;
    /** Sends what may go now. */
    void sendNext();
    bool mayHandOnAnother() const;
    bool isOnItsWay (int slot) const;
    void delivered (juce::uint64 number, Delivery::State state);
    void finish();

    Callbacks callbacks;
    std::deque<int> queue;
    std::deque<OnItsWay> onTheirWay;
    juce::uint64 sendings = 0;   // the number of the last slot handed over
    bool allSent = true, anyWentOut = false;
    int lost = 0, dropped = 0;   // on their way and not shown carried; never sent for want of an output
    /** What a delivery's news finds on the message thread: this sender, while it lives. */
    std::shared_ptr<SlotSender*> self = std::make_shared<SlotSender*> (this);
};
