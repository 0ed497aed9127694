#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <deque>
#include <vector>

/** The Linux kernel's path from the MIDI sequencer to one MIDI cable, for the tests: every event
    goes into the port's raw MIDI buffer of 4,096 bytes, which the cable drains at 3,125 bytes a
    second. A short event that does not fit is dropped whole. A SysEx event is copied in 32-byte
    chunks, and the rest of it is dropped at the first chunk that does not fit. The sender is told
    nothing. What leaves the cable is read back into messages, byte by byte, as a device reads
    its MIDI input.

    Times are in microseconds of the test's clock. An event may come with a time a little in the
    past (a sender in another process whose events travel to the test first): it is taken as the
    kernel would have taken it then. No lock: its owner keeps it to one thread at a time. */
class KernelCable
{
public:
    static constexpr int bufferBytes = 4096;
    static constexpr int sysexChunkBytes = 32;
    static constexpr juce::int64 microsecondsPerByte = 320;

    /** A message whose last byte has left the cable. */
    struct Carried
    {
        enum class Form
        {
            whole,
            /** A SysEx that its sender ended early, with a lone F7: the device drops it. */
            endedEarly,
            /** The beginning of a SysEx that a status byte broke off: the device drops it. */
            broken
        };

        juce::MidiMessage message;
        juce::int64 microseconds;
        Form form;
    };

    /** An event that is not a SysEx (a note, a controller): the bytes of one message. */
    void takeShortEvent (const juce::uint8* data, int size, juce::int64 time);
    /** A SysEx event: the whole of a SysEx or one piece of it. */
    void takeSysexEvent (const juce::uint8* data, int size, juce::int64 time);

    /** The messages whose last byte has left by that time, in order. */
    std::vector<Carried> carryUntil (juce::int64 time);

    /** How many bytes it held at that time (not before the last event taken). */
    int bytesHeldAt (juce::int64 time) const;
    bool isEmpty() const { return buffer.empty(); }
    /** When the cable will have carried everything it holds. */
    juce::int64 emptyAt() const { return lastDeparture; }

    int droppedBytes() const { return dropped; }
    int droppedEvents() const { return droppedEventCount; }
    int mostBytesHeld() const { return most; }

private:
    struct Byte
    {
        juce::uint8 value;
        juce::int64 departure;
        bool endsEarly;
    };

    void append (const juce::uint8* data, int size, juce::int64 time, bool endsEarly);
    void read (const Byte& byte, std::vector<Carried>& out);

    std::deque<Byte> buffer;
    /** The departures of the bytes that left lately: an event of the past still finds them. */
    std::deque<juce::int64> departed;
    juce::int64 lastDeparture = 0;
    int dropped = 0, droppedEventCount = 0, most = 0;
    bool sysexOpenAtTheSender = false;

    // The reading side.
    std::vector<juce::uint8> message;
    juce::uint8 runningStatus = 0;
    int expected = 0;
    bool inSysex = false;
};
