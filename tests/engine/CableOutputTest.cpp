/*
 * Sends long SysEx and short messages through the real queue, route and port classes, and checks
 * what leaves, in which order and at what time. A message goes from OutgoingQueue through
 * RouteOutput and MidiPorts to the open CableOutputPort, which passes pieces to a FakeSequencer
 * and short messages to a callback. Both write to the same Wire, so their relative order can be
 * checked. The clock given to DirectOutput both paces the output and stamps the departures, and
 * each test picks the clock that suits it. The last two tests do without the queue and check the
 * sequencer event, the device address and the port lists.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include "Midi/CableOutput.h"
#include "Midi/MidiPorts.h"
#include "Midi/OutgoingQueue.h"
#include "Midi/RouteOutput.h"
#include "FakeSystemMidi.h"
#include "Patience.h"
#include "TestClocks.h"

// A long SysEx to a MIDI cable leaves in pieces no faster than the cable carries them, through a
// sequencer port of our own beside the framework's output; it can be stopped between two pieces.

namespace
{
    /** What left one device, pieces and short messages alike, in order. */
    struct Departure
    {
        // Read from the clock that also paces the output, so the pace can be checked without real
        // time going by.
        juce::int64 microseconds;
        // True for what came through the sequencer, false for what came through the short message
        // callback.
        bool piece;
        juce::MemoryBlock bytes;
    };

    // The record of one device. The sending side appends while the test reads, so the list is only
    // touched under the lock.
    struct Wire
    {
        void add (Departure d)
        {
            std::scoped_lock guard (lock);
            departures.push_back (std::move (d));
            changed.notify_all();
        }

        // Returns a copy, so a test can walk through it while more departures are being added.
        std::vector<Departure> all() const
        {
            std::scoped_lock guard (lock);
            return departures;
        }

        // Returns false when the time runs out first. The condition runs with the lock held, so it
        // must look only at the list it is given: calling all() from it would lock the same mutex
        // twice.
        bool waitFor (const std::function<bool (const std::vector<Departure>&)>& condition, int timeoutMs = Patience::ms)
        {
            std::unique_lock guard (lock);
            return changed.wait_for (guard, std::chrono::milliseconds (timeoutMs), [&] { return condition (departures); });
        }

        mutable std::mutex lock;
        std::condition_variable changed;
        std::vector<Departure> departures;
        // Called after the piece is recorded and with the lock released, so it may read the wire
        // or send more. The lock does not guard the hook itself, so set it before the first send.
        std::function<void (int piecesSoFar)> onPiece;
    };

    /** The sequencer beneath a cable output: checks each event as the system would take it and
        writes down its bytes. */
    class FakeSequencer final : public SequencerLayer
    {
    public:
        FakeSequencer (Wire& w, std::shared_ptr<PacingClock> c) : wire (w), clock (std::move (c)) {}

        bool connect (int, int) override { return true; }
        // An arbitrary port number; outputDirect expects to find it as the source of each event.
        int sourcePort() const override { return 3; }

        bool outputDirect (snd_seq_event_t& event) override
        {
            EXPECT_EQ (event.type, SND_SEQ_EVENT_SYSEX);
            EXPECT_EQ (event.flags & SND_SEQ_EVENT_LENGTH_MASK, SND_SEQ_EVENT_LENGTH_VARIABLE);
            EXPECT_EQ (event.queue, SND_SEQ_QUEUE_DIRECT);
            EXPECT_EQ (event.dest.client, SND_SEQ_ADDRESS_SUBSCRIBERS);
            EXPECT_EQ (event.source.port, 3);
            // The event only points at its bytes, so they are copied here, before the caller can
            // reuse its buffer.
            wire.add ({ clock->microsecondsNow(), true, juce::MemoryBlock (event.data.ext.ptr, event.data.ext.len) });
            // The count includes the piece just recorded: the hook gets 1 for the first. It
            // belongs to this sequencer object, so reopening the output starts it again.
            if (wire.onPiece != nullptr)
                wire.onPiece (++pieces);
            return true;
        }

    private:
        Wire& wire;
        std::shared_ptr<PacingClock> clock;
        int pieces = 0;
    };

    /** Two devices on cables, "Cable" and "Other". */
    class CableBackend final : public MidiBackend
    {
    public:
        explicit CableBackend (std::shared_ptr<PacingClock> c) : clock (std::move (c)) {}

        juce::StringArray getInputNames() override { return {}; }
        juce::StringArray getOutputNames() override { return { "Cable", "Other" }; }
        std::unique_ptr<MidiInputPort> openInput (int, MidiPortListener&) override { return nullptr; }

        // The index selects both the name and the wire: 0 is "Cable", 1 is "Other". The port keeps
        // references to the wire and to this backend, so the backend has to outlive each port it
        // opened.
        std::unique_ptr<MidiOutputPort> openOutput (int index) override
        {
            auto& wire = wires[(size_t) index];
            return std::make_unique<CableOutputPort> (getOutputNames()[index],
                                                      [this, &wire] (const juce::MidiMessage& m)
                                                      { wire.add ({ clock->microsecondsNow(), false, { m.getRawData(), (size_t) m.getRawDataSize() } }); },
                                                      std::make_unique<FakeSequencer> (wire, clock));
        }

        std::shared_ptr<PacingClock> clock;
        // A fixed array, so the references held by open ports stay valid.
        std::array<Wire, 2> wires;
    };

    struct NoInputs : MidiPortListener
    {
        void midiPortMessage (MidiInputPort&, const juce::MidiMessage&) override {}
        void midiPortPartialSysex (MidiInputPort&, const juce::uint8*, int, double) override {}
    };

    /** The instrument's output as an instance in direct access has it: ports, and the queue in front. */
    struct DirectOutput
    {
        // The same clock goes to the backend and to the queue, so the recorded times and the
        // pacing agree.
        explicit DirectOutput (std::shared_ptr<PacingClock> clock) : backend (clock), queue (output, clock)
        {
            ports.rescan();
            EXPECT_TRUE (ports.openOutput ("Cable"));
        }

        Wire& cable() { return backend.wires[0]; }
        Wire& other() { return backend.wires[1]; }

        // The order of these members matters. They are destroyed from the last to the first, so
        // the queue goes while the output, ports and backend it sends through still exist.
        CableBackend backend;
        NoInputs noInputs;
        MidiPorts ports { backend, noInputs };
        RouteOutput output { [this]() -> PortRoute& { return ports; } };
        OutgoingQueue queue;
    };

    // A SysEx of 203800 bytes. The values between its ends are i % 127, so 0 to 126: none has the
    // top bit set, and only the first and last byte are status bytes.
    juce::MidiMessage bank()
    {
        std::vector<juce::uint8> bytes (203800);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = (juce::uint8) (i % 127);
        bytes.front() = 0xf0;
        bytes.back() = 0xf7;
        return juce::MidiMessage (bytes.data(), (int) bytes.size());
    }

    juce::MemoryBlock bytesOf (const juce::MidiMessage& m) { return { m.getRawData(), (size_t) m.getRawDataSize() }; }

    int piecesIn (const std::vector<Departure>& departures)
    {
        return (int) std::count_if (departures.begin(), departures.end(), [] (auto& d) { return d.piece; });
    }

    // The 0xf7 that ends a SysEx cut short, sent as a piece of its own. MemoryBlock hands out
    // char, which may be signed, so the constant is cast as well; compared as an int, it would not
    // match.
    bool isLoneEnd (const Departure& d) { return d.piece && d.bytes.getSize() == 1 && d.bytes[0] == (char) 0xf7; }
}

