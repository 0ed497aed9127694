#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <functional>
#include <vector>

/** The icon an alert box shows. */
enum class AlertIcon
{
    none,
    info,
    warning,
    question
};

/** Where the editor's alert boxes go. Every call returns at once from any thread (the MIDI
    and audio threads included): the box itself appears later on the message thread, and an
    answer is delivered there too. */
class AlertSink
{
public:
    virtual ~AlertSink() = default;

    /** A box with a single "OK" button. */
    virtual void showMessage (AlertIcon icon, const juce::String& title, const juce::String& message) = 0;

    /** A question with two buttons; onAnswer gets true for the first one ("OK"), false for the
        second or when the box is dismissed. */
    virtual void askOkCancel (AlertIcon icon, const juce::String& title, const juce::String& message,
                              std::function<void (bool)> onAnswer,
                              const juce::String& okText = "OK", const juce::String& cancelText = "Cancel") = 0;
};

/** The alert sink in use: the one a ScopedAlertSink put in place (tests), else the default the
    editor side installed (its alert windows), else one that shows nothing and answers every
    question with "Cancel" (a program of the engine alone, a fuzzer). */
namespace Alerts
{
    AlertSink& get();

    /** Makes a sink the default for the rest of the process (null: none). Installed once, at
        start-up, by the side that can show windows; the sink must live until the process ends. */
    void setDefaultSink (AlertSink* sink);

    inline void showMessage (AlertIcon icon, const juce::String& title, const juce::String& message)
    {
        get().showMessage (icon, title, message);
    }

    inline void askOkCancel (AlertIcon icon, const juce::String& title, const juce::String& message,
                             std::function<void (bool)> onAnswer,
                             const juce::String& okText = "OK", const juce::String& cancelText = "Cancel")
    {
        get().askOkCancel (icon, title, message, std::move (onAnswer), okText, cancelText);
    }
}

/** Makes a sink the one in use for as long as this object lives, then restores the previous one. */
class ScopedAlertSink
{
public:
    explicit ScopedAlertSink (AlertSink& sink);
    ~ScopedAlertSink();

private:
    AlertSink* previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedAlertSink)
};

/** A sink that shows nothing and remembers every alert; questions get a fixed answer, posted
    to the message thread as a real box's answer would be. For tests. */
class RecordingAlertSink : public AlertSink
{
public:
    struct Alert
    {
        AlertIcon icon;
        juce::String title, message;
        bool isQuestion;
    };

    void showMessage (AlertIcon icon, const juce::String& title, const juce::String& message) override;
    void askOkCancel (AlertIcon icon, const juce::String& title, const juce::String& message,
                      std::function<void (bool)> onAnswer, const juce::String& okText,
                      const juce::String& cancelText) override;

    std::vector<Alert> getAlerts() const;
    void clear();

    /** The answer every question gets. */
    std::atomic<bool> answer { true };

private:
    mutable juce::CriticalSection lock;
    std::vector<Alert> alerts;
};
