#pragma once

#include "CableOutput.h"
#include <juce_audio_devices/juce_audio_devices.h>

/** What the system's MIDI offers the system backend: its device lists, the opening of a
    device, and a sequencer layer for the pieces of long SysEx. The real one is the framework's
    over the ALSA sequencer; tests list devices of their own. */
class SystemMidiDevices
{
public:
    virtual ~SystemMidiDevices() = default;

    /** Every port the system lists, ours among them if it lists them. */
    virtual juce::Array<juce::MidiDeviceInfo> inputs() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> outputs() = 0;
    /** Null when the device does not open; returned stopped. */
    virtual std::unique_ptr<MidiInputPort> openInput (const juce::MidiDeviceInfo& device, MidiPortListener& listener) = 0;
    /** Opens the device for short messages: what sends them, null when it does not open. */
    virtual CableOutputPort::ShortSender openOutput (const juce::MidiDeviceInfo& device) = 0;
    virtual std::unique_ptr<SequencerLayer> createPieceLayer() = 0;

    static std::unique_ptr<SystemMidiDevices> framework();
};

/** The backend over the system's devices: each output a cable whose long SysEx goes in pieces
    through a sequencer port of our own, and no port of our own clients in the lists. */
std::unique_ptr<MidiBackend> createSystemMidiBackend (std::unique_ptr<SystemMidiDevices> devices);

/** The devices of the list that are not ports of this process's own sequencer clients. */
juce::Array<juce::MidiDeviceInfo> withoutOwnPorts (juce::Array<juce::MidiDeviceInfo> devices);
