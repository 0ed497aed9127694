/*
 * Carries the host's MIDI events from the audio thread to a thread that hands them to the
 * receiver, through a byte ring with one writer and one reader. Each event travels as a header
 * followed by its bytes, and the header holds the routing in force when its block was processed.
 * The queued and handled counts let a caller wait until the reader has caught up.
 */
#include "HostMidiInput.h"

namespace
{
    struct EventHeader
    {
        juce::uint8 flags;
        juce::int32 size;
    };

    constexpr juce::uint8 dispatchFlag = 1, echoFlag = 2;
}

HostMidiInput::HostMidiInput (Receiver r, size_t queueBytes)
    : juce::Thread ("Kolt 9 host MIDI"),
      receiver (std::move (r)),
      fifo ((int) queueBytes),
      storage (queueBytes)
{
}

HostMidiInput::~HostMidiInput()
{
    signalThreadShouldExit();
    // The thread may be asleep on this event for up to 100 ms; the signal lets it see the exit
    // request at once.
    dataArrived.signal();
    stopThread (2000);
}

void HostMidiInput::setRouting (bool shouldDispatch, bool shouldEcho)
{
    // The reader is started before the flags let events in. It stays up when both are turned off,
    // so what is queued by then is still handed on.
    if ((shouldDispatch || shouldEcho) && ! isThreadRunning())
        startThread();

    dispatch = shouldDispatch;
    echo = shouldEcho;
}

bool HostMidiInput::write (const void* header, int headerSize, const void* data, int numBytes) noexcept
{
    // One write per event, so the reader never sees a header without its bytes.
    const int total = headerSize + numBytes;
    int start1, size1, start2, size2;
    fifo.prepareToWrite (total, start1, size1, start2, size2);
    if (size1 + size2 < total)
        return false;

    auto copyIn = [&] (int offset, const juce::uint8* from, int count)
    {
        // An event may wrap round the end of the ring: with size1 = 5, the byte at offset 7 goes
        // to start2 + 2, so even the header can be split.
        for (int i = 0; i < count; ++i, ++offset)
            storage[(size_t) (offset < size1 ? start1 + offset : start2 + offset - size1)] = from[i];
    };
    copyIn (0, static_cast<const juce::uint8*> (header), headerSize);
    copyIn (headerSize, static_cast<const juce::uint8*> (data), numBytes);
    fifo.finishedWrite (total);
    return true;
}

int HostMidiInput::read (void* data, int numBytes) noexcept
{
    int start1, size1, start2, size2;
    fifo.prepareToRead (numBytes, start1, size1, start2, size2);
    auto* bytes = static_cast<juce::uint8*> (data);
    std::memcpy (bytes, storage.data() + start1, (size_t) size1);
    if (size2 > 0)
        std::memcpy (bytes + size1, storage.data() + start2, (size_t) size2);
    fifo.finishedRead (size1 + size2);
    return size1 + size2;
}

void HostMidiInput::processHostMidi (const juce::MidiBuffer& buffer) noexcept
{
    if (buffer.isEmpty())
        return;

    // Read once per block, as the settings stand now.
    const juce::uint8 flags = (juce::uint8) ((dispatch.load() ? dispatchFlag : 0) | (echo.load() ? echoFlag : 0));
    if (flags == 0)
        return;

    bool wroteAny = false;
    for (const auto metadata : buffer)
    {
        const EventHeader header { flags, (juce::int32) metadata.numBytes };
        const int needed = (int) sizeof (header) + metadata.numBytes;

        if (fifo.getFreeSpace() < needed || ! write (&header, (int) sizeof (header), metadata.data, metadata.numBytes))
        {
            // An event that does not fit is dropped whole and not counted as queued, so
            // waitUntilIdle does not wait for it; a smaller one after it may still fit.
            ++dropped;
            continue;
        }

        ++queued;
        wroteAny = true;
    }

    if (wroteAny)
        dataArrived.signal();
}

void HostMidiInput::run()
{
    std::vector<juce::uint8> bytes;

    while (! threadShouldExit())
    {
        if (fifo.getNumReady() < (int) sizeof (EventHeader))
        {
            dataArrived.wait (100);
            continue;
        }

        EventHeader header;
        read (&header, (int) sizeof (header));
        bytes.resize ((size_t) juce::jmax (0, header.size));
        read (bytes.data(), header.size);

        if (header.size > 0)
        {
            juce::MidiMessage message (bytes.data(), header.size);
            receiver (message, (header.flags & dispatchFlag) != 0, (header.flags & echoFlag) != 0);
        }
        // Counted after the receiver has returned, and for an empty event too, so that the count
        // can reach queued.
        if (++handled >= queued.load())
            caughtUp.signal();
    }
}

bool HostMidiInput::waitUntilIdle (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    while (handled.load() < queued.load())
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline)
            return false;
        // caughtUp may still be signalled from an earlier moment, so the loop compares the counts
        // again after waking.
        caughtUp.wait ((int) (deadline - now));
    }
    return true;
}
