/*
 * Queues calls under a mutex and makes them in posting order on the message thread. Other threads
 * read only the atomic flag, not the link itself.
 */
#include "PageEvents.h"

PageEvents::~PageEvents()
{
    cancelPendingUpdate();
}

void PageEvents::setLink (PageLink* newLink)
{
    link = newLink;
    linkRegistered = newLink != nullptr;
}

void PageEvents::post (std::function<void (PageLink&)> call)
{
    {
        std::scoped_lock guard (lock);
        pending.push_back (std::move (call));
    }
    triggerAsyncUpdate();
}

void PageEvents::callOnMessageThread (std::function<void (PageLink&)> call)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        post (std::move (call));
        return;
    }

    if (link != nullptr)
        call (*link);
}

void PageEvents::triggerMidiLed()
{
    if (! ledPending.exchange (true))
        triggerAsyncUpdate();
}

void PageEvents::handleAsyncUpdate()
{
    std::vector<std::function<void (PageLink&)>> calls;
    {
        std::scoped_lock guard (lock);
        // Taken out under the lock but run outside it, so a call can post another without
        // deadlock.
        calls.swap (pending);
    }

    const bool led = ledPending.exchange (false);

    if (link == nullptr)
        return;

    if (led)
        link->triggerMidiLed();

    for (auto& call : calls)
        if (link != nullptr)
            call (*link);
}
