#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** The librarian page's own look at every message from the instrument (bank dumps, signs of
    life). It runs on the MIDI threads, before the dispatcher, and must not wait for the message
    thread: what it does there it posts. */
class LibrarianMidiCallback
{
public:
    virtual ~LibrarianMidiCallback() = default;
    virtual void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) = 0;
};
