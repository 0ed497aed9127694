/*
 * Picks the sink that receives an alert, and supplies two sinks that open no window. Two atomic
 * pointers hold the choice: get() takes the scoped one if set, then the default, then a static
 * silent sink, so there is one even before any is installed. ScopedAlertSink swaps its sink in and
 * puts the old pointer back when destroyed, so nested ones must end in reverse order. Both sinks
 * here post an answer to the message thread, so it arrives only while a message loop runs.
 */
#include "Alerts.h"
#include <juce_events/juce_events.h>

namespace
{
    /** Where alerts go while nothing can show them: nowhere, and a question is cancelled, as a
        box that nobody sees would be. */
    class SilentAlertSink : public AlertSink
    {
    public:
        void showMessage (AlertIcon, const juce::String&, const juce::String&) override {}

        void askOkCancel (AlertIcon, const juce::String&, const juce::String&, std::function<void (bool)> onAnswer,
                          const juce::String&, const juce::String&) override
        {
            if (onAnswer)
                juce::MessageManager::callAsync ([onAnswer] { onAnswer (false); });
        }
    };

    SilentAlertSink silentSink;
    std::atomic<AlertSink*> defaultSink { nullptr };
    std::atomic<AlertSink*> scopedSink { nullptr };
}

AlertSink& Alerts::get()
{
    if (auto* scoped = scopedSink.load())
        return *scoped;
    if (auto* installed = defaultSink.load())
        return *installed;
    return silentSink;
}

void Alerts::setDefaultSink (AlertSink* sink)
{
    defaultSink.store (sink);
}

ScopedAlertSink::ScopedAlertSink (AlertSink& sink) : previous (scopedSink.exchange (&sink))
{
}

ScopedAlertSink::~ScopedAlertSink()
{
    scopedSink.store (previous);
}

//==============================================================================
void RecordingAlertSink::showMessage (AlertIcon icon, const juce::String& title, const juce::String& message)
{
    const juce::ScopedLock sl (lock);
    alerts.push_back ({ icon, title, message, false });
}

void RecordingAlertSink::askOkCancel (AlertIcon icon, const juce::String& title, const juce::String& message,
                                      std::function<void (bool)> onAnswer, const juce::String&, const juce::String&)
{
    {
        // The lock covers only the list; the answer is atomic and is posted after the lock is
        // released.
        const juce::ScopedLock sl (lock);
        alerts.push_back ({ icon, title, message, true });
    }

    // The answer is read as the question is asked, so changing it later affects only later
    // questions.
    if (onAnswer)
        juce::MessageManager::callAsync ([onAnswer, given = answer.load()] { onAnswer (given); });
}

std::vector<RecordingAlertSink::Alert> RecordingAlertSink::getAlerts() const
{
    // Returns a copy, which the caller can walk while other threads add alerts.
    const juce::ScopedLock sl (lock);
    return alerts;
}

void RecordingAlertSink::clear()
{
    const juce::ScopedLock sl (lock);
    alerts.clear();
}
