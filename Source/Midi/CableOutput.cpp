/*
 * Sends SysEx pieces as ALSA sequencer events from a client that this process opens itself.
 * CableOutputPort wraps a piece in an event and hands it to its SequencerLayer, which must have
 * connected first, as the event names the port made there. Connecting also enters the client's
 * number in a process-wide list under a mutex, and destroying the layer takes it out again.
 */
#include "CableOutput.h"
#include <mutex>
#include <vector>

namespace
{
    class AlsaSequencerLayer final : public SequencerLayer
    {
    public:
        explicit AlsaSequencerLayer (SequencerCalls c) : calls (std::move (c)) {}

        ~AlsaSequencerLayer() override
        {
            // The handle is null when connect() was never called or could not open the sequencer,
            // so there is nothing to close or unlist.
            if (sequencer == nullptr)
                return;
            // Closing comes before unlisting, so the number stays known as ours for as long as the
            // client exists.
            calls.close (sequencer);
            if (ownClient >= 0)
                OwnSequencerClients::remove (ownClient);
        }

        bool connect (int client, int port) override
        {
            if (calls.open (&sequencer, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0)
            {
                sequencer = nullptr;
                return false;
            }
            // Known as ours before its port exists, so that no listing ever counts it.
            ownClient = calls.clientId (sequencer);
            if (ownClient >= 0)
                OwnSequencerClients::add (ownClient);
            calls.setClientName (sequencer, "Kolt 9 Editor");
            ownPort = calls.createSimplePort (sequencer, "Kolt 9 Editor SysEx", SequencerEvents::ownPortCapabilities,
                                              SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
            // A failure here or at the port leaves the client open and listed; the destructor
            // cleans up both.
            return ownPort >= 0 && calls.connectTo (sequencer, ownPort, client, port) >= 0;
        }

        int sourcePort() const override { return ownPort; }

        bool outputDirect (snd_seq_event_t& event) override
        {
            return calls.eventOutputDirect (sequencer, &event) >= 0;
        }

    private:
        const SequencerCalls calls;
        snd_seq_t* sequencer = nullptr;
        int ownClient = -1, ownPort = -1;
    };

    std::mutex ownClientsLock;
    std::vector<int> ownClients;
}

std::unique_ptr<SequencerLayer> SequencerLayer::createSystemLayer (SequencerCalls calls)
{
    return std::make_unique<AlsaSequencerLayer> (std::move (calls));
}

void OwnSequencerClients::add (int client)
{
    std::scoped_lock guard (ownClientsLock);
    ownClients.push_back (client);
}

void OwnSequencerClients::remove (int client)
{
    std::scoped_lock guard (ownClientsLock);
    // Takes out a single entry, so a number added twice stays listed until it is removed twice. An
    // unknown number is ignored.
    if (auto found = std::find (ownClients.begin(), ownClients.end(), client); found != ownClients.end())
        ownClients.erase (found);
}

bool OwnSequencerClients::contains (int client)
{
    std::scoped_lock guard (ownClientsLock);
    return std::find (ownClients.begin(), ownClients.end(), client) != ownClients.end();
}

snd_seq_event_t SequencerEvents::sysexPiece (int sourcePort, const juce::uint8* data, int size)
{
    // What alsa-lib's snd_seq_ev_set_sysex, _source, _subs and _direct macros would set.
    snd_seq_event_t event {};
    event.type = SND_SEQ_EVENT_SYSEX;
    event.flags = SND_SEQ_EVENT_LENGTH_VARIABLE;
    event.data.ext.len = (unsigned int) size;
    // The field is not const, hence the cast; the bytes are referenced, not copied.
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
    // "24-0" has its dash at 2 and gives client 24, port 0. Without a dash the index is -1, and a
    // leading dash gives 0, so both are refused. On failure client and port keep their old values.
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
    // An empty piece is refused before an event is built, and so is any piece when there is no
    // layer.
    if (pieces == nullptr || size <= 0)
        return false;
    auto event = SequencerEvents::sysexPiece (pieces->sourcePort(), data, size);
    return pieces->outputDirect (event);
}
