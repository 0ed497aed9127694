#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <mutex>

/** Stands in for the host: records what the processor tells it about its parameters, as short
    texts ("begin 98", "value 98 0.5", "end 98"), with the time each arrived. */
class HostRecorder : public juce::AudioProcessorListener
{
public:
    explicit HostRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        add ("value " + juce::String (index) + " " + juce::String (newValue, 6), index, newValue);
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        add ("begin " + juce::String (index), index, 0.0f);
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        add ("end " + juce::String (index), index, 0.0f);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    struct Event
    {
        juce::String text;
        int index;
        float value;
        double timeMs;
        bool onMessageThread;
    };

    std::vector<Event> getEvents() const
    {
        std::scoped_lock guard (lock);
        return events;
    }

    /** The events' texts; value events only when withValues. */
    juce::StringArray texts (bool withValues = true) const
    {
        juce::StringArray t;
        for (auto& e : getEvents())
            if (withValues || ! e.text.startsWith ("value"))
                t.add (e.text);
        return t;
    }

    /** The last value reported for each parameter. */
    std::map<int, float> lastValues() const
    {
        std::map<int, float> values;
        for (auto& e : getEvents())
            if (e.text.startsWith ("value"))
                values[e.index] = e.value;
        return values;
    }

    /** How many values were reported for the parameter. */
    int valuesFor (int index) const
    {
        int n = 0;
        for (auto& e : getEvents())
            n += e.index == index && e.text.startsWith ("value") ? 1 : 0;
        return n;
    }

    /** Whether a value of the parameter was reported inside a gesture, and no gesture of it is left open. */
    bool gestureAround (int index) const
    {
        bool open = false, valueInside = false;
        for (auto& e : getEvents())
        {
            if (e.index != index)
                continue;
            if (e.text.startsWith ("begin")) open = true;
            if (e.text.startsWith ("value") && open) valueInside = true;
            if (e.text.startsWith ("end")) open = false;
        }
        return valueInside && ! open;
    }

    void clear()
    {
        std::scoped_lock guard (lock);
        events.clear();
    }

private:
    void add (const juce::String& text, int index, float value)
    {
        std::scoped_lock guard (lock);
        events.push_back ({ text, index, value, juce::Time::getMillisecondCounterHiRes(),
                            juce::MessageManager::existsAndIsCurrentThread() });
    }

    juce::AudioProcessor& processor;
    mutable std::mutex lock;
    std::vector<Event> events;
};
