#include "MidiBackend.h"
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

    class SystemOutputPort final : public MidiOutputPort
    {
    public:
        explicit SystemOutputPort (std::unique_ptr<juce::MidiOutput> o) : output (std::move (o)) {}
        juce::String getName() const override { return output->getName(); }
        void sendMessageNow (const juce::MidiMessage& m) override { output->sendMessageNow (m); }

    private:
        std::unique_ptr<juce::MidiOutput> output;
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
            auto output = juce::MidiOutput::openDevice (outputs.getReference (index).identifier);
            if (output == nullptr)
                return nullptr;
            return std::make_unique<SystemOutputPort> (std::move (output));
        }

    private:
        juce::Array<juce::MidiDeviceInfo> inputs, outputs;
    };
}

std::unique_ptr<MidiBackend> MidiBackend::createSystemBackend()
{
    return std::make_unique<SystemMidiBackend>();
}
