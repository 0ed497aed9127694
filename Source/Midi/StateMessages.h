#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The messages to the instrument that only set its current state: the sound in its panel, its
    step sequence and the value of one parameter (one NRPN address). Of two such messages of one
    kind, the newer one makes the older one pointless: the instrument ends in the same state
    without it. Every other message (slot and bank dumps, requests, notes, program changes)
    matters on its own while the instance runs. */
namespace StateMessages
{
    /** The state the message sets, the same number for every message that sets that state, so
        that an older message of that number need not be sent; -1 for a message that is not
        only a state. */
    int stateOf (const juce::MidiMessage& message);

    /** For a bank select (controller 0 or 32) or a program change, which of those three it is on
        which channel, the same number for each of that kind; -1 for any other message. When an
        instance closes, the latest of each decides the sound the instrument is left on. */
    int programSelectOf (const juce::MidiMessage& message);
}
