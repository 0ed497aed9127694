/*
 * Hands each message sent to an output straight to the listener of the started input, within the
 * sender's own call. The backend points to that input from start() until stop(); a message sent
 * while none is started is lost. Ports refer back to the backend, so it must outlive them.
 */
#pragma once

#include "Midi/MidiBackend.h"
#include <mutex>

/** One port, "Loopback Echo", whose output comes straight back on its input: for timing a relay alone. */
class EchoMidiBackend final : public MidiBackend
{
public:
    class Input final : public MidiInputPort
    {
    public:
        Input (EchoMidiBackend& b, MidiPortListener& l) : backend (b), listener (l) {}
        ~Input() override { stop(); }
        juce::String getName() const override { return name; }
        void start() override { std::scoped_lock g (backend.lock); backend.input = this; }
        /* Starting another input takes the place of this one, so a late stop() here must leave the
           other's pointer alone. */
        void stop() override { std::scoped_lock g (backend.lock); if (backend.input == this) backend.input = nullptr; }
        EchoMidiBackend& backend;
        MidiPortListener& listener;
    };

    class Output final : public MidiOutputPort
    {
    public:
        explicit Output (EchoMidiBackend& b) : backend (b) {}
        juce::String getName() const override { return name; }
        void sendMessageNow (const juce::MidiMessage& m) override
        {
            std::scoped_lock g (backend.lock);
            if (backend.input != nullptr)
                backend.input->listener.midiPortMessage (*backend.input, m);
        }
        EchoMidiBackend& backend;
    };

    static constexpr const char* name = "Loopback Echo";

    juce::StringArray getInputNames() override { return { name }; }
    juce::StringArray getOutputNames() override { return { name }; }
    std::unique_ptr<MidiInputPort> openInput (int index, MidiPortListener& l) override
    {
        return index == 0 ? std::make_unique<Input> (*this, l) : nullptr;
    }
    std::unique_ptr<MidiOutputPort> openOutput (int index) override
    {
        return index == 0 ? std::make_unique<Output> (*this) : nullptr;
    }

    /* Held through the listener's callback, so stop() on another thread waits for it to return.
       Recursive, because that callback may itself send or stop. */
    std::recursive_mutex lock;
    Input* input = nullptr;
};
