// The system's MIDI devices as the framework opens them, over the ALSA sequencer.
#include "SystemMidiDevices.h"

namespace
{
    // Ties one juce::MidiInput to a MidiPortListener: JUCE calls the two private handlers, and
    // each passes its data on together with this port, so one listener can tell several ports
    // apart.
    class FrameworkInputPort final : public MidiInputPort, private juce::MidiInputCallback
    {
    public:
        FrameworkInputPort (const juce::MidiDeviceInfo& info, MidiPortListener& l) : listener (l)
        {
            // A constructor cannot return failure, so a device that does not open leaves input
            // null. Only isOpen() may be called then, as the other methods use input unchecked. An
            // opened device delivers nothing until start().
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

        // Held by reference, so the listener must outlive the port.
        MidiPortListener& listener;
        std::unique_ptr<juce::MidiInput> input;
    };

    class FrameworkMidiDevices final : public SystemMidiDevices
    {
    public:
        juce::Array<juce::MidiDeviceInfo> inputs() override { return juce::MidiInput::getAvailableDevices(); }
        juce::Array<juce::MidiDeviceInfo> outputs() override { return juce::MidiOutput::getAvailableDevices(); }

        std::unique_ptr<MidiInputPort> openInput (const juce::MidiDeviceInfo& device, MidiPortListener& listener) override
        {
            auto port = std::make_unique<FrameworkInputPort> (device, listener);
            // A port without a device never leaves this method, which is what lets getName(),
            // start() and stop() skip the null check.
            if (! port->isOpen())
                return nullptr;
            return port;
        }

        CableOutputPort::ShortSender openOutput (const juce::MidiDeviceInfo& device) override
        {
            // Shared, because the sender below captures it by value: the device stays open as long
            // as a copy of the sender lives, and closes with the last one.
            std::shared_ptr<juce::MidiOutput> output = juce::MidiOutput::openDevice (device.identifier);
            if (output == nullptr)
                return nullptr;
            return [output] (const juce::MidiMessage& m) { output->sendMessageNow (m); };
        }

        std::unique_ptr<SequencerLayer> createPieceLayer() override { return SequencerLayer::createSystemLayer(); }
    };
}

std::unique_ptr<SystemMidiDevices> SystemMidiDevices::framework()
{
    return std::make_unique<FrameworkMidiDevices>();
}
