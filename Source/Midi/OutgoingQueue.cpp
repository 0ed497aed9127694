#include "OutgoingQueue.h"
#include "StateMessages.h"

namespace
{
    constexpr juce::uint8 endOfSysex = 0xf7;
}

OutgoingQueue::OutgoingQueue (Output& o, std::shared_ptr<PacingClock> c) : output (o), clock (std::move (c))
{
    thread = std::thread ([this] { run(); });
}

OutgoingQueue::~OutgoingQueue()
{
    finish();
}

void OutgoingQueue::markDone (const std::shared_ptr<Delivery>& delivery, Delivery::State state)
{
    if (delivery != nullptr)
        delivery->settle (state);
}

bool OutgoingQueue::hasRoomNow (const juce::MidiMessage& message) const
{
    return clock->microsecondsNow() >= load.timeWithRoomFor (message.getRawDataSize());
}

void OutgoingQueue::send (const juce::MidiMessage& message, std::shared_ptr<Delivery> delivery)
{
    const auto kind = kindOfOutput();
    std::unique_lock guard (lock);
    if (finished || (finishing && isLong (message)))
    {
        markDone (delivery, Delivery::State::notSent);
        return;
    }

    // The instrument ends in the same state without the older one.
    for (auto i = waiting.begin(); i != waiting.end();)
    {
        if (StateMessages::replaces (message, i->message))
        {
            markDone (i->delivery, Delivery::State::notSent);
            i = waiting.erase (i);
        }
        else
        {
            ++i;
        }
    }

    // Behind a message on its way out, too long to keep its caller, or with the cable full:
    // the thread sends it.
    if (sending || ! waiting.empty() || isLong (message) || kind.sendsInPieces (message) || (kind.cable && ! hasRoomNow (message)))
    {
        waiting.push_back ({ message, std::move (delivery) });
        changed.notify_all();
        return;
    }

    sending = true;
    sendWhole ({ message, std::move (delivery) }, kind.cable, guard);
    sending = false;
    guard.unlock();
    changed.notify_all();
}

void OutgoingQueue::sendWhole (const Waiting& item, bool cable, std::unique_lock<std::mutex>& guard)
{
    guard.unlock();
    const auto sent = output.sendMessage (item.message);
    guard.lock();

    if (sent)
        load.handedOver (item.message.getRawDataSize(), clock->microsecondsNow());
    settle (item.delivery, sent, cable);
}

void OutgoingQueue::settle (const std::shared_ptr<Delivery>& delivery, bool sent, bool cable)
{
    if (delivery == nullptr)
        return;
    if (! sent)
        markDone (delivery, Delivery::State::notSent);
    else if (cable)
        markDone (delivery, Delivery::State::onTheCable);
    else
        followed.emplace_back (load.freeAt(), delivery);
}

void OutgoingQueue::settleFollowed()
{
    const auto now = clock->microsecondsNow();
    while (! followed.empty() && followed.front().first <= now)
    {
        markDone (followed.front().second, Delivery::State::onTheCable);
        followed.pop_front();
    }
}

void OutgoingQueue::run()
{
    std::unique_lock guard (lock);
    for (;;)
    {
        settleFollowed();
        if (sending || waiting.empty())
        {
            if (finishing && ! sending && waiting.empty())
            {
                // Nothing left to send and no caller sending: later messages are dropped.
                for (auto& f : followed)
                    markDone (f.second, Delivery::State::onTheCable);
                followed.clear();
                finished = true;
                changed.notify_all();
                return;
            }
            if (followed.empty())
                changed.wait (guard);
            else
                clock->waitUntil (guard, changed, followed.front().first);
            continue;
        }

        guard.unlock();
        const auto kind = kindOfOutput();
        guard.lock();
        if (waiting.empty())
            continue;

        // The front waits for room where it stands, so a newer state can still replace it.
        const auto inPieces = kind.sendsInPieces (waiting.front().message);
        if (kind.cable)
        {
            const auto& front = waiting.front();
            const auto firstWrite = inPieces ? Cable::pieceBytes : front.message.getRawDataSize();
            const auto due = load.timeWithRoomFor (firstWrite);
            if (clock->microsecondsNow() < due)
            {
                clock->waitUntil (guard, changed, due);
                continue;
            }
        }

        auto item = std::move (waiting.front());
        waiting.pop_front();
        sending = true;
        cutting = false;

        if (inPieces)
            sendInPieces (item, guard);
        else
            sendWhole (item, kind.cable, guard);

        sending = false;
        changed.notify_all();
    }
}

void OutgoingQueue::sendInPieces (const Waiting& item, std::unique_lock<std::mutex>& guard)
{
    const auto* data = item.message.getRawData();
    const auto size = item.message.getRawDataSize();
    const auto cuttable = isLong (item.message);

    for (int offset = 0; offset < size;)
    {
        const auto bytes = juce::jmin (Cable::pieceBytes, size - offset);
        const auto due = load.timeWithRoomFor (bytes);
        while (! (cutting && cuttable) && clock->microsecondsNow() < due)
            clock->waitUntil (guard, changed, due);

        if (cutting && cuttable)
        {
            // The instrument drops a SysEx that ends before its time.
            if (offset > 0)
            {
                guard.unlock();
                const auto ended = output.sendSysexPiece (&endOfSysex, 1);
                guard.lock();
                if (ended)
                    load.handedOver (1, clock->microsecondsNow());
            }
            markDone (item.delivery, Delivery::State::notSent);
            return;
        }

        guard.unlock();
        const auto written = output.sendSysexPiece (data + offset, bytes);
        guard.lock();
        if (! written)
        {
            markDone (item.delivery, Delivery::State::notSent);
            if (cuttable && onLongMessageRefused != nullptr)
            {
                guard.unlock();
                onLongMessageRefused();
                guard.lock();
            }
            return;
        }

        load.handedOver (bytes, clock->microsecondsNow());
        offset += bytes;
    }
    markDone (item.delivery, Delivery::State::onTheCable);
}

void OutgoingQueue::dropWaitingLongMessages()
{
    for (auto i = waiting.begin(); i != waiting.end();)
    {
        if (isLong (i->message))
        {
            markDone (i->delivery, Delivery::State::notSent);
            i = waiting.erase (i);
        }
        else
        {
            ++i;
        }
    }
}

bool OutgoingQueue::waitUntilIdle (int timeoutMs)
{
    std::unique_lock guard (lock);
    return changed.wait_for (guard, std::chrono::milliseconds (timeoutMs), [this] { return finished || (waiting.empty() && ! sending); });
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

void OutgoingQueue::finish (int timeoutMs)
{
    {
        std::unique_lock guard (lock);
        if (finishing)
            return;
        finishing = true;
        dropWaitingLongMessages();
        cutting = true;
        changed.notify_all();

        if (! changed.wait_for (guard, std::chrono::milliseconds (juce::jmax (0, timeoutMs)), [this] { return finished; }))
        {
            // Past its time what still waits is dropped; a message already on its way ends first.
            for (auto& w : waiting)
                markDone (w.delivery, Delivery::State::notSent);
            waiting.clear();
            changed.notify_all();
        }
    }
    thread.join();
}
