#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <bitset>
#include <vector>

/** Which notes the instrument plays after the messages that went out to it: a note-on without
    its note-off since, and a sustain pedal held down, for each channel. A queue that closes
    silences those channels, whatever it had to drop. One thread at a time. */
class SoundingNotes
{
public:
    /** A message that has gone out. */
    void wentOut (const juce::MidiMessage& message);

    /** For each channel that sounds, the pedal up (controller 64 at 0) when it is held, then All
        Notes Off (controller 123). */
    std::vector<juce::MidiMessage> silencingMessages() const;

private:
    static constexpr int channels = 16;
    std::array<std::bitset<128>, channels> notes;
    std::bitset<channels> pedalDown;
};