// At MIDI's 3125 bytes a second this bank takes about 65 seconds on a real cable, so the test
// reads the pace from the recorded times instead of waiting for it.
TEST (CableOutput, ABankLeavesInPiecesAtTheCablesPaceAndWhatIsSentMeanwhileFollowsIt)
{
    DirectOutput direct (std::make_shared<InstantClock>());
    const auto sent = bank();
    const auto control = juce::MidiMessage::controllerEvent (1, 7, 99);
    // Queues the controller from inside the output of the hundredth piece, when the bank is
    // certain to be under way. It has to be set before the bank is sent.
    direct.cable().onPiece = [&] (int pieces) { if (pieces == 100) direct.queue.send (control); };

    direct.queue.send (sent);
    // The controller is the only short message, so once it is last in the list the bank should be
    // complete. Had it overtaken the bank, the checks below would find a piece after it or a
    // joined block that is too short.
    ASSERT_TRUE (direct.cable().waitFor ([] (auto& d) { return ! d.empty() && ! d.back().piece; }));
    const auto departures = direct.cable().all();

    juce::MemoryBlock joined;
    for (size_t i = 0; i + 1 < departures.size(); ++i)
    {
        ASSERT_TRUE (departures[i].piece) << "nothing overtakes a piece of the bank (at " << i << ")";
        EXPECT_LE (departures[i].bytes.getSize(), (size_t) Cable::pieceBytes);
        joined.append (departures[i].bytes.getData(), departures[i].bytes.getSize());
    }
    EXPECT_EQ ((juce::uint8) departures.front().bytes[0], 0xf0);
    // The last entry is the controller, so the bank's final piece is the one before it.
    EXPECT_EQ ((juce::uint8) departures[departures.size() - 2].bytes[departures[departures.size() - 2].bytes.getSize() - 1], 0xf7);
    EXPECT_TRUE (joined == bytesOf (sent)) << "joined, the pieces are the bank byte for byte";
    EXPECT_TRUE (departures.back().bytes == bytesOf (control));

    // What is handed over and not yet carried stays within a few hundred bytes.
    juce::int64 carriedAt = 0;
    // Plays the cable's part: a departure starts when it is handed over or when the one before it
    // has been carried, whichever is later. If a byte took 320 microseconds, 100 bytes at time 0
    // would end at 32000 and 100 more at 20000 would end at 64000, leaving 44000 microseconds
    // still to carry. That remainder must stay within the limit.
    for (size_t i = 0; i < departures.size(); ++i)
    {
        const auto t = departures[i].microseconds;
        carriedAt = juce::jmax (carriedAt, t) + Cable::timeOnTheWire ((juce::int64) departures[i].bytes.getSize());
        ASSERT_LE (carriedAt - t, Cable::timeOnTheWire (Cable::mostBytesOnTheWay)) << "at piece " << i;
    }
    const auto seconds = (double) (departures.back().microseconds - departures.front().microseconds) / 1.0e6;
    // The tolerance leaves room for the bytes handed over ahead of the cable, which shorten the
    // time between first and last departure.
    EXPECT_NEAR (seconds, 203800.0 / Cable::bytesPerSecond, 0.1);
}

