#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <shared_mutex>

/** The librarian page's own look at every message from the instrument (bank dumps, signs of
    life). It runs on the MIDI threads, before the dispatcher, and must not wait for the message
    thread: what it does there it posts. */
class LibrarianMidiCallback
{
public:
    virtual ~LibrarianMidiCallback() = default;
    virtual void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) = 0;
};

/** The librarian look in use (one or none). The MIDI threads call it while another thread may
    change it: a change waits until a message being looked at is done. */
class LibrarianCallbackSlot
{
public:
    void set (LibrarianMidiCallback* callback);
    /** Puts this one in place only when none is. */
    void setIfNone (LibrarianMidiCallback* callback);
    /** Takes this one away, if it is the one in place. */
    void clearIf (LibrarianMidiCallback* callback);

    /** Any thread: hands the message to the look in use. */
    void call (const juce::MidiMessage& message);

private:
    std::shared_mutex lock;
    LibrarianMidiCallback* current = nullptr;
};
