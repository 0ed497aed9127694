#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The two messages that end something at the instrument, and the place each takes among the
    messages waiting for the cable. The cancel of a bank transfer goes ahead of everything that
    waits, right after the bank it stops; an instance's goodbye is the last word of its queue's
    close (OutgoingQueue::finish), after the messages that silence what was left sounding. Any
    thread. */
namespace EndingMessages
{
    /** Stops a bank transfer that the instrument is receiving or sending. */
    constexpr const char* transferCancelText = "F0 04 0C 35 F7";
    /** What an instance tells the instrument when it goes. */
    constexpr const char* goodbyeText = "F0 04 08 28 F7";

    bool isTransferCancel (const juce::MidiMessage& message);
    bool isGoodbye (const juce::MidiMessage& message);

    juce::MidiMessage transferCancel();
    juce::MidiMessage goodbye();
}