// Runs on the steady clock, so after three pieces nearly the whole bank is still to come when the
// output is closed or changed.
TEST (CableOutput, ClosingOrChangingTheOutputStopsABankBetweenTwoPiecesAndEndsItsSysex)
{
    for (bool chooseAnother : { false, true })
    {
        SCOPED_TRACE (chooseAnother ? "another port chosen" : "the output closed");
        DirectOutput direct (PacingClock::steady());
        direct.queue.send (bank());
        ASSERT_TRUE (direct.cable().waitFor ([] (auto& d) { return piecesIn (d) >= 3; }));

        const auto start = std::chrono::steady_clock::now();
        if (chooseAnother)
            ASSERT_TRUE (direct.ports.openOutput ("Other"));
        else
            direct.ports.closeOutput();
        // Both calls must return promptly and not wait for the rest of the bank.
        EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::milliseconds (100));

        // The lone 0xf7 counts as a piece too, so equal counts also show that it had left before
        // the call returned. The pause gives a sender that was still running time to betray
        // itself.
        const auto piecesAtTheCut = piecesIn (direct.cable().all());
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        const auto departures = direct.cable().all();
        EXPECT_EQ (piecesIn (departures), piecesAtTheCut) << "nothing more of the bank left";
        EXPECT_TRUE (isLoneEnd (departures.back())) << "the cut SysEx ends, so the instrument drops it";
        // Exactly one, so the cut is not ended a second time when the queue moves on.
        EXPECT_EQ (std::count_if (departures.begin(), departures.end(), isLoneEnd), 1);
        EXPECT_TRUE (direct.other().all().empty()) << "no piece of it reaches the other port";

        // The queue goes on with what comes next.
        direct.queue.send (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
        // After a plain close no port is open to receive the note, so its arrival is checked only
        // for the other port.
        if (chooseAnother)
        {
            EXPECT_TRUE (direct.other().waitFor ([] (auto& d) { return d.size() == 1 && ! d[0].piece; }));
        }
    }
}

