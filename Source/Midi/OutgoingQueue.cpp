#include "OutgoingQueue.h"

OutgoingQueue::OutgoingQueue (Output& o, std::shared_ptr<PacingClock> c) : output (o), clock (std::move (c))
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
        if (finished || (finishing && isLong (message)))
            return;

        // Behind a message on its way out, or too long to keep its caller: the thread sends it.
        if (sending || ! waiting.empty() || isLong (message))
        {
            waiting.push_back (message);
            changed.notify_all();
            return;
        }
        sending = true;
    }

    output.sendMessage (message);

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
        cutting = false;

        if (isLong (message) && message.isSysEx() && output.takesSysexInPieces())
        {
            sendInPieces (message, guard);
        }
        else
        {
            guard.unlock();
            output.sendMessage (message);
            guard.lock();
        }
        sending = false;
        changed.notify_all();
    }
}

void OutgoingQueue::sendInPieces (const juce::MidiMessage& message, std::unique_lock<std::mutex>& guard)
{
    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();
    CablePace pace (clock->microsecondsNow());

    for (int offset = 0; offset < size;)
    {
        const auto bytes = juce::jmin (Cable::pieceBytes, size - offset);
        const auto due = pace.nextPieceTime (bytes);
        while (! cutting && clock->microsecondsNow() < due)
            clock->waitUntil (guard, changed, due);

        if (cutting)
        {
            // The instrument drops a SysEx that ends before its time.
            static constexpr juce::uint8 endOfSysex = 0xf7;
            if (offset > 0)
            {
                guard.unlock();
                output.sendSysexPiece (&endOfSysex, 1);
                guard.lock();
            }
            return;
        }

        guard.unlock();
        const auto written = output.sendSysexPiece (data + offset, bytes);
        guard.lock();
        if (! written)
            return;

        pace.pieceSent (bytes, clock->microsecondsNow());
        offset += bytes;
    }
}

void OutgoingQueue::dropWaitingLongMessages()
{
    waiting.erase (std::remove_if (waiting.begin(), waiting.end(), [] (auto& m) { return isLong (m); }), waiting.end());
}

void OutgoingQueue::cutLongMessages()
{
    {
        std::scoped_lock guard (lock);
        dropWaitingLongMessages();
        cutting = true;
    }
    changed.notify_all();
}

void OutgoingQueue::finish()
{
    {
        std::scoped_lock guard (lock);
        if (finishing)
            return;
        finishing = true;
        dropWaitingLongMessages();
        cutting = true;
    }
    changed.notify_all();
    thread.join();
}
