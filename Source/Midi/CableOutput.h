#pragma once

#include "MidiBackend.h"
#include <alsa/asoundlib.h>
#include <functional>
#include <memory>

/** The few calls of the system's MIDI sequencer that a cable output makes for the pieces of a
    long SysEx. The real one is alsa-lib's; tests put a fake in its place. */
class SequencerLayer
{
public:
    virtual ~SequencerLayer() = default;
    /** Opens a sequencer client of our own with one port, connected to that device port. */
    virtual bool connect (int client, int port) = 0;
    /** Our port: the source of the events. */
    virtual int sourcePort() const = 0;
    /** Delivers one event at once; false when it was not taken. */
    virtual bool outputDirect (snd_seq_event_t& event) = 0;

    static std::unique_ptr<SequencerLayer> createSystemLayer();
};

namespace SequencerEvents
{
    /** The event that carries one piece of a SysEx, as it stands, straight to our port's
        subscribers. It points at the bytes, which must outlive it. */
    snd_seq_event_t sysexPiece (int sourcePort, const juce::uint8* data, int size);
    /** The sequencer address of a device in the system's device identifier ("client-port"). */
    bool addressOf (const juce::String& identifier, int& client, int& port);
}

/** An output to a device of the system's MIDI. Short messages go out through the framework's
    output as ever. The framework hands a long SysEx to the kernel whole, which keeps only what
    fits the port's buffer (a few kilobytes of a 200-kilobyte bank) and says nothing: so its pieces
    go as sequencer SysEx events of our own, from a port connected to the same device. Without
    that port (the sequencer could not be reached) a long SysEx goes whole as before. */
class CableOutputPort final : public MidiOutputPort
{
public:
    using ShortSender = std::function<void (const juce::MidiMessage&)>;

    CableOutputPort (juce::String name, ShortSender sendShort, std::unique_ptr<SequencerLayer> pieceLayer);

    juce::String getName() const override { return name; }
    void sendMessageNow (const juce::MidiMessage& message) override { sendShort (message); }
    bool takesSysexInPieces() const override { return pieces != nullptr; }
    bool sendSysexPiece (const juce::uint8* data, int size) override;

private:
    const juce::String name;
    const ShortSender sendShort;
    const std::unique_ptr<SequencerLayer> pieces;
};