// The notes-off waits behind the bank when finish() is called. It must still go out, after the
// 0xf7 that ends the cut SysEx.
TEST (CableOutput, AQueueThatFinishesCutsItsBankAtOnceAndStillSendsTheShortMessages)
{
    DirectOutput direct (PacingClock::steady());
    direct.queue.send (bank());
    ASSERT_TRUE (direct.cable().waitFor ([] (auto& d) { return piecesIn (d) >= 2; }));
    direct.queue.send (juce::MidiMessage::allNotesOff (1));

    const auto start = std::chrono::steady_clock::now();
    direct.queue.finish();
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::milliseconds (100));

    // Read without waiting: whatever finish() lets out must have left by the time it returns.
    const auto departures = direct.cable().all();
    ASSERT_GE (departures.size(), 2u);
    EXPECT_TRUE (isLoneEnd (departures[departures.size() - 2]));
    EXPECT_TRUE (departures.back().bytes == bytesOf (juce::MidiMessage::allNotesOff (1)));
}

// A host that unloads the editor behind a flood of notes waits for them only so long: the rest is
// dropped, and each dropped message says so.
TEST (CableOutput, AQueueThatFinishesBehindMoreThanItsTimeCarriesDropsTheRestInItsTime)
{
    auto clock = std::make_shared<ManualClock>();   // the cable's time stands still
    DirectOutput direct (clock);
    // The test keeps a share of each delivery, so their states can be read after the queue has
    // dropped the messages.
    std::vector<std::shared_ptr<OutgoingQueue::Delivery>> deliveries;
    for (int i = 0; i < 400; ++i)
    {
        deliveries.push_back (std::make_shared<OutgoingQueue::Delivery>());
        direct.queue.send (juce::MidiMessage::noteOff (1, i % 128), deliveries.back());
    }

    // Measured on the steady clock, because the manual one does not move. finish() must therefore
    // not depend on the cable's clock for its own limit, or it would not return.
    const auto start = std::chrono::steady_clock::now();
    direct.queue.finish (200);
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::milliseconds (1000));

    const auto sent = (int) direct.cable().all().size();
    EXPECT_GT (sent, 0);
    EXPECT_LT (sent, 400) << "the cable stood still, so most could not go";
    // Each message either reached the wire or reports notSent: if 100 had left, exactly 300 would
    // have to be dropped.
    const auto dropped = std::count_if (deliveries.begin(), deliveries.end(),
                                        [] (auto& d) { return d->getState() == OutgoingQueue::Delivery::State::notSent; });
    EXPECT_EQ (dropped, 400 - sent);
    // Covers the sent messages too, so nobody waiting on a delivery is left hanging.
    EXPECT_TRUE (std::all_of (deliveries.begin(), deliveries.end(), [] (auto& d) { return d->isDone(); }));
}

