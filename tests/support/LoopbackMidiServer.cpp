/*
 * Carries out a handler's MIDI backend calls on the test's own backend. Frames from the pipe are
 * decoded in frameReceived and run on the backend or on a port opened earlier, and the result goes
 * back by the same pipe. Inputs and outputs draw their ids from one counter, and those ids name
 * the ports in later frames. What an input port hears takes the other way, from the port's
 * callback to the pipe, marked with its id. The port maps are shared between these paths, so
 * portsLock guards them.
 */
#include "LoopbackMidiServer.h"
#include "SimulatedInstrument.h"
#include "Storage/PrivateFolder.h"

LoopbackMidiServer::LoopbackMidiServer (std::unique_ptr<MidiBackend> b)
    : backend (std::move (b)), pipe (LoopbackMidi::magic, 2000, *this)
{
    const auto path = PrivateFolder::forCurrentUser().getChildFile ("loopback-" + juce::Uuid().toString()).getFullPathName();
    // The variable is set only once the pipe exists, so a handler program must be started after
    // this constructor to inherit the path.
    if (pipe.create (path))
        setenv (LoopbackMidi::pipeVariable, path.toRawUTF8(), 1);
}

LoopbackMidiServer::~LoopbackMidiServer()
{
    pipe.close();
    // Stopped without the lock: a port's thread may be waiting for it in idOf while stop waits for
    // that thread.
    for (auto& [id, port] : inputs)
        port->stop();
    std::scoped_lock guard (portsLock);
    inputs.clear();
    outputs.clear();
}

void LoopbackMidiServer::answer (int value)
{
    pipe.send (LoopbackMidi::encode (LoopbackMidi::reply, value));
}

void LoopbackMidiServer::frameReceived (const juce::MemoryBlock& payload)
{
    // d points into payload without copying it, so it is good for this call only. A frame under 5
    // bytes gets no reply.
    LoopbackMidi::Decoded d;
    if (! LoopbackMidi::decode (payload, d))
        return;

    switch (d.op)
    {
        case LoopbackMidi::listInputs:  pipe.send (LoopbackMidi::encodeNames (backend->getInputNames())); return;
        case LoopbackMidi::listOutputs: pipe.send (LoopbackMidi::encodeNames (backend->getOutputNames())); return;

        case LoopbackMidi::openInput:
        {
            auto port = backend->openInput (d.value, *this);
            std::scoped_lock guard (portsLock);
            // Ids start at 1: an input opened first gets 1, an output after it 2. A failed open
            // answers -1 and uses up no number.
            const auto id = port != nullptr ? nextId++ : -1;
            if (port != nullptr)
                inputs[id] = std::move (port);
            return answer (id);
        }
        case LoopbackMidi::openOutput:
        {
            auto port = backend->openOutput (d.value);
            std::scoped_lock guard (portsLock);
            const auto id = port != nullptr ? nextId++ : -1;
            if (port != nullptr)
                outputs[id] = std::move (port);
            return answer (id);
        }
        // Only this thread changes the maps, so what it finds stays valid without the lock,
        // which the ports' own threads need while a call into the backend may wait for them.
        case LoopbackMidi::startInput:
        case LoopbackMidi::stopInput:
        {
            // An unknown id does nothing but is still answered, as the handler waits for one
            // reply.
            if (auto* port = findInput (d.value))
                d.op == LoopbackMidi::startInput ? port->start() : port->stop();
            return answer (0);
        }
        case LoopbackMidi::closeInput:
            // Once out of the map the port has no id, so what it still hears during stop is
            // dropped.
            if (auto closed = takeOut (inputs, d.value))
                closed->stop();
            return answer (0);
        case LoopbackMidi::closeOutput:
            // The returned pointer is discarded, which destroys the output here, after takeOut has
            // released the lock.
            takeOut (outputs, d.value);
            return answer (0);
        // The cable takes them at the time the handler handed them over, as the kernel would.
        case LoopbackMidi::send:
        case LoopbackMidi::sendPiece:
        {
            // Neither kind is answered. A note-on arrives as 16 bytes: decode takes 5 for op and
            // port, decodeTimed 8 for the time, and 3 remain as the message.
            juce::int64 time = 0;
            const juce::uint8* bytes = nullptr;
            size_t size = 0;
            auto* port = findOutput (d.value);
            if (port == nullptr || ! LoopbackMidi::decodeTimed (d, time, bytes, size) || size == 0)
                return;
            // An output without timed sending gets the bytes at once, and the time is dropped.
            auto* timed = dynamic_cast<TimedMidiOutput*> (port);
            if (d.op == LoopbackMidi::send)
                timed != nullptr ? timed->sendMessageAt (juce::MidiMessage (bytes, (int) size), time)
                                 : port->sendMessageNow (juce::MidiMessage (bytes, (int) size));
            else
                timed != nullptr ? timed->sendSysexPieceAt (bytes, (int) size, time)
                                 : (void) port->sendSysexPiece (bytes, (int) size);
            return;
        }
        case LoopbackMidi::takesPieces:
        {
            auto* port = findOutput (d.value);
            // A cable that takes pieces answers 1 | 2 = 3; an unknown id answers 0, like a port
            // that is neither.
            return answer (port == nullptr ? 0 : (port->takesSysexInPieces() ? LoopbackMidi::takesPiecesFlag : 0)
                                                   | (port->isCable() ? LoopbackMidi::cableFlag : 0));
        }
        case LoopbackMidi::reply:
        case LoopbackMidi::message:
        case LoopbackMidi::partialSysex:
            return;
    }
}

