// The MIDI system of the handler programs' test builds: see LoopbackMidi.h.
#include "HandlerProcess.h"
#include "EchoMidiBackend.h"
#include "LoopbackMidi.h"
#include "TestClocks.h"
#include <condition_variable>
#include <map>
#include <mutex>

namespace
{
    // Lets a handler program use MIDI ports that live in the test process, reached through a
    // framed pipe. Port calls that need an answer send a request and block until the pipe's reader
    // thread brings the reply, while outgoing MIDI is sent without waiting, stamped with the
    // handler's clock. Incoming MIDI takes the other way: the reader thread looks up the port by
    // its id and calls its listener. One lock guards the reply, another the table of open inputs,
    // and ports refer to the backend, so they must be gone before it is.
    class LoopbackBackend;

    /** The handler's pace: the steady clock, faster by the test's speed. */
    std::shared_ptr<PacingClock> handlerClock()
    {
        // Built once, on the first call, so the speed is read a single time and every later caller
        // shares the same clock.
        static const auto clock = []
        {
            const auto speed = juce::SystemStats::getEnvironmentVariable (LoopbackMidi::pacingSpeedVariable, {});
            return std::make_shared<FasterClock> (speed.isNotEmpty() ? speed.getIntValue() : LoopbackMidi::defaultPacingSpeed);
        }();
        return clock;
    }

    class LoopbackInput final : public MidiInputPort
    {
    public:
        LoopbackInput (LoopbackBackend& b, int id, juce::String n, MidiPortListener& l) : backend (b), portId (id), name (std::move (n)), listener (l) {}
        ~LoopbackInput() override;
        juce::String getName() const override { return name; }
        void start() override;
        void stop() override;

        void deliver (const juce::MidiMessage& m) { if (running) listener.midiPortMessage (*this, m); }
        // Only the byte count is passed on; the data pointer is null, so a listener must not read
        // through it.
        void deliverPartial (int count) { if (running) listener.midiPortPartialSysex (*this, nullptr, count, 0.0); }

        LoopbackBackend& backend;
        const int portId;
        const juce::String name;
        MidiPortListener& listener;
        // Atomic because start() and stop() write it on the caller's thread while the reader
        // thread tests it before each delivery.
        std::atomic<bool> running { false };
    };

    class LoopbackOutput final : public MidiOutputPort
    {
    public:
        LoopbackOutput (LoopbackBackend& b, int id, juce::String n) : backend (b), portId (id), name (std::move (n)) {}
        ~LoopbackOutput() override;
        juce::String getName() const override { return name; }
        void sendMessageNow (const juce::MidiMessage& m) override;
        bool isCable() const override { return (kind() & LoopbackMidi::cableFlag) != 0; }
        bool takesSysexInPieces() const override { return (kind() & LoopbackMidi::takesPiecesFlag) != 0; }
        bool sendSysexPiece (const juce::uint8* data, int size) override;

        /** What the test's port is, asked once. */
        int kind() const;

        LoopbackBackend& backend;
        const int portId;
        const juce::String name;
        // -1 means not asked yet; mutable so that the const queries can fill it in.
        mutable int knownKind = -1;
    };

    /** Each call is one request to the test process, answered in order. */
    class LoopbackBackend final : public MidiBackend, private FramedPipe::Listener
    {
    public:
        explicit LoopbackBackend (const juce::String& path) : pipe (LoopbackMidi::magic, 2000, *this)
        {
            // Connected in the body, when the locks and the table declared after the pipe exist: a
            // frame may reach frameReceived from here on.
            pipe.connect (path);
        }

        // Members are destroyed in reverse order, the pipe last, so it is closed here while the
        // locks and the table that frameReceived uses still stand.
        ~LoopbackBackend() override { pipe.close(); }

        juce::StringArray getInputNames() override { return names (LoopbackMidi::listInputs); }
        juce::StringArray getOutputNames() override { return names (LoopbackMidi::listOutputs); }

        std::unique_ptr<MidiInputPort> openInput (int index, MidiPortListener& listener) override
        {
            const auto inputs = getInputNames();
            const auto id = request (LoopbackMidi::openInput, index);
            if (id < 0)
                return nullptr;
            auto port = std::make_unique<LoopbackInput> (*this, id, inputs[index], listener);
            std::scoped_lock guard (portsLock);
            // The table holds a plain pointer and the caller owns the port, which takes itself out
            // through forget() when it is destroyed.
            inputs_[id] = port.get();
            return port;
        }

        std::unique_ptr<MidiOutputPort> openOutput (int index) override
        {
            const auto outputs = getOutputNames();
            const auto id = request (LoopbackMidi::openOutput, index);
            return id < 0 ? nullptr : std::make_unique<LoopbackOutput> (*this, id, outputs[index]);
        }

