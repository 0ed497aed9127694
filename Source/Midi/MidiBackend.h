#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <memory>

/** The processor's only way to the MIDI ports. The real form sits on JUCE's MidiInput and
    MidiOutput; tests put a simulated instrument behind the same interface. */

class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;
    virtual juce::String getName() const = 0;
    virtual void start() = 0;
    /** After stop() returns no more callbacks arrive from this port. */
    virtual void stop() = 0;
};

class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;
    virtual juce::String getName() const = 0;
    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;

    /** Whether the port ends in a MIDI cable, which carries 3,125 bytes a second and drops what
        is sent faster: what goes to it is paced. */
    virtual bool isCable() const { return false; }
    /** Whether a long SysEx goes out through sendSysexPiece, a piece at a time, as a MIDI cable
        needs it; a port that says no takes it whole. */
    virtual bool takesSysexInPieces() const { return false; }
    /** Writes these bytes of a SysEx message as they stand (the first piece starts with F0, the
        last ends with F7); false when they could not be written. */
    virtual bool sendSysexPiece (const juce::uint8* data, int size)
    {
        juce::ignoreUnused (data, size);
        return false;
    }
};

/** Receives what an open input delivers. Called on the port's MIDI thread, never the message thread. */
class MidiPortListener
{
public:
    virtual ~MidiPortListener() = default;
    virtual void midiPortMessage (MidiInputPort& source, const juce::MidiMessage& message) = 0;
    virtual void midiPortPartialSysex (MidiInputPort& source, const juce::uint8* data, int numBytesSoFar, double timestamp) = 0;
};

class MidiBackend
{
public:
    virtual ~MidiBackend() = default;

    /** Device names in the system's order; two devices may share a name. */
    virtual juce::StringArray getInputNames() = 0;
    virtual juce::StringArray getOutputNames() = 0;

    /** Opens the device at that position of the last getInputNames() list; null when it fails.
        The port is returned stopped. */
    virtual std::unique_ptr<MidiInputPort> openInput (int deviceIndex, MidiPortListener& listener) = 0;
    virtual std::unique_ptr<MidiOutputPort> openOutput (int deviceIndex) = 0;

    static std::unique_ptr<MidiBackend> createSystemBackend();
};