TEST (CableOutput, TheEventOfOnePieceAndTheDeviceAddress)
{
    const juce::uint8 piece[] = { 0xf0, 0x04, 0x0c, 0x01 };
    const auto event = SequencerEvents::sysexPiece (5, piece, 4);
    EXPECT_EQ (event.type, SND_SEQ_EVENT_SYSEX);
    EXPECT_EQ (event.flags & SND_SEQ_EVENT_LENGTH_MASK, SND_SEQ_EVENT_LENGTH_VARIABLE);
    EXPECT_EQ (event.data.ext.len, 4u);
    // The same pointer, not a copy: the bytes must stay alive until the event has been output.
    EXPECT_EQ (event.data.ext.ptr, (const void*) piece);
    EXPECT_EQ (event.queue, SND_SEQ_QUEUE_DIRECT);
    EXPECT_EQ (event.dest.client, SND_SEQ_ADDRESS_SUBSCRIBERS);
    EXPECT_EQ (event.source.port, 5);

    // Identifiers read as client, dash, port. For a refused one the client and port are not
    // checked, so a caller must not rely on them.
    struct Case { const char* identifier; bool valid; int client, port; };
    for (auto c : { Case { "24-0", true, 24, 0 }, Case { "128-3", true, 128, 3 }, Case { "24", false, 0, 0 },
                    Case { "-1-2", false, 0, 0 }, Case { "a-b", false, 0, 0 }, Case { "24-", false, 0, 0 } })
    {
        int client = 0, port = 0;
        EXPECT_EQ (SequencerEvents::addressOf (c.identifier, client, port), c.valid) << c.identifier;
        if (c.valid)
        {
            EXPECT_EQ (client, c.client) << c.identifier;
            EXPECT_EQ (port, c.port) << c.identifier;
        }
    }
}

TEST (CableOutput, OurSequencerPortTakesNoSubscribersAndNoPortListShowsIt)
{
    // By the framework's listing rule, and by a system that lists our port whatever it allows.
    for (bool ownListed : { false, true })
    {
        SCOPED_TRACE (ownListed ? "our port listed as well" : "the framework's rule");
        auto sequencer = std::make_shared<FakeSystemSequencer>();
        // When set, the fake lists our port regardless of its capabilities, so the backend itself
        // has to leave it out.
        sequencer->listsOwnPorts = ownListed;
        sequencer->addDevice (20, "Kolt 9");
        auto backend = createSystemMidiBackend (std::make_unique<FakeSystemMidiDevices> (sequencer));
        ASSERT_EQ (backend->getOutputNames(), juce::StringArray { "Kolt 9" });

        auto output = backend->openOutput (0);
        ASSERT_NE (output, nullptr);
        EXPECT_TRUE (output->isCable());
        EXPECT_TRUE (output->takesSysexInPieces());
        const auto own = sequencer->ownPorts();
        ASSERT_EQ (own.size(), 1u);
        // Compared as a whole and not as a mask: SND_SEQ_PORT_CAP_SUBS_READ must be absent, since
        // that flag is what lets other clients subscribe.
        EXPECT_EQ (own[0].capabilities, (unsigned int) SND_SEQ_PORT_CAP_READ) << "read by our own connection only";
        ASSERT_EQ (sequencer->connections.size(), 1u);
        EXPECT_EQ (sequencer->connections[0].ownClient, own[0].client);
        EXPECT_EQ (sequencer->connections[0].client, 20) << "our client makes the connection itself";
        EXPECT_TRUE (OwnSequencerClients::contains (own[0].client));

        // Asked again while our own port exists, which is when it could show up in the lists.
        EXPECT_EQ (backend->getInputNames(), juce::StringArray { "Kolt 9" });
        EXPECT_EQ (backend->getOutputNames(), juce::StringArray { "Kolt 9" });

        const auto client = own[0].client;
        output.reset();
        // Closing the output must also take its client number off the register, or a stale number
        // would go on counting as ours.
        EXPECT_FALSE (OwnSequencerClients::contains (client));
        EXPECT_TRUE (sequencer->ownPorts().empty());
    }
}
