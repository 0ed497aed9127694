#pragma once

#include "Midi/MidiBackend.h"
#include <mutex>
#include <vector>

/** A stand-in for the MIDI system with a Kolt 9 attached: it lists devices, records every
    message the processor sends, and delivers messages "from the instrument" to open inputs.
    The processor owns the backend that backend() makes; the test keeps this object. */
class SimulatedInstrument
{
public:
    SimulatedInstrument();

    /** Devices that the system lists; names may repeat, as real devices' can. */
    void setDevices (juce::StringArray inputs, juce::StringArray outputs);

    std::unique_ptr<MidiBackend> backend();

    /** Delivers a message on the input opened for that device name; false when none is open. */
    bool sendFromDevice (const juce::String& inputName, const juce::MidiMessage& message);

    std::vector<juce::MidiMessage> sentMessages() const;
    void clearSentMessages();

    juce::StringArray openInputNames() const;
    juce::StringArray openOutputNames() const;

    struct State;

private:
    std::shared_ptr<State> state;
};
