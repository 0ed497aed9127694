/*
 * Keeps one bit per note and one pedal bit per channel, updated from each message passed to
 * wentOut. silencingMessages turns those bits into controller messages but clears nothing; the
 * bits change when such messages are themselves passed to wentOut.
 */
#include "SoundingNotes.h"

namespace
{
    constexpr int sustainPedal = 64, resetAllControllers = 121, allSoundOff = 120, allNotesOff = 123;
}

void SoundingNotes::wentOut (const juce::MidiMessage& message)
{
    // System messages have channel 0, which would wrap around as an array index.
    if (message.isSysEx() || message.getChannel() < 1)
        return;
    const auto channel = (size_t) message.getChannel() - 1;

    // A note-on with velocity 0 does not count as one here; it falls to the note-off branch.
    if (message.isNoteOn())
        notes[channel].set ((size_t) message.getNoteNumber());
    else if (message.isNoteOff())
        notes[channel].reset ((size_t) message.getNoteNumber());
    else if (message.isController())
    {
        const auto controller = message.getControllerNumber();
        if (controller == sustainPedal)
            pedalDown.set (channel, message.getControllerValue() >= 64);
        else if (controller == resetAllControllers)
            pedalDown.reset (channel);
        else if (controller == allNotesOff || controller == allSoundOff)
            notes[channel].reset();
    }
}

std::vector<juce::MidiMessage> SoundingNotes::silencingMessages() const
{
    std::vector<juce::MidiMessage> messages;
    for (size_t c = 0; c < (size_t) channels; ++c)
    {
        if (! notes[c].any() && ! pedalDown[c])
            continue;
        const auto channel = (int) c + 1;
        // All Notes Off leaves notes that the pedal holds sounding: the pedal goes up first.
        if (pedalDown[c])
            messages.push_back (juce::MidiMessage::controllerEvent (channel, sustainPedal, 0));
        messages.push_back (juce::MidiMessage::controllerEvent (channel, allNotesOff, 0));
    }
    return messages;
}
