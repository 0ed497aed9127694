#include "SlotSender.h"
#include <algorithm>

SlotSender::SlotSender (Callbacks c) : callbacks (std::move (c))
{
}

SlotSender::~SlotSender()
{
    stopTimer();
}

void SlotSender::send (const std::vector<int>& slots)
{
    for (auto slot : slots)
        if (std::find (queue.begin(), queue.end(), slot) == queue.end())
            queue.push_back (slot);

    // While the last dump is still on the wire, the timer sends the next one (or tells the end).
    if (! isTimerRunning())
        sendNext();
}

void SlotSender::cancel()
{
    queue.clear();
    stopTimer();
    allSent = true;
}

void SlotSender::timerCallback()
{
    stopTimer();
    if (queue.empty())
        finish();
    else
        sendNext();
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
        const auto bytes = callbacks.sendSlot (slot);
        if (bytes <= 0)
        {
            allSent = false;
            continue;
        }

        callbacks.slotSent (slot);
        startTimer (juce::jmax (1, (int) ((juce::int64) bytes * 1000 / juce::jmax (1, bytesPerSecond))));
        return;
    }

    // The end is told from the timer, never from inside send(): its caller may still hold rows.
    startTimer (1);
}

void SlotSender::finish()
{
    const auto all = allSent;
    allSent = true;
    callbacks.finished (all);
}
