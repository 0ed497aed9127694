/*
 * Offers the system's MIDI devices by index, with this process's own ports filtered out. Listing
 * the names stores the filtered devices, and opening looks the index up in that stored list, so
 * names must be listed before a port is opened. An output combines a sender for short messages
 * with, where possible, a sequencer layer for the pieces of long SysEx.
 */
#include "SystemMidiDevices.h"

namespace
{
    juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        juce::StringArray names;
        for (auto& d : devices)
            names.add (d.name);
        return names;
    }

    class SystemMidiBackend final : public MidiBackend
    {
    public:
        explicit SystemMidiBackend (std::unique_ptr<SystemMidiDevices> d) : devices (std::move (d)) {}

        juce::StringArray getInputNames() override
        {
            // Kept so that an index means the same device the caller saw by name, even if the
            // system's devices change in between.
            inputs = withoutOwnPorts (devices->inputs());
            return namesOf (inputs);
        }

        juce::StringArray getOutputNames() override
        {
            outputs = withoutOwnPorts (devices->outputs());
            return namesOf (outputs);
        }

        std::unique_ptr<MidiInputPort> openInput (int index, MidiPortListener& listener) override
        {
            // Before the first listing the list is empty, so every index gives null.
            if (! juce::isPositiveAndBelow (index, inputs.size()))
                return nullptr;
            return devices->openInput (inputs.getReference (index), listener);
        }

        std::unique_ptr<MidiOutputPort> openOutput (int index) override
        {
            if (! juce::isPositiveAndBelow (index, outputs.size()))
                return nullptr;
            // A copy, so the name and identifier used below do not depend on the stored list.
            const auto device = outputs.getReference (index);
            auto sendShort = devices->openOutput (device);
            if (sendShort == nullptr)
                return nullptr;

            // The pieces of a long SysEx go to the same device through a sequencer port of our own.
            std::unique_ptr<SequencerLayer> pieces;
            int client = 0, port = 0;
            // Only an identifier that yields a client and port can be connected to; other devices
            // get no piece layer.
            if (SequencerEvents::addressOf (device.identifier, client, port))
            {
                pieces = devices->createPieceLayer();
                // A failed connection costs only the layer: the output still opens, with null in
                // its place.
                if (! pieces->connect (client, port))
                    pieces.reset();
            }
            return std::make_unique<CableOutputPort> (device.name, std::move (sendShort), std::move (pieces));
        }

    private:
        const std::unique_ptr<SystemMidiDevices> devices;
        juce::Array<juce::MidiDeviceInfo> inputs, outputs;
    };
}

juce::Array<juce::MidiDeviceInfo> withoutOwnPorts (juce::Array<juce::MidiDeviceInfo> devices)
{
    devices.removeIf ([] (const juce::MidiDeviceInfo& d)
    {
        int client = 0, port = 0;
        // A device whose identifier gives no address stays in the list, as it cannot be matched to
        // a client.
        return SequencerEvents::addressOf (d.identifier, client, port) && OwnSequencerClients::contains (client);
    });
    return devices;
}

std::unique_ptr<MidiBackend> createSystemMidiBackend (std::unique_ptr<SystemMidiDevices> devices)
{
    return std::make_unique<SystemMidiBackend> (std::move (devices));
}

std::unique_ptr<MidiBackend> MidiBackend::createSystemBackend()
{
    return createSystemMidiBackend (SystemMidiDevices::framework());
}
