#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <map>
#include <set>

/** What an instrument that heard these messages, in this order, still plays at their end: each
    note whose note-on came without a note-off (or All Notes Off on its channel, with the pedal
    up) after it, and each sustain pedal still held, as "note 2/50" and "pedal 3". */
inline juce::StringArray notesLeftSounding (const std::vector<juce::MidiMessage>& heard)
{
    std::map<int, std::set<int>> keysDown, ringing;   // held by a key; held by the pedal after its key went up
    std::set<int> pedalDown;
    for (auto& m : heard)
    {
        const auto channel = m.getChannel();
        if (m.isNoteOn())
            keysDown[channel].insert (m.getNoteNumber());
        else if (m.isNoteOff())
        {
            keysDown[channel].erase (m.getNoteNumber());
            if (pedalDown.count (channel) != 0)
                ringing[channel].insert (m.getNoteNumber());
        }
        else if (m.isSustainPedalOn())
            pedalDown.insert (channel);
        else if (m.isSustainPedalOff())
        {
            pedalDown.erase (channel);
            ringing[channel].clear();
        }
        else if (m.isAllNotesOff())
        {
            // The pedal keeps what it holds: notes released by All Notes Off ring on while it is down.
            if (pedalDown.count (channel) != 0)
                ringing[channel].insert (keysDown[channel].begin(), keysDown[channel].end());
            keysDown[channel].clear();
        }
    }

    juce::StringArray left;
    for (auto* held : { &keysDown, &ringing })
        for (auto& [channel, notes] : *held)
            for (auto note : notes)
                left.addIfNotAlreadyThere ("note " + juce::String (channel) + "/" + juce::String (note));
    for (auto channel : pedalDown)
        left.add ("pedal " + juce::String (channel));
    return left;
}
