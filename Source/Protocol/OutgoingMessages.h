#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <functional>

#include "Protocol/HostKind.h"
#include "Parameters/ParametersManager.h"

class ControllerMapping;
struct ProtocolState;

/** Where outgoing messages go: the instrument's output. Called from any thread. */
class MidiMessageSender
{
public:
    virtual ~MidiMessageSender() = default;
    virtual void sendMidiMessage (const juce::MidiMessage& message) = 0;
};

/** Every message the editor sends to the instrument, built from the protocol's hex templates.

    Nothing that cannot be sent leaves: a value that is no data byte (a negative or unknown
    code, 128 or more) refuses its whole message, and every SysEx is checked once more, byte by
    byte, when its text becomes bytes. The operations that send something report whether they
    did. Safe to call from any thread. */
class OutgoingMessages
{
public:
    struct Context
    {
        MidiMessageSender& output;
        juce::PropertySet& properties;       // "sysex_id", "midi_channel_in"
        const ParametersManager& parameters;
        const ControllerMapping& mapping;
        ProtocolState& state;
        HostKind host;
        /** Whether parameter changes may go to the instrument now (the panels' flag). */
        std::function<bool()> parameterChangesAllowed;
    };

    explicit OutgoingMessages (Context context);

    /** Turns a filled hex template into one message and sends it; false when it is refused. */
    bool createAndSendSysex (const juce::String& hexText);

    //============================================================================== parameter changes
    bool setSelectedparameterAndValue (int nrpnMsb, int nrpnLsb, int dataMsb, int dataLsb);
    bool sendValueTo14BitsMSBLSB (int id, float normalisedValue, const ParametersManager::Row& row);
    bool sendValueToSteppedMSB (int id, float normalisedValue, const ParametersManager::Row& row);
    bool sendValueToOnOffMSB (int id, float normalisedValue, const ParametersManager::Row& row);
    /** Data entry on controllers 6 and 38: 0, then the rounded value. */
    bool sendValueToOnOffMSB (int ignored, float value);
    /** Selects an NRPN on controllers 99 and 98. */
    bool setSelectedParameter (int nrpnMsb, int nrpnLsb);
    /** One controller message on the instrument's channel. */
    bool createCCMidiMessage (int controller, int value);

    //============================================================================== requests
    bool requestPanelSound();
    bool requestPreset (int slot);
    bool requestAllPresets();
    bool requestGlobal();
    bool requestNrpnParameter (int nrpnMsb, int nrpnLsb);
    bool requestCurrentNrpn();
    bool requestMapping();

    //============================================================================== settings, mapping, dumps
    bool sendGlobalSysexToHardware (int sysexId, int valueHigh, int valueLow);
    bool sendCCMappingToHardware();
    /** A step-sequence dump (414 bytes) as it was built by the preset codec. */
    bool sendSequenceDump (const juce::MemoryBlock& dump);
    /** A preset dump, sent with the header that loads it into the instrument's panel. */
    bool sendPanelSoundDump (juce::MemoryBlock dump);
    bool sendCancel();

    /** The channel of controller messages: "midi_channel_in" + 1, kept to 1..16. */
    int getInstrumentChannel() const;
    /** The value of "[sysex id]": the property "sysex_id" (0 when absent). */
    int getSysexId() const;

    static juce::String fillSysexId (const juce::String& hexTemplate, int sysexId);
    static juce::String bytesToHexText (const juce::MemoryBlock& bytes);

private:
    bool parameterChangesAllowed() const;
    static void nrpnOf (const ParametersManager::Row& row, int& msb, int& lsb);

    Context context;
};
