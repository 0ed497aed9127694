#pragma once

#include "Protocol/HostKind.h"
#include "Midi/CableTiming.h"
#include "Midi/MidiBackend.h"
#include "Patience.h"
#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <vector>

struct ProcessorEnvironment;

/** A stand-in for the MIDI system with a Kolt 9 attached.

    It lists devices, records every message the processor sends, and answers each request on
    the instrument's output the way the instrument does, with a well-formed reply delivered on
    its own thread to the instrument's input, as a real MIDI input thread would: the panel sound
    (04), one bank preset (02), the whole bank (01), the global settings (07), the selected NRPN
    (32), the controller mapping (18) and the value of one NRPN (as controllers 99/98/6/38).
    Messages that change the instrument (panel sound, bank slot, mapping, settings, parameter
    changes, sequence) change its state, so a later request reads them back; a bank select and
    program change make that slot its panel sound.

    Anything it does not understand is kept apart in unexpectedMessages(): a test checks that it
    is empty and that exactly the expected messages arrived, so it cannot pass by sending nothing.
    The processor owns the backend that backend() makes; the test keeps this object. */
class SimulatedInstrument
{
public:
    static constexpr const char* defaultPortName = "Zorv Kolt 9";
    static constexpr int numSlots = 256;
    static constexpr int presetDataSize = 732;   // the packed words of one preset, 3 bytes each
    static constexpr int numGlobalWords = 268;

    SimulatedInstrument();
    ~SimulatedInstrument();

    //============================================================================== devices
    /** Devices that the system lists; names may repeat, as real devices' can. */
    void setDevices (juce::StringArray inputs, juce::StringArray outputs);
    /** Devices that stay listed but refuse to open (another program holds them). */
    void setBusyDevices (juce::StringArray names);
    /** Which output the instrument listens on and which input its replies come from
        (both "Zorv Kolt 9" unless set). Messages to other outputs are only recorded. */
    void setInstrumentPorts (const juce::String& inputName, const juce::String& outputName);

    std::unique_ptr<MidiBackend> backend();
    /** What a processor needs to talk to this instrument: its backend and a chosen host. Only
        programs that link the processor have it (tests/support/processor). */
    ProcessorEnvironment processorEnvironment (HostKind host = HostKind::other, bool standalone = false);

    juce::StringArray openInputNames() const;
    juce::StringArray openOutputNames() const;
    /** The positions in the device lists of the open ports (devices may share a name). */
    juce::Array<int> openInputIndices() const;
    juce::Array<int> openOutputIndices() const;

    //============================================================================== traffic
    /** Delivers a message now, on the calling thread, to every running input opened for that
        device name; false when none is open. */
    bool sendFromDevice (const juce::String& inputName, const juce::MidiMessage& message);
    /** Queues a message from the instrument, delivered on the instrument's thread. */
    void sendFromInstrument (const juce::MidiMessage& message);
    /** The user chooses a slot on the instrument's own panel: it plays the slot and sends the
        bank select and the program change, whether or not it answers requests. */
    void selectSlotOnItsPanel (int slot);
    /** Whether it answers requests (it still checks and records everything it receives). */
    void setAnswering (bool shouldAnswer);
    /** How fast its long replies (the bank) come, in bytes a second as a cable carries them;
        0, the default, delivers them at once. */
    void setWireSpeed (int bytesPerSecond);
    /** Waits until every queued reply has been delivered and handled. */
    bool waitUntilIdle (int timeoutMs = Patience::ms);

    /** Its outputs are MIDI cables: every message and every piece of a SysEx goes through the
        kernel's buffer of the device (KernelCable), which drains on this clock. The instrument
        hears only what leaves the cable. A clock that moves by itself (the default, an
        InstantClock, moves when somebody waits for it) lets the cable carry what it holds once
        nothing has come for a moment, and everything that reads the instrument first waits
        until the cable has carried what was in it; a ManualClock leaves that to the time the
        test allows.
        A processor made with processorEnvironment() paces by the same clock. Set it before any
        port opens. */
    void setCableClock (std::shared_ptr<PacingClock> clock);
    std::shared_ptr<PacingClock> getCableClock() const;
    /** What the observers below wait for before the cables settle: the sender's own queue,
        whose messages have not reached a cable yet. Not called on a ManualClock. */
    void waitFirstFor (std::function<void()> sendersQueue);

