#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The messages to the instrument that only set its current state: the sound in its panel, its
    step sequence and the value of one parameter (one NRPN address). Of two such messages of one
    kind, the newer one makes the older one pointless: the instrument ends in the same state
    without it. Every other message (slot and bank dumps, requests, notes, program changes)
    matters on its own. */
namespace StateMessages
{
    /** Whether `newer` sets the same state as `older`, so that `older` need not be sent. */
    bool replaces (const juce::MidiMessage& newer, const juce::MidiMessage& older);
}
