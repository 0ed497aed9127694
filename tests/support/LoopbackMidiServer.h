#pragma once

#include "LoopbackMidi.h"
#include "Midi/HandlerLink.h"
#include "Midi/MidiBackend.h"
#include <map>
#include <mutex>

/** The test's end of the loopback (LoopbackMidi.h): serves the MIDI backend calls of a handler
    program's test build from a backend of the test's own, such as a simulated instrument's. It
    makes its pipe in the user's private folder and names it in the environment, which the
    handler programs that the test starts inherit. */
class LoopbackMidiServer : private FramedPipe::Listener, private MidiPortListener
{
public:
    explicit LoopbackMidiServer (std::unique_ptr<MidiBackend> backend);
    ~LoopbackMidiServer() override;

    bool isReady() const { return pipe.isOpen(); }

private:
    void frameReceived (const juce::MemoryBlock& payload) override;
    void connectionBroken (const juce::String&) override {}
    void midiPortMessage (MidiInputPort& source, const juce::MidiMessage& message) override;
    void midiPortPartialSysex (MidiInputPort& source, const juce::uint8* data, int numBytesSoFar, double timestamp) override;
    int idOf (MidiInputPort& port);
    MidiInputPort* findInput (int id);
    MidiOutputPort* findOutput (int id);
    template <typename Port>
    std::unique_ptr<Port> takeOut (std::map<int, std::unique_ptr<Port>>& ports, int id);
    void answer (int value);

    std::unique_ptr<MidiBackend> backend;
    FramedPipe pipe;
    std::mutex portsLock;
    std::map<int, std::unique_ptr<MidiInputPort>> inputs;
    std::map<int, std::unique_ptr<MidiOutputPort>> outputs;
    int nextId = 1;
};

/** The handler programs' test builds, which open their ports through the loopback. */
namespace LoopbackHandlers
{
    juce::File programFile (TransportMode mode);
    /** Their bytes, read once from the build. */
    HandlerPrograms programs();
}
