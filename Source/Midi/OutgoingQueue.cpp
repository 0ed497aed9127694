#include "OutgoingQueue.h"
#include "EndingMessages.h"
#include "StateMessages.h"
#include <algorithm>
#include <utility>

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
    if (finished || lastQueued || (finishing && ! fitsTheClose (message)))
    {
        markDone (delivery, Delivery::State::notSent);
        return;
    }

    // The instrument is to stop the transfer now, not once all that waits behind it is out.
    const auto cancel = EndingMessages::isTransferCancel (message);
    if (cancel)
    {
        dropWaitingLongMessages();
        cutting = true;
        // A handler cuts its bank when the cancel reaches it: the rest of the bank's time on its
        // cable no longer holds up the cancel, nor what follows it.
        if (kind.handler)
            forgetLongMessageLocked();
    }

    // The instrument ends in the same state without the older one.
    const auto state = StateMessages::stateOf (message);
    if (const auto older = state >= 0 ? statesWaiting.find (state) : statesWaiting.end(); older != statesWaiting.end())
        dropWaitingAt (older->second);

    // Behind a message on its way out, too long to keep its caller, or with the cable full:
    // the thread sends it.
    if (sending || ! waiting.empty() || isLong (message) || kind.sendsInPieces (message) || (kind.paced() && ! hasRoomNow (message)))
    {
        if (cancel)
            putFirst ({ message, std::move (delivery), state });
        else
            append ({ message, std::move (delivery), state });
        changed.notify_all();
        return;
    }

    sending = true;
    sendWhole ({ message, std::move (delivery), state }, kind, guard);
    sending = false;
    guard.unlock();
    changed.notify_all();
}

void OutgoingQueue::sendWhole (const Waiting& item, Kind kind, std::unique_lock<std::mutex>& guard)
{
    // Behind a handler, only the handler can tell when its cable has carried a message: the
    // editor does not see what else it plays there (a keyboard controller), nor whether it runs.
    const auto forReceipt = kind.handler && item.delivery != nullptr;
    guard.unlock();
    const auto sent = item.ending     ? output.sendEndingMessage (item.message)
                      : forReceipt    ? output.sendForReceipt (item.message, receiptFor (item.delivery))
                                      : output.sendMessage (item.message);
    guard.lock();

    if (sent)
    {
        const auto now = clock->microsecondsNow();
        const auto startsAt = juce::jmax (load.freeAt(), now);
        load.handedOver (item.message.getRawDataSize(), now);
        if (kind.handler && isLong (item.message))
            longOnTheHandlersCable = OnTheHandlersCable { startsAt, load.freeAt(), item.delivery };
        sounding.wentOut (item.message);
    }
    settle (item.delivery, sent, kind);
}

void OutgoingQueue::append (Waiting item)
{
    const auto state = item.state;
    const auto longMessage = isLong (item.message);
    waiting.push_back (std::move (item));
    if (state >= 0)
        statesWaiting[state] = std::prev (waiting.end());
    if (longMessage)
        longWaiting.push_back (std::prev (waiting.end()));
}

void OutgoingQueue::putFirst (Waiting item)
{
    // Only a cancel goes first, behind the cancels already there, in the order they came; it is
    // neither a state nor long.
    auto place = waiting.begin();
    while (place != waiting.end() && EndingMessages::isTransferCancel (place->message))
        ++place;
    waiting.insert (place, std::move (item));
}

OutgoingQueue::Waiting OutgoingQueue::takeFront()
{
    auto item = std::move (waiting.front());
    if (item.state >= 0)
        statesWaiting.erase (item.state);
    if (! longWaiting.empty() && longWaiting.front() == waiting.begin())
        longWaiting.pop_front();
    waiting.pop_front();
    return item;
}

void OutgoingQueue::eraseWaiting (Place place)
{
    if (place->state >= 0)
        statesWaiting.erase (place->state);
    if (isLong (place->message))
        longWaiting.erase (std::find (longWaiting.begin(), longWaiting.end(), place));
    waiting.erase (place);
}

void OutgoingQueue::dropWaitingAt (Place place)
{
    markDone (place->delivery, Delivery::State::notSent);
    eraseWaiting (place);
}

void OutgoingQueue::settle (const std::shared_ptr<Delivery>& delivery, bool sent, Kind kind)
{
    if (delivery == nullptr)
        return;
    if (! sent)
        markDone (delivery, Delivery::State::notSent);
    else if (kind.handler)
        markDone (delivery, Delivery::State::handedOn);   // its receipt tells the rest
    else if (kind.cable && delivery->until == Delivery::Until::handedToTheCable)
        markDone (delivery, Delivery::State::onTheCable);
    else
        followed.push_back ({ load.freeAt(), delivery });
}

