#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The emblem in the editor's top bar that lights for 50 ms when MIDI arrives from the
    instrument. triggerLed may be called from any thread; triggers that arrive before the
    message thread handles the first become one flash, and each flash restarts the 50 ms. */
class MidiLed : public juce::Component,
                public juce::MultiTimer,
                public juce::ChangeBroadcaster,
                public juce::ChangeListener,
                public juce::Button::Listener
{
public:
    MidiLed();
    ~MidiLed() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void timerCallback (int timerID) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void buttonClicked (juce::Button*) override {}

    /** Any thread: lights the LED soon after, on the message thread. */
    void triggerLed();

    bool isLit() const noexcept { return led.getToggleState(); }
    juce::ImageButton& getButton() noexcept { return led; }

    static const char* const zorvLogoMidiMonitorOff_png;
    static const int zorvLogoMidiMonitorOff_pngSize;
    static const char* const zorvLogoMidiMonitorOn_png;
    static const int zorvLogoMidiMonitorOn_pngSize;

private:
    static constexpr int flashTimer = 2;
    static constexpr int flashMilliseconds = 50;

    juce::ImageButton led { "led" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLed)
};
