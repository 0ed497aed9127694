#include "SlotSender.h"
#include <algorithm>

namespace
{
    /** How often the page hears that a slot is still on its way. */
    constexpr int waitingTickMs = 250;
}

SlotSender::SlotSender (Callbacks c) : callbacks (std::move (c))
{
}

SlotSender::~SlotSender()
{
    stopTimer();
    *self = nullptr;
}

void SlotSender::send (const std::vector<int>& slots)
{
    for (auto slot : slots)
        if (slot != onItsWay && std::find (queue.begin(), queue.end(), slot) == queue.end())
            queue.push_back (slot);

    // While a slot is on its way, its delivery sends the next one (or tells the end).
    if (onItsWay < 0)
    {
        stopTimer();
        sendNext();
    }
}

void SlotSender::cancel()
{
    queue.clear();
    onItsWay = -1;
    stopTimer();
    allSent = true;
}

void SlotSender::sendNext()
{
    while (! queue.empty())
    {
        if (! callbacks.canSend())
        {
            // Without an output nothing goes out: every waiting slot stays unsent.
            queue.clear();
            allSent = false;
            break;
        }

        const auto slot = queue.front();
        queue.pop_front();
        auto delivery = std::make_shared<Delivery> ([weakSelf = std::weak_ptr<SlotSender*> (self), number = ++sendings] (Delivery::State state)
        {
            juce::MessageManager::callAsync ([weakSelf, number, state]
            {
                if (auto s = weakSelf.lock(); s != nullptr && *s != nullptr)
                    (*s)->delivered (number, state);
            });
        });
        if (! callbacks.sendSlot (slot, delivery))
        {
            allSent = false;
            continue;
        }

        onItsWay = slot;
        startTimer (waitingTickMs);
        if (callbacks.slotWaiting != nullptr)
            callbacks.slotWaiting (true);
        return;
    }

    // The end is told from the timer, never from inside send(): its caller may still hold rows.
    startTimer (1);
}

void SlotSender::delivered (juce::uint64 number, Delivery::State state)
{
    // A slot given up meanwhile is no longer ours to count.
    if (onItsWay < 0 || number != sendings)
        return;

    const auto slot = onItsWay;
    onItsWay = -1;
    stopTimer();
    if (state == Delivery::State::onTheCable)
        callbacks.slotSent (slot);
    else
        allSent = false;
    sendNext();
}

void SlotSender::timerCallback()
{
    if (onItsWay >= 0)
    {
        if (callbacks.slotWaiting != nullptr)
            callbacks.slotWaiting (true);
        return;
    }
    stopTimer();
    if (queue.empty())
        finish();
    else
        sendNext();
}

void SlotSender::finish()
{
    const auto all = allSent;
    allSent = true;
    if (callbacks.slotWaiting != nullptr)
        callbacks.slotWaiting (false);
    callbacks.finished (all);
}