        // Returns the value of the reply, or -1 when the send fails or five seconds pass without
        // an answer. It must not be called from a listener's callback: that runs on the reader
        // thread, which would then wait for a reply only it can take in.
        int request (LoopbackMidi::Op op, int value)
        {
            std::unique_lock guard (requestLock);
            replied = false;
            if (! pipe.send (LoopbackMidi::encode (op, value)))
                return -1;
            // The wait releases requestLock, which frameReceived needs to store the reply.
            if (! replyArrived.wait_for (guard, std::chrono::seconds (5), [this] { return replied; }))
                return -1;
            return lastReply.value;
        }

        void send (int portId, const juce::MidiMessage& m)
        {
            pipe.send (LoopbackMidi::encodeTimed (LoopbackMidi::send, portId, handlerClock()->microsecondsNow(), m.getRawData(), (size_t) m.getRawDataSize()));
        }

        bool sendPiece (int portId, const juce::uint8* data, int size)
        {
            return pipe.send (LoopbackMidi::encodeTimed (LoopbackMidi::sendPiece, portId, handlerClock()->microsecondsNow(), data, (size_t) size));
        }

        // Waits for a delivery in progress on the reader thread to end; after that no frame can
        // find the port.
        void forget (LoopbackInput& port)
        {
            std::scoped_lock guard (portsLock);
            inputs_.erase (port.portId);
        }

    private:
        // Like request(), but returns the names in the reply; a failure gives an empty list, the
        // same as having no ports.
        juce::StringArray names (LoopbackMidi::Op op)
        {
            std::unique_lock guard (requestLock);
            replied = false;
            if (! pipe.send (LoopbackMidi::encode (op, 0)) || ! replyArrived.wait_for (guard, std::chrono::seconds (5), [this] { return replied; }))
                return {};
            return lastNames;
        }

        void frameReceived (const juce::MemoryBlock& payload) override
        {
            LoopbackMidi::Decoded d;
            if (! LoopbackMidi::decode (payload, d))
                return;

            if (d.op == LoopbackMidi::reply)
            {
                std::scoped_lock guard (requestLock);
                lastReply = d;
                // Decoded for every reply, since the frame does not say which request it answers;
                // the waiting caller reads the part it needs.
                lastNames = LoopbackMidi::decodeNames (d);
                replied = true;
                replyArrived.notify_all();
                return;
            }

            // The reader thread stands in for the MIDI input thread.
            std::scoped_lock guard (portsLock);
            // For a frame that is no reply, the value is the port id; one for a port no longer in
            // the table is dropped.
            auto found = inputs_.find (d.value);
            if (found == inputs_.end())
                return;
            // A partial sysex carries its count as four little-endian bytes: 00 01 00 00 gives
            // 256.
            if (d.op == LoopbackMidi::message)
                found->second->deliver (juce::MidiMessage (d.data, (int) d.size));
            else if (d.op == LoopbackMidi::partialSysex && d.size == 4)
                found->second->deliverPartial ((int) juce::ByteOrder::littleEndianInt (d.data));
        }

        void connectionBroken (const juce::String&) override {}

        FramedPipe pipe;
        std::mutex requestLock;
        std::condition_variable replyArrived;
        bool replied = false;
        LoopbackMidi::Decoded lastReply {};
        juce::StringArray lastNames;
        // Held while a message is delivered, so a port is never freed meanwhile.
        std::recursive_mutex portsLock;
        std::map<int, LoopbackInput*> inputs_;
    };

    LoopbackInput::~LoopbackInput()
    {
        stop();
        backend.request (LoopbackMidi::closeInput, portId);
        // Last, as the reader thread may still look the port up until it has left the table.
        backend.forget (*this);
    }

    void LoopbackInput::start()
    {
        // Set before the request, since messages may follow the start at once and deliver() drops
        // those that come while it is false.
        running = true;
        backend.request (LoopbackMidi::startInput, portId);
    }

    void LoopbackInput::stop()
    {
        // Frames are handled in order: once the answer is in, no earlier message is still on its way.
        running = false;
        backend.request (LoopbackMidi::stopInput, portId);
    }

    LoopbackOutput::~LoopbackOutput() { backend.request (LoopbackMidi::closeOutput, portId); }
    void LoopbackOutput::sendMessageNow (const juce::MidiMessage& m) { backend.send (portId, m); }
    int LoopbackOutput::kind() const
    {
        // A failed request (-1) becomes 0, so neither flag is set, and that answer is kept too.
        if (knownKind < 0)
            knownKind = juce::jmax (0, backend.request (LoopbackMidi::takesPieces, portId));
        return knownKind;
    }

    bool LoopbackOutput::sendSysexPiece (const juce::uint8* data, int size) { return backend.sendPiece (portId, data, size); }

}

std::unique_ptr<MidiBackend> createHandlerMidiBackend()
{
    const auto path = juce::SystemStats::getEnvironmentVariable (LoopbackMidi::pipeVariable, {});
    if (path == "echo")
        return std::make_unique<EchoMidiBackend>();
    return std::make_unique<LoopbackBackend> (path);
}

std::shared_ptr<PacingClock> createHandlerPacingClock()
{
    // The same clock that stamps outgoing messages, so pacing and stamps share one time scale.
    return handlerClock();
}
