#pragma once

#include "MidiBackend.h"
#include <alsa/asoundlib.h>
#include <functional>
#include <memory>

/** The alsa-lib calls that the sequencer layer makes; tests put fakes in their place. */
struct SequencerCalls
{
    std::function<int (snd_seq_t**, const char* name, int streams, int mode)> open = snd_seq_open;
    std::function<int (snd_seq_t*, const char* name)> setClientName = snd_seq_set_client_name;
    std::function<int (snd_seq_t*)> clientId = snd_seq_client_id;
    std::function<int (snd_seq_t*, const char* name, unsigned int capabilities, unsigned int type)> createSimplePort = snd_seq_create_simple_port;
    std::function<int (snd_seq_t*, int ownPort, int client, int port)> connectTo = snd_seq_connect_to;
    std::function<int (snd_seq_t*, snd_seq_event_t*)> eventOutputDirect = snd_seq_event_output_direct;
    std::function<int (snd_seq_t*)> close = snd_seq_close;
};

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

    static std::unique_ptr<SequencerLayer> createSystemLayer (SequencerCalls calls = {});
};

/** The sequencer clients this process opened for its pieces. Their ports are nobody's devices:
    the device lists leave them out, so they neither show as ports to choose nor change the
    device counts that the device watch compares. Any thread. */
namespace OwnSequencerClients
{
    void add (int client);
    void remove (int client);
    bool contains (int client);
}

namespace SequencerEvents
{
    /** Our port's capabilities: events may be read from it, but only by the connection that our
        own client makes. Without SUBS_READ nothing else can subscribe to it, so no program lists
        it as a MIDI input. */
    constexpr unsigned int ownPortCapabilities = SND_SEQ_PORT_CAP_READ;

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
    bool isCable() const override { return true; }
    bool takesSysexInPieces() const override { return pieces != nullptr; }
    bool sendSysexPiece (const juce::uint8* data, int size) override;

private:
    const juce::String name;
    const ShortSender sendShort;
    const std::unique_ptr<SequencerLayer> pieces;
};