void OutgoingQueue::waitSettling (std::unique_lock<std::mutex>& guard, juce::int64 due)
{
    clock->waitUntil (guard, changed, followed.empty() ? due : juce::jmin (due, followed.front().carriedAt));
    settleFollowed();
}

OutgoingQueue::Output::Receipt OutgoingQueue::receiptFor (std::shared_ptr<Delivery> delivery)
{
    return [delivery = std::move (delivery)] (bool carried)
    {
        markDone (delivery, carried ? Delivery::State::onTheCable : Delivery::State::notSent);
    };
}

void OutgoingQueue::settleFollowed()
{
    const auto now = clock->microsecondsNow();
    while (! followed.empty() && followed.front().carriedAt <= now)
    {
        markDone (followed.front().delivery, Delivery::State::onTheCable);
        followed.pop_front();
    }
}

bool OutgoingQueue::hasLongMessageOnTheHandlersCable()
{
    std::scoped_lock guard (lock);
    return longOnTheHandlersCable.has_value() && clock->microsecondsNow() < longOnTheHandlersCable->endsAt;
}

void OutgoingQueue::forgetLongMessageOnTheHandlersCable()
{
    {
        std::scoped_lock guard (lock);
        forgetLongMessageLocked();
    }
    changed.notify_all();
}

void OutgoingQueue::forgetLongMessageLocked()
{
    const auto onTheCable = std::exchange (longOnTheHandlersCable, std::nullopt);
    const auto now = clock->microsecondsNow();
    if (! onTheCable.has_value() || now >= onTheCable->endsAt)
        return;

    // The handler drops one it has not begun; one it has begun ends at its next piece, after
    // what its cable already holds.
    const auto endsAt = now < onTheCable->startsAt
                            ? onTheCable->startsAt
                            : juce::jmin (onTheCable->endsAt, now + Cable::timeOnTheWire (Cable::mostBytesOnTheWay + 1));
    load.takeBack (onTheCable->endsAt - endsAt);
    markDone (onTheCable->delivery, Delivery::State::notSent);
}

void OutgoingQueue::run()
{
    std::unique_lock guard (lock);
    for (;;)
    {
        settleFollowed();
        if (sending || waiting.empty())
        {
            if (lastQueued && ! sending && waiting.empty())
            {
                // The ending is out and no caller is sending: later messages are dropped.
                for (auto& f : followed)
                    markDone (f.delivery, Delivery::State::onTheCable);
                followed.clear();
                finished = true;
                changed.notify_all();
                return;
            }
            if (followed.empty())
                changed.wait (guard);
            else
                clock->waitUntil (guard, changed, followed.front().carriedAt);
            continue;
        }

        guard.unlock();
        const auto kind = kindOfOutput();
        guard.lock();
        if (waiting.empty())
            continue;

        // The front waits for room where it stands, so a newer state can still replace it. A
        // handler gets no more at a close than its cable carries in the close's time either.
        const auto inPieces = kind.sendsInPieces (waiting.front().message);
        if (kind.paced())
        {
            const auto& front = waiting.front();
            const auto firstWrite = inPieces ? Cable::pieceBytes : front.message.getRawDataSize();
            const auto due = load.timeWithRoomFor (firstWrite);
            if (clock->microsecondsNow() < due)
            {
                waitSettling (guard, due);
                continue;
            }
        }

        auto item = takeFront();
        sending = true;
        cutting = false;

        if (inPieces)
            sendInPieces (item, kind, guard);
        else
            sendWhole (item, kind, guard);

        sending = false;
        changed.notify_all();
    }
}

