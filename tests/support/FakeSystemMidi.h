#pragma once

#include "Midi/SystemMidiDevices.h"
#include <mutex>
#include <vector>

/** The system's MIDI as the sequencer holds it: clients with ports, each port with its
    capabilities. Device ports come from the test; the sequencer layer's calls create our own
    clients and ports here, and the lists are made by the rule the framework follows (an input
    is a port that others may subscribe to for reading, an output one they may subscribe to for
    writing), or, for a stricter test, with our own ports in both lists whatever they allow.
    Any thread. */
struct FakeSystemSequencer
{
    struct Port
    {
        int client, port;
        juce::String name;
        unsigned int capabilities;
    };

    static constexpr unsigned int devicePort = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ
                                             | SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

    void addDevice (int client, const juce::String& name, unsigned int capabilities = devicePort)
    {
        std::scoped_lock guard (lock);
        ports.push_back ({ client, 0, name, capabilities });
    }

    std::vector<Port> allPorts() const
    {
        std::scoped_lock guard (lock);
        return ports;
    }

    /** The ports our own clients created. */
    std::vector<Port> ownPorts() const
    {
        std::scoped_lock guard (lock);
        std::vector<Port> own;
        for (auto& p : ports)
            if (p.client >= firstOwnClient)
                own.push_back (p);
        return own;
    }

    juce::Array<juce::MidiDeviceInfo> listed (unsigned int subscription) const
    {
        std::scoped_lock guard (lock);
        juce::Array<juce::MidiDeviceInfo> devices;
        for (auto& p : ports)
            if ((p.capabilities & subscription) != 0 || (listsOwnPorts && p.client >= firstOwnClient))
                devices.add ({ p.name, juce::String (p.client) + "-" + juce::String (p.port) });
        return devices;
    }

    SequencerCalls calls()
    {
        SequencerCalls c;
        c.open = [this] (snd_seq_t** handle, const char*, int, int)
        {
            std::scoped_lock guard (lock);
            *handle = reinterpret_cast<snd_seq_t*> ((std::uintptr_t) nextClient++);
            return 0;
        };
        c.clientId = [] (snd_seq_t* handle) { return (int) reinterpret_cast<std::uintptr_t> (handle); };
        c.setClientName = [] (snd_seq_t*, const char*) { return 0; };
        c.createSimplePort = [this] (snd_seq_t* handle, const char* name, unsigned int capabilities, unsigned int)
        {
            std::scoped_lock guard (lock);
            ports.push_back ({ (int) reinterpret_cast<std::uintptr_t> (handle), 0, name, capabilities });
            return 0;
        };
        c.connectTo = [this] (snd_seq_t* handle, int ownPort, int client, int port)
        {
            std::scoped_lock guard (lock);
            connections.push_back ({ (int) reinterpret_cast<std::uintptr_t> (handle), ownPort, client, port });
            return 0;
        };
        c.eventOutputDirect = [this] (snd_seq_t*, snd_seq_event_t* event)
        {
            std::scoped_lock guard (lock);
            const void* bytes = event->data.ext.ptr;
            const auto size = (size_t) event->data.ext.len;
            pieces.emplace_back (bytes, size);
            return (int) size;
        };
        c.close = [this] (snd_seq_t* handle)
        {
            std::scoped_lock guard (lock);
            const auto client = (int) reinterpret_cast<std::uintptr_t> (handle);
            ports.erase (std::remove_if (ports.begin(), ports.end(), [client] (auto& p) { return p.client == client; }), ports.end());
            return 0;
        };
        return c;
    }

    static constexpr int firstOwnClient = 128;
    mutable std::mutex lock;
    std::vector<Port> ports;
    struct Connection { int ownClient, ownPort, client, port; };
    std::vector<Connection> connections;
    std::vector<juce::MemoryBlock> pieces;
    bool listsOwnPorts = false;
    int nextClient = firstOwnClient;
};

/** The system's devices over that sequencer: outputs take short messages and write them down. */
class FakeSystemMidiDevices final : public SystemMidiDevices
{
public:
    explicit FakeSystemMidiDevices (std::shared_ptr<FakeSystemSequencer> s) : sequencer (std::move (s)) {}

    juce::Array<juce::MidiDeviceInfo> inputs() override { return sequencer->listed (SND_SEQ_PORT_CAP_SUBS_READ); }
    juce::Array<juce::MidiDeviceInfo> outputs() override { return sequencer->listed (SND_SEQ_PORT_CAP_SUBS_WRITE); }

    std::unique_ptr<MidiInputPort> openInput (const juce::MidiDeviceInfo& device, MidiPortListener&) override
    {
        struct Input final : MidiInputPort
        {
            explicit Input (juce::String n) : name (std::move (n)) {}
            juce::String getName() const override { return name; }
            void start() override {}
            void stop() override {}
            juce::String name;
        };
        return std::make_unique<Input> (device.name);
    }

    CableOutputPort::ShortSender openOutput (const juce::MidiDeviceInfo&) override
    {
        return [] (const juce::MidiMessage&) {};
    }

    std::unique_ptr<SequencerLayer> createPieceLayer() override { return SequencerLayer::createSystemLayer (sequencer->calls()); }

private:
    std::shared_ptr<FakeSystemSequencer> sequencer;
};
