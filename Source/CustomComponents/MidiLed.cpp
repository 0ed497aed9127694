/*
 * Turns a request from any thread into a short change of one button's toggle state. The object
 * listens to its own broadcasts: the message posted by triggerLed comes back on the message
 * thread, where the state goes on and the timer that ends it starts.
 */
#include "CustomComponents/MidiLed.h"
#include "BinaryData.h"

const char* const MidiLed::zorvLogoMidiMonitorOff_png = BinaryData::zorvLogoMidiMonitorOff_png;
const int MidiLed::zorvLogoMidiMonitorOff_pngSize = BinaryData::zorvLogoMidiMonitorOff_pngSize;
const char* const MidiLed::zorvLogoMidiMonitorOn_png = BinaryData::zorvLogoMidiMonitorOn_png;
const int MidiLed::zorvLogoMidiMonitorOn_pngSize = BinaryData::zorvLogoMidiMonitorOn_pngSize;

MidiLed::MidiLed()
{
    led.setButtonText ("new button");
    // The toggle state picks the picture: off draws the first image, on draws the last.
    led.setImages (false, true, true,
                   juce::ImageCache::getFromMemory (zorvLogoMidiMonitorOff_png, zorvLogoMidiMonitorOff_pngSize), 1.0f, juce::Colour(),
                   juce::Image(), 1.0f, juce::Colour(),
                   juce::ImageCache::getFromMemory (zorvLogoMidiMonitorOn_png, zorvLogoMidiMonitorOn_pngSize), 1.0f, juce::Colour());
    led.setInterceptsMouseClicks (false, false);
    led.addListener (this);
    addAndMakeVisible (led);

    addChangeListener (this);
    setSize (60, 60);
}

MidiLed::~MidiLed()
{
    removeChangeListener (this);
    stopTimer (flashTimer);
}

void MidiLed::resized()
{
    led.setBounds (getLocalBounds());
}

void MidiLed::triggerLed()
{
    // Posting the change message is all that happens here; it is safe from any thread, and
    // messages posted before the first is delivered arrive as one.
    sendChangeMessage();
}

void MidiLed::changeListenerCallback (juce::ChangeBroadcaster*)
{
    led.setToggleState (true, juce::dontSendNotification);
    // Starting a running timer begins its count again: flashes at 0 and 30 ms end at about 80 ms.
    startTimer (flashTimer, flashMilliseconds);
}

void MidiLed::timerCallback (int timerID)
{
    if (timerID != flashTimer)
        return;

    led.setToggleState (false, juce::dontSendNotification);
    // A JUCE timer repeats until it is stopped.
    stopTimer (flashTimer);
}
