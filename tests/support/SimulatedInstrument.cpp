#include "SimulatedInstrument.h"

struct SimulatedInstrument::State
{
    mutable std::mutex lock;
    juce::StringArray inputs, outputs;
    std::vector<juce::MidiMessage> sent;

    struct OpenInput
    {
        juce::String name;
        MidiInputPort* port;
        MidiPortListener* listener;
        bool running = false;
    };
    std::vector<OpenInput> openInputs;
    juce::StringArray openOutputs;
};

namespace
{
    using State = SimulatedInstrument::State;

    class SimInput final : public MidiInputPort
    {
    public:
        SimInput (std::shared_ptr<State> s, juce::String n, MidiPortListener& l) : state (std::move (s)), name (std::move (n))
        {
            std::scoped_lock guard (state->lock);
            state->openInputs.push_back ({ name, this, &l, false });
        }

        ~SimInput() override
        {
            std::scoped_lock guard (state->lock);
            std::erase_if (state->openInputs, [this] (auto& i) { return i.port == this; });
        }

        juce::String getName() const override { return name; }
        void start() override { setRunning (true); }
        void stop() override { setRunning (false); }

    private:
        void setRunning (bool running)
        {
            std::scoped_lock guard (state->lock);
            for (auto& i : state->openInputs)
                if (i.port == this)
                    i.running = running;
        }

        std::shared_ptr<State> state;
        juce::String name;
    };

    class SimOutput final : public MidiOutputPort
    {
    public:
        SimOutput (std::shared_ptr<State> s, juce::String n) : state (std::move (s)), name (std::move (n))
        {
            std::scoped_lock guard (state->lock);
            state->openOutputs.add (name);
        }

        ~SimOutput() override
        {
            std::scoped_lock guard (state->lock);
            state->openOutputs.removeString (name);
        }

        juce::String getName() const override { return name; }

        void sendMessageNow (const juce::MidiMessage& m) override
        {
            std::scoped_lock guard (state->lock);
            state->sent.push_back (m);
        }

    private:
        std::shared_ptr<State> state;
        juce::String name;
    };

    class SimBackend final : public MidiBackend
    {
    public:
        explicit SimBackend (std::shared_ptr<State> s) : state (std::move (s)) {}

        juce::StringArray getInputNames() override
        {
            std::scoped_lock guard (state->lock);
            return listedInputs = state->inputs;
        }

        juce::StringArray getOutputNames() override
        {
            std::scoped_lock guard (state->lock);
            return listedOutputs = state->outputs;
        }

        std::unique_ptr<MidiInputPort> openInput (int index, MidiPortListener& listener) override
        {
            if (! juce::isPositiveAndBelow (index, listedInputs.size()))
                return nullptr;
            return std::make_unique<SimInput> (state, listedInputs[index], listener);
        }

        std::unique_ptr<MidiOutputPort> openOutput (int index) override
        {
            if (! juce::isPositiveAndBelow (index, listedOutputs.size()))
                return nullptr;
            return std::make_unique<SimOutput> (state, listedOutputs[index]);
        }

    private:
        std::shared_ptr<State> state;
        juce::StringArray listedInputs, listedOutputs;
    };
}

SimulatedInstrument::SimulatedInstrument() : state (std::make_shared<State>()) {}

void SimulatedInstrument::setDevices (juce::StringArray inputs, juce::StringArray outputs)
{
    std::scoped_lock guard (state->lock);
    state->inputs = std::move (inputs);
    state->outputs = std::move (outputs);
}

std::unique_ptr<MidiBackend> SimulatedInstrument::backend()
{
    return std::make_unique<SimBackend> (state);
}

bool SimulatedInstrument::sendFromDevice (const juce::String& inputName, const juce::MidiMessage& message)
{
    MidiInputPort* port = nullptr;
    MidiPortListener* listener = nullptr;
    {
        std::scoped_lock guard (state->lock);
        for (auto& i : state->openInputs)
            if (i.name == inputName && i.running)
            {
                port = i.port;
                listener = i.listener;
            }
    }
    if (listener == nullptr)
        return false;
    listener->midiPortMessage (*port, message);
    return true;
}

std::vector<juce::MidiMessage> SimulatedInstrument::sentMessages() const
{
    std::scoped_lock guard (state->lock);
    return state->sent;
}

void SimulatedInstrument::clearSentMessages()
{
    std::scoped_lock guard (state->lock);
    state->sent.clear();
}

juce::StringArray SimulatedInstrument::openInputNames() const
{
    std::scoped_lock guard (state->lock);
    juce::StringArray names;
    for (auto& i : state->openInputs)
        names.add (i.name);
    return names;
}

juce::StringArray SimulatedInstrument::openOutputNames() const
{
    std::scoped_lock guard (state->lock);
    return state->openOutputs;
}
