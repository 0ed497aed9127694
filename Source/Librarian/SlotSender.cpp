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
        if (! isOnItsWay (slot) && std::find (queue.begin(), queue.end(), slot) == queue.end())
            queue.push_back (slot);

    // With nothing on its way, the end that was about to be told waits for these too.
    if (onTheirWay.empty())
        stopTimer();
    sendNext();
}

void SlotSender::cancel()
{
    queue.clear();
    onTheirWay.clear();
    stopTimer();
    allSent = true;
    anyWentOut = false;
    lost = dropped = 0;
}

bool SlotSender::isOnItsWay (int slot) const
{
    return std::any_of (onTheirWay.begin(), onTheirWay.end(), [slot] (auto& s) { return s.slot == slot; });
}

bool SlotSender::mayHandOnAnother() const
{
    return onTheirWay.empty() || (onTheirWay.back().handedOn && onTheirWay.size() < mostOnTheirWay);
}

void SlotSender::sendNext()
{
    while (! queue.empty() && mayHandOnAnother())
    {
        if (! callbacks.canSend())
        {
            // Without an output nothing goes out: every waiting slot stays unsent.
            dropped += (int) queue.size();
            queue.clear();
            allSent = false;
            break;
        }

        const auto slot = queue.front();
        queue.pop_front();
        const auto number = ++sendings;
        auto delivery = std::make_shared<Delivery> ([weakSelf = std::weak_ptr<SlotSender*> (self), number] (Delivery::State state)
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

        anyWentOut = true;
        onTheirWay.push_back ({ slot, number, false });
        startTimer (waitingTickMs);
        if (callbacks.slotWaiting != nullptr)
            callbacks.slotWaiting (true);
    }

    // The end is told from the timer, never from inside send(): its caller may still hold rows.
    if (onTheirWay.empty())
        startTimer (1);
}

void SlotSender::delivered (juce::uint64 number, Delivery::State state)
{
    // A slot given up meanwhile is no longer ours to count.
    const auto found = std::find_if (onTheirWay.begin(), onTheirWay.end(), [number] (auto& s) { return s.number == number; });
    if (found == onTheirWay.end())
        return;

    if (state == Delivery::State::handedOn)
    {
        found->handedOn = true;
        sendNext();
        return;
    }

    const auto slot = found->slot;
    onTheirWay.erase (found);
    if (state == Delivery::State::onTheCable)
    {
        callbacks.slotSent (slot);
    }
    else
    {
        allSent = false;
        ++lost;
    }
    if (onTheirWay.empty())
        stopTimer();
    sendNext();
}

void SlotSender::timerCallback()
{
    if (! onTheirWay.empty())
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
    const auto unfinished = anyWentOut ? lost + dropped : 0;
    allSent = true;
    anyWentOut = false;
    lost = dropped = 0;
    if (callbacks.slotWaiting != nullptr)
        callbacks.slotWaiting (false);
    callbacks.finished (all, unfinished);
}
