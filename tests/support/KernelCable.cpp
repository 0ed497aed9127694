/*
 * Gives each accepted byte a departure time at the cable's pace, and turns the bytes that have
 * left back into messages. The take functions drop what finds no room and append() queues the
 * rest; carryUntil() passes the due bytes through read(), whose state lasts between calls, so a
 * message may span several.
 */
#include "KernelCable.h"
#include <algorithm>

namespace
{
    /** The length of the message that a status byte begins (a SysEx aside). */
    int lengthOf (juce::uint8 status)
    {
        // Masking with 0xe0 joins Cx and Dx, the channel messages with one data byte: 0xc5 and
        // 0xd5 both give 0xc0.
        if (status < 0xf0)
            return (status & 0xe0) == 0xc0 ? 2 : 3;
        switch (status)
        {
            case 0xf1: case 0xf3: return 2;
            case 0xf2: return 3;
            default: return 1;
        }
    }
}

int KernelCable::bytesHeldAt (juce::int64 time) const
{
    // Both lists are in the order of their departures.
    const auto inBuffer = std::upper_bound (buffer.begin(), buffer.end(), time, [] (juce::int64 t, const Byte& b) { return t < b.departure; });
    // Bytes already carried still count if they left after this time; one that leaves exactly then
    // is gone.
    const auto gone = std::upper_bound (departed.begin(), departed.end(), time);
    return (int) ((buffer.end() - inBuffer) + (departed.end() - gone));
}

void KernelCable::takeShortEvent (const juce::uint8* data, int size, juce::int64 time)
{
    if (size <= 0)
        return;
    if (bufferBytes - bytesHeldAt (time) < size)
    {
        dropped += size;
        ++droppedEventCount;
        return;
    }
    append (data, size, time, false);
}

void KernelCable::takeSysexEvent (const juce::uint8* data, int size, juce::int64 time)
{
    if (size <= 0)
        return;

    // What the sender means, whatever becomes of the bytes.
    const auto endsEarly = size == 1 && data[0] == 0xf7 && sysexOpenAtTheSender;
    if (data[size - 1] == 0xf7)
        sysexOpenAtTheSender = false;
    else if (std::find (data, data + size, (juce::uint8) 0xf0) != data + size)
        sysexOpenAtTheSender = true;

    // Room is checked anew for each chunk: with 40 bytes free, a 100-byte event gets 32 in, then 8
    // are too few and 68 are dropped, as one event.
    for (int offset = 0; offset < size; offset += sysexChunkBytes)
    {
        const auto chunk = juce::jmin (sysexChunkBytes, size - offset);
        if (bufferBytes - bytesHeldAt (time) < chunk)
        {
            dropped += size - offset;
            ++droppedEventCount;
            return;
        }
        append (data + offset, chunk, time, endsEarly);
    }
}

void KernelCable::append (const juce::uint8* data, int size, juce::int64 time, bool endsEarly)
{
    for (int i = 0; i < size; ++i)
    {
        // Bytes queue behind the last one: three taken by an idle cable at 1000 leave at 1320,
        // 1640 and 1960.
        lastDeparture = juce::jmax (time, lastDeparture) + microsecondsPerByte;
        buffer.push_back ({ data[i], lastDeparture, endsEarly });
    }
    most = juce::jmax (most, bytesHeldAt (time));
}

std::vector<KernelCable::Carried> KernelCable::carryUntil (juce::int64 time)
{
    std::vector<Carried> out;
    while (! buffer.empty() && buffer.front().departure <= time)
    {
        read (buffer.front(), out);
        departed.push_back (buffer.front().departure);
        buffer.pop_front();
    }
    while ((int) departed.size() > bufferBytes)
        departed.pop_front();
    return out;
}

void KernelCable::read (const Byte& byte, std::vector<Carried>& out)
{
    const auto b = byte.value;
    const auto emit = [&] (Carried::Form form)
    {
        out.push_back ({ juce::MidiMessage (message.data(), (int) message.size()), byte.departure, form });
        message.clear();
    };

    // Real-time bytes may come anywhere, even inside a SysEx.
    if (b >= 0xf8)
    {
        // Bypasses the message being gathered, which goes on afterwards undisturbed.
        out.push_back ({ juce::MidiMessage (&b, 1), byte.departure, Carried::Form::whole });
        return;
    }

    if (inSysex)
    {
        if (b < 0x80)
        {
            message.push_back (b);
            return;
        }
        inSysex = false;
        if (b == 0xf7)
        {
            message.push_back (b);
            emit (byte.endsEarly ? Carried::Form::endedEarly : Carried::Form::whole);
            return;
        }
        // The status byte that broke it off is not used up: it goes on below to begin its own
        // message.
        emit (Carried::Form::broken);
    }

    if (b == 0xf0)
    {
        message = { b };
        inSysex = true;
        runningStatus = 0;
        return;
    }

    if (b >= 0x80)
    {
        message.clear();
        if (b == 0xf7)
            return;   // an end with no SysEx to end
        message.push_back (b);
        expected = lengthOf (b);
        // Only channel messages leave a running status; F1 to F6 cancel it.
        runningStatus = b < 0xf0 ? b : 0;
        if (expected == 1)
            emit (Carried::Form::whole);
        return;
    }

    // A data byte: of the message begun, or of a new one under the running status.
    if (message.empty())
    {
        if (runningStatus == 0)
            return;
        // After 90 3C 64, the bytes 3E 64 alone make a second note, 90 3E 64.
        message.push_back (runningStatus);
        expected = lengthOf (runningStatus);
    }
    message.push_back (b);
    if ((int) message.size() == expected)
        emit (Carried::Form::whole);
}
