#include "CableOutput.h"
#include <juce_audio_devices/juce_audio_devices.h>

namespace
{
    class SystemInputPort final : public MidiInputPort, private juce::MidiInputCallback
    {
    public:
        SystemInputPort (const juce::MidiDeviceInfo& info, MidiPortListener& l) : listener (l)
        {
            input = juce::MidiInput::openDevice (info.identifier, this);
        }

        bool isOpen() const { return input != nullptr; }
        juce::String getName() const override { return input->getName(); }
        void start() override { input->start(); }
        void stop() override { input->stop(); }

    private:
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
        {
            listener.midiPortMessage (*this, m);
        }

        void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8* data, int n, double t) override
        {
            listener.midiPortPartialSysex (*this, data, n, t);
        }

        MidiPortListener& listener;
        std::unique_ptr<juce::MidiInput> input;
    };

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
        juce::StringArray getInputNames() override
        {
            inputs = juce::MidiInput::getAvailableDevices();
            return namesOf (inputs);
        }

        juce::StringArray getOutputNames() override
        {
            outputs = juce::MidiOutput::getAvailableDevices();
            return namesOf (outputs);
        }

        std::unique_ptr<MidiInputPort> openInput (int index, MidiPortListener& listener) override
        {
            if (! juce::isPositiveAndBelow (index, inputs.size()))
                return nullptr;
            auto port = std::make_unique<SystemInputPort> (inputs.getReference (index), listener);
            if (! port->isOpen())
                return nullptr;
            return port;
        }

        std::unique_ptr<MidiOutputPort> openOutput (int index) override
        {
            if (! juce::isPositiveAndBelow (index, outputs.size()))
                return nullptr;
            const auto& device = outputs.getReference (index);
            std::shared_ptr<juce::MidiOutput> output = juce::MidiOutput::openDevice (device.identifier);
            if (output == nullptr)
                return nullptr;

            // The pieces of a long SysEx go to the same device through a sequencer port of our own.
            std::unique_ptr<SequencerLayer> pieces;
            int client = 0, port = 0;
            if (SequencerEvents::addressOf (device.identifier, client, port))
            {
                pieces = SequencerLayer::createSystemLayer();
                if (! pieces->connect (client, port))
                    pieces.reset();
            }
            return std::make_unique<CableOutputPort> (output->getName(),
                                                      [output] (const juce::MidiMessage& m) { output->sendMessageNow (m); },
                                                      std::move (pieces));
        }

    private:
        juce::Array<juce::MidiDeviceInfo> inputs, outputs;
    };
}

std::unique_ptr<MidiBackend> MidiBackend::createSystemBackend()
{
    return std::make_unique<SystemMidiBackend>();
}
