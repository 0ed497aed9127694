#include "CableOutput.h"

namespace
{
    class AlsaSequencerLayer final : public SequencerLayer
    {
    public:
        ~AlsaSequencerLayer() override
        {
            if (sequencer != nullptr)
                snd_seq_close (sequencer);
        }

        bool connect (int client, int port) override
        {
            if (snd_seq_open (&sequencer, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0)
            {
                sequencer = nullptr;
                return false;
            }
            snd_seq_set_client_name (sequencer, "Kolt 9 Editor");
            ownPort = snd_seq_create_simple_port (sequencer, "Kolt 9 Editor SysEx",
                                                  SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                  SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
            return ownPort >= 0 && snd_seq_connect_to (sequencer, ownPort, client, port) >= 0;
        }

        int sourcePort() const override { return ownPort; }

        bool outputDirect (snd_seq_event_t& event) override
        {
            return snd_seq_event_output_direct (sequencer, &event) >= 0;
        }

    private:
        snd_seq_t* sequencer = nullptr;
        int ownPort = -1;
    };
}

std::unique_ptr<SequencerLayer> SequencerLayer::createSystemLayer()
{
    return std::make_unique<AlsaSequencerLayer>();
}

snd_seq_event_t SequencerEvents::sysexPiece (int sourcePort, const juce::uint8* data, int size)
{
    // What alsa-lib's snd_seq_ev_set_sysex, _source, _subs and _direct macros would set.
    snd_seq_event_t event {};
    event.type = SND_SEQ_EVENT_SYSEX;
    event.flags = SND_SEQ_EVENT_LENGTH_VARIABLE;
    event.data.ext.len = (unsigned int) size;
    event.data.ext.ptr = const_cast<juce::uint8*> (data);
    event.source.port = (unsigned char) sourcePort;
    event.dest.client = SND_SEQ_ADDRESS_SUBSCRIBERS;
    event.dest.port = SND_SEQ_ADDRESS_UNKNOWN;
    event.queue = SND_SEQ_QUEUE_DIRECT;
    return event;
}

bool SequencerEvents::addressOf (const juce::String& identifier, int& client, int& port)
{
    const auto dash = identifier.indexOfChar ('-');
    const auto clientText = identifier.substring (0, dash), portText = identifier.substring (dash + 1);
    if (dash <= 0 || ! clientText.containsOnly ("0123456789") || portText.isEmpty() || ! portText.containsOnly ("0123456789"))
        return false;
    client = clientText.getIntValue();
    port = portText.getIntValue();
    return true;
}

//==============================================================================
CableOutputPort::CableOutputPort (juce::String n, ShortSender s, std::unique_ptr<SequencerLayer> layer)
    : name (std::move (n)), sendShort (std::move (s)), pieces (std::move (layer))
{
}

bool CableOutputPort::sendSysexPiece (const juce::uint8* data, int size)
{
    if (pieces == nullptr || size <= 0)
        return false;
    auto event = SequencerEvents::sysexPiece (pieces->sourcePort(), data, size);
    return pieces->outputDirect (event);
}