MidiOutputPort* LoopbackMidiServer::findOutput (int id)
{
    std::scoped_lock guard (portsLock);
    auto found = outputs.find (id);
    return found != outputs.end() ? found->second.get() : nullptr;
}

template <typename Port>
std::unique_ptr<Port> LoopbackMidiServer::takeOut (std::map<int, std::unique_ptr<Port>>& ports, int id)
{
    std::scoped_lock guard (portsLock);
    auto found = ports.find (id);
    if (found == ports.end())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the port along with its entry.
    auto port = std::move (found->second);
    ports.erase (found);
    return port;
}

MidiInputPort* LoopbackMidiServer::findInput (int id)
{
    std::scoped_lock guard (portsLock);
    auto found = inputs.find (id);
    return found != inputs.end() ? found->second.get() : nullptr;
}

// Ports' threads call this; -1 means the port has already been taken out.
int LoopbackMidiServer::idOf (MidiInputPort& port)
{
    std::scoped_lock guard (portsLock);
    for (auto& [id, p] : inputs)
        if (p.get() == &port)
            return id;
    return -1;
}

void LoopbackMidiServer::midiPortMessage (MidiInputPort& source, const juce::MidiMessage& message)
{
    if (const auto id = idOf (source); id > 0)
        pipe.send (LoopbackMidi::encode (LoopbackMidi::message, id, message.getRawData(), (size_t) message.getRawDataSize()));
}

void LoopbackMidiServer::midiPortPartialSysex (MidiInputPort& source, const juce::uint8*, int numBytesSoFar, double)
{
    if (const auto id = idOf (source); id > 0)
    {
        // Only the count travels, not the bytes: 300 goes as 2c 01 00 00, in a frame of 9 bytes.
        const auto count = juce::ByteOrder::swapIfBigEndian ((juce::uint32) numBytesSoFar);
        pipe.send (LoopbackMidi::encode (LoopbackMidi::partialSysex, id, &count, sizeof (count)));
    }
}

//==============================================================================
namespace LoopbackHandlers
{
    juce::File programFile (TransportMode mode)
    {
        return juce::File (mode == TransportMode::childProcess ? KOLT9_LOOPBACK_CHILD_PROCESS : KOLT9_LOOPBACK_PIPE_SERVER);
    }

    HandlerPrograms programs()
    {
        static const auto load = [] (TransportMode mode)
        {
            juce::MemoryBlock bytes;
            programFile (mode).loadFileAsData (bytes);
            return bytes;
        };
        // Static, so the bytes stay in place for as long as the process uses the pointers returned
        // below.
        static const juce::MemoryBlock pipeServer = load (TransportMode::pipeConnection), child = load (TransportMode::childProcess);
        return { { pipeServer.getData(), pipeServer.getSize() }, { child.getData(), child.getSize() } };
    }
}
