#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <atomic>
#include <functional>
#include <vector>

/** The host's MIDI as the instrument's input ("DefaultMidiInput" = "DAW") and its echo to the
    instrument ("EchoMIDIFromHost").

    The audio thread only copies each event into a queue that it never waits on; a thread of its
    own takes them out in order and hands them on, so the dispatcher and the output run as they
    would for a MIDI input and the audio thread writes no file and waits for no port. */
class HostMidiInput : private juce::Thread
{
public:
    /** Called on the host-MIDI thread for each event: dispatch it as instrument input, echo it, or both. */
    using Receiver = std::function<void (const juce::MidiMessage&, bool dispatch, bool echo)>;

    explicit HostMidiInput (Receiver receiver, size_t queueBytes = 512 * 1024);
    ~HostMidiInput() override;

    /** Message thread: what the host's MIDI is used for. The thread runs only while it is used. */
    void setRouting (bool dispatchAsInstrumentInput, bool echoToInstrument);

    /** Audio thread: queues the buffer's events when they are used; never blocks, never allocates. */
    void processHostMidi (const juce::MidiBuffer& buffer) noexcept;

    /** Events that found the queue full and were dropped. */
    juce::int64 getNumDroppedEvents() const noexcept { return dropped.load(); }

    /** Waits until every queued event was handed on (tests). */
    bool waitUntilIdle (int timeoutMs = 5000);

private:
    void run() override;
    bool write (const void* header, int headerSize, const void* data, int numBytes) noexcept;
    int read (void* data, int numBytes) noexcept;

    Receiver receiver;
    std::atomic<bool> dispatch { false }, echo { false };

    juce::AbstractFifo fifo;
    std::vector<juce::uint8> storage;
    juce::WaitableEvent dataArrived;
    /** Signalled when the thread has handed on everything queued so far. */
    juce::WaitableEvent caughtUp;
    std::atomic<juce::int64> queued { 0 }, handled { 0 }, dropped { 0 };
};
