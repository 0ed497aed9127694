#pragma once

#include <juce_events/juce_events.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>
#include "PageLink.h"

/** Carries what the MIDI threads have for the pages to the message thread. post() returns at
    once on any thread; the calls are made on the message thread, to the page link registered
    then, and are dropped while none is. Flashes of the MIDI LED are merged. */
class PageEvents : private juce::AsyncUpdater
{
public:
    PageEvents() = default;
    ~PageEvents() override;

    /** Message thread: the editor's link, or null when it closes. */
    void setLink (PageLink* link);
    /** Whether a link is registered (an editor is open). Any thread. */
    bool hasLink() const noexcept { return linkRegistered.load(); }

    /** Any thread. */
    void post (std::function<void (PageLink&)> call);
    /** On the message thread the call is made at once (when a link is registered); from any
        other thread it is posted. */
    void callOnMessageThread (std::function<void (PageLink&)> call);
    void triggerMidiLed();

    /** Message thread: makes the calls posted so far (tests). */
    void deliverNow() { handleUpdateNowIfNeeded(); }

private:
    void handleAsyncUpdate() override;

    PageLink* link = nullptr;
    std::atomic<bool> linkRegistered { false };
    std::atomic<bool> ledPending { false };

    std::mutex lock;
    std::vector<std::function<void (PageLink&)>> pending;
};