void OutgoingQueue::sendInPieces (const Waiting& item, Kind kind, std::unique_lock<std::mutex>& guard)
{
    const auto* data = item.message.getRawData();
    const auto size = item.message.getRawDataSize();
    const auto cuttable = isLong (item.message);

    for (int offset = 0; offset < size;)
    {
        const auto bytes = juce::jmin (Cable::pieceBytes, size - offset);
        const auto due = load.timeWithRoomFor (bytes);
        while (! (cutting && cuttable) && clock->microsecondsNow() < due)
            waitSettling (guard, due);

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
    settle (item.delivery, true, kind);
}

void OutgoingQueue::dropWaitingLongMessages()
{
    for (auto place : longWaiting)
    {
        markDone (place->delivery, Delivery::State::notSent);
        if (place->state >= 0)
            statesWaiting.erase (place->state);
        waiting.erase (place);
    }
    longWaiting.clear();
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

void OutgoingQueue::dropWaiting()
{
    for (auto& w : waiting)
        markDone (w.delivery, Delivery::State::notSent);
    waiting.clear();
    statesWaiting.clear();
    longWaiting.clear();
}

bool OutgoingQueue::keptAtClose (const juce::MidiMessage& message, int state, bool ending)
{
    return ending || state >= 0 || EndingMessages::isTransferCancel (message) || StateMessages::programSelectOf (message) >= 0;
}

bool OutgoingQueue::takesCloseTime (int bytes)
{
    if (closeIsFull || bytes > closeBytesLeft)
    {
        closeIsFull = true;
        return false;
    }
    closeBytesLeft -= bytes;
    return true;
}

bool OutgoingQueue::fitsTheClose (const juce::MidiMessage& message)
{
    if (isLong (message))
        return false;
    if (! keptAtClose (message, StateMessages::stateOf (message), false))
        return takesCloseTime (message.getRawDataSize());
    closeBytesLeft -= message.getRawDataSize();
    return true;
}

void OutgoingQueue::planTheClose (juce::int64 windowMicroseconds)
{
    // The cable first carries what is on its way.
    const auto now = clock->microsecondsNow();
    closeBytesLeft = (now + windowMicroseconds - juce::jmax (now, load.freeAt())) / Cable::microsecondsPerByte;
    closeIsFull = false;

    // Of the bank and program selects, the latest of each kind on each channel decides the sound
    // the instrument is left on.
    std::unordered_map<int, Place> latestSelect;
    for (auto i = waiting.begin(); i != waiting.end();)
    {
        const auto next = std::next (i);
        if (const auto select = StateMessages::programSelectOf (i->message); select >= 0)
        {
            if (auto [found, first] = latestSelect.try_emplace (select, i); ! first)
            {
                dropWaitingAt (found->second);
                found->second = i;
            }
        }
        i = next;
    }

    // What sets the instrument's state has its time first; the rest goes in its order while the
    // cable has time left for it.
    for (auto& w : waiting)
        if (keptAtClose (w.message, w.state, w.ending))
            closeBytesLeft -= w.message.getRawDataSize();
    for (auto i = waiting.begin(); i != waiting.end();)
    {
        const auto next = std::next (i);
        if (! keptAtClose (i->message, i->state, i->ending) && ! takesCloseTime (i->message.getRawDataSize()))
            dropWaitingAt (i);
        i = next;
    }
}

void OutgoingQueue::finish (int timeoutMs, std::optional<juce::MidiMessage> lastWord)
{
    if (finishCalled.exchange (true))
        return;

    const auto kind = kindOfOutput();
    {
        std::unique_lock guard (lock);
        finishing = true;
        dropWaitingLongMessages();
        cutting = true;
        // A handler cuts the long message on its cable when the cancel reaches it, ahead of
        // everything planned here.
        if (kind.handler && longOnTheHandlersCable.has_value() && clock->microsecondsNow() < longOnTheHandlersCable->endsAt)
            putFirst ({ EndingMessages::transferCancel(), nullptr, -1, true });
        forgetLongMessageLocked();

        const auto total = std::chrono::milliseconds (juce::jmax (0, timeoutMs));
        const auto deadline = std::chrono::steady_clock::now() + total;
        const auto reserve = std::chrono::milliseconds (juce::jmin (endingReserveMs, juce::jmax (0, timeoutMs) / 4));
        const auto idle = [this] { return waiting.empty() && ! sending; };

        planTheClose (std::chrono::duration_cast<std::chrono::microseconds> (total - reserve).count());
        changed.notify_all();

        // Past its time (a machine too busy to keep the cable's pace) what still waits is
        // dropped, note-offs among them. Once the message on its way has gone, the notes it all
        // left sounding are known.
        if (! changed.wait_until (guard, deadline - reserve, idle))
        {
            dropWaiting();
            changed.notify_all();
            changed.wait_until (guard, deadline, idle);
        }
        for (auto& m : sounding.silencingMessages())
            append ({ m, nullptr, -1, true });
        if (lastWord.has_value())
            append ({ *lastWord, nullptr, -1, true });
        lastQueued = true;
        changed.notify_all();

        if (! changed.wait_until (guard, deadline, [this] { return finished; }))
        {
            dropWaiting();
            changed.notify_all();
        }
    }
    thread.join();
}
