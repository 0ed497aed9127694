#include "OutgoingQueue.h"

OutgoingQueue::OutgoingQueue (Output o) : output (std::move (o))
{
    thread = std::thread ([this] { run(); });
}

OutgoingQueue::~OutgoingQueue()
{
    finish();
}

void OutgoingQueue::send (const juce::MidiMessage& message)
{
    {
        std::scoped_lock guard (lock);
        if (finished)
            return;

        // Behind a message on its way out, or too long to keep its caller: the thread sends it.
        if (sending || ! waiting.empty() || message.getRawDataSize() > longMessageBytes)
        {
            waiting.push_back (message);
            changed.notify_all();
            return;
        }
        sending = true;
    }

    output (message);

    {
        std::scoped_lock guard (lock);
        sending = false;
    }
    changed.notify_all();
}

void OutgoingQueue::run()
{
    std::unique_lock guard (lock);
    for (;;)
    {
        changed.wait (guard, [this] { return ! sending && (! waiting.empty() || finishing); });
        if (waiting.empty())
        {
            // Finishing, with nothing left to send and no caller sending: later messages are dropped.
            finished = true;
            return;
        }

        auto message = std::move (waiting.front());
        waiting.pop_front();
        sending = true;
        guard.unlock();
        output (message);
        guard.lock();
        sending = false;
        changed.notify_all();
    }
}

void OutgoingQueue::finish()
{
    {
        std::scoped_lock guard (lock);
        if (finishing)
            return;
        finishing = true;
    }
    changed.notify_all();
    thread.join();
}