    /** The pieces of SysEx written to a cable one at a time, each with the time it came. */
    struct SysexPiece
    {
        juce::String output;
        juce::int64 microseconds;
        juce::MemoryBlock bytes;
    };
    std::vector<SysexPiece> sysexPieces() const;
    /** Every event as it came to a cable, short or SysEx, whole or a piece. */
    std::vector<SysexPiece> cableEvents() const;
    /** The count-th piece of a SysEx from now is refused, as a sequencer that cannot take an
        event refuses it; the pieces after it are taken again. */
    void refuseSysexPiece (int count);
    /** How many SysEx messages were ended early and dropped by the devices. */
    int droppedSysexCount() const;

    /** The bytes that the cables dropped because their buffers were full. A test fails when a
        cable dropped anything, unless it called expectCableDrops(). */
    int cableDroppedBytes() const;
    void expectCableDrops() { cableDropsExpected = true; }
    /** The most that any cable held at once. */
    int mostBytesHeldByACable() const;
    /** How long, on the cable's clock, each closing of a device's last open output waited for
        the kernel to drain what the cable still held. */
    std::vector<juce::int64> closeWaits() const;

    /** What left the cables, with the time its last byte left. */
    struct Heard
    {
        juce::String output;
        juce::MidiMessage message;
        juce::int64 microseconds;
    };
    std::vector<Heard> heardMessages() const;

    /** Every message that left the cable of any output, in order. */
    std::vector<juce::MidiMessage> sentMessages() const;
    /** The messages the instrument did not understand (unknown commands, wrong lengths,
        bytes that are no data bytes inside a SysEx). */
    std::vector<juce::MidiMessage> unexpectedMessages() const;
    void clearSentMessages();

    //============================================================================== the instrument's state
    /** A preset dump of 756 bytes with the given packed words (checksum made), for tests. */
    static juce::MemoryBlock makePresetDump (int command, int slot, const std::array<juce::uint16, 244>& packedWords);
    static juce::MemoryBlock makeGlobalsDump (const std::array<juce::uint16, numGlobalWords>& words);

    /** The sound in the instrument's edit buffer, as a 756-byte dump. */
    void setPanelSound (const juce::MemoryBlock& dump);
    juce::MemoryBlock getPanelSound() const;
    /** Slot presets: the 732 data bytes from byte 23 of a preset dump. */
    void setBankSlot (int slot, const juce::MemoryBlock& presetDump);
    juce::MemoryBlock getBankSlotDump (int slot) const;
    void setGlobalWord (int index, int value);
    int getGlobalWord (int index) const;
    /** The value of one NRPN as the instrument last set or received it. */
    void setNrpnValue (int msb, int lsb, int value);
    int getNrpnValue (int msb, int lsb) const;
    void setSelectedNrpn (int msb, int lsb);
    /** Controller -> wire value (parameter ID + 1; 1 unassigned), in controller order. */
    void setMapping (std::map<int, int> controllerToValue);
    std::map<int, int> getMapping() const;
    juce::MemoryBlock getSequenceDump() const;
    /** The instrument's MIDI channel (1..16) for the controllers it sends. */
    void setChannel (int channel);

    /** How many requests the instrument answered. */
    int getNumAnswered() const;

    struct State;

private:
    /** The state's lock, once the cables have carried what they hold (see setCableClock). */
    std::unique_lock<std::mutex> settled() const;

    std::shared_ptr<State> state;
    std::function<void()> sendersQueue;
    bool cableDropsExpected = false;
};

/** An output of the simulated instrument that takes the time an event was handed over, for a
    sender in another process whose events reach the test a little later (through the loopback). */
class TimedMidiOutput
{
public:
    virtual ~TimedMidiOutput() = default;
    virtual void sendMessageAt (const juce::MidiMessage& message, juce::int64 microseconds) = 0;
    virtual void sendSysexPieceAt (const juce::uint8* data, int size, juce::int64 microseconds) = 0;
};

/** The name of the simulated instrument's ports, as the tests' port lists and choices give it. */
inline const juce::String kolt { SimulatedInstrument::defaultPortName };
