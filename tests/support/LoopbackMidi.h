#pragma once

#include "Midi/FramedPipe.h"
#include <juce_audio_basics/juce_audio_basics.h>

/** The test builds of the handler programs open their ports through this loopback instead of
    the system's MIDI: their backend's calls travel over a pipe to the test process, which answers
    them from a backend of its own (a simulated instrument), and that backend's input comes back
    the same way. The pipe is named by an environment variable that the test sets; the value
    "echo" makes one port whose output comes straight back on its input, inside the handler. */
namespace LoopbackMidi
{
    constexpr juce::uint32 magic = 0x424c394b;
    constexpr const char* pipeVariable = "KOLT9_LOOPBACK_MIDI";
    /** How many times faster than a cable's the handlers pace their messages (10 unless set). */
    constexpr const char* pacingSpeedVariable = "KOLT9_LOOPBACK_PACING_SPEED";
    constexpr int defaultPacingSpeed = 10;

    enum Op : juce::uint8
    {
        // handler to test; each but send gets one reply
        listInputs = 'N', listOutputs = 'n', openInput = 'I', openOutput = 'O',
        startInput = 'S', stopInput = 'T', closeInput = 'C', closeOutput = 'D', send = 'M',
        takesPieces = 'Q', sendPiece = 'P',
        // test to handler
        reply = 'r', message = 'm', partialSysex = 'p'
    };

    /** The answer to takesPieces. */
    enum OutputKind : int { takesPiecesFlag = 1, cableFlag = 2 };

    /** A message or a piece for the output, with the handler's time it was handed over. */
    inline juce::MemoryBlock encodeTimed (Op op, int port, juce::int64 microseconds, const void* data, size_t size)
    {
        juce::MemoryOutputStream out;
        out.writeByte ((char) op);
        out.writeInt (port);
        out.writeInt64 (microseconds);
        out.write (data, size);
        return out.getMemoryBlock();
    }

    inline juce::MemoryBlock encode (Op op, int value, const void* data = nullptr, size_t size = 0)
    {
        juce::MemoryOutputStream out;
        out.writeByte ((char) op);
        out.writeInt (value);
        if (size > 0)
            out.write (data, size);
        return out.getMemoryBlock();
    }

    inline juce::MemoryBlock encodeNames (const juce::StringArray& names)
    {
        juce::MemoryOutputStream out;
        out.writeByte ((char) reply);
        out.writeInt (names.size());
        for (auto& n : names)
            out.writeString (n);
        return out.getMemoryBlock();
    }

    struct Decoded
    {
        Op op;
        int value;
        const juce::uint8* data;
        size_t size;
    };

    inline bool decode (const juce::MemoryBlock& payload, Decoded& out)
    {
        if (payload.getSize() < 5)
            return false;
        auto* bytes = static_cast<const juce::uint8*> (payload.getData());
        out = { (Op) bytes[0], (int) juce::ByteOrder::littleEndianInt (bytes + 1), bytes + 5, payload.getSize() - 5 };
        return true;
    }

    /** The time and the bytes of a timed frame; false when it is too short to hold them. */
    inline bool decodeTimed (const Decoded& d, juce::int64& microseconds, const juce::uint8*& data, size_t& size)
    {
        if (d.size < 8)
            return false;
        microseconds = (juce::int64) juce::ByteOrder::littleEndianInt64 (d.data);
        data = d.data + 8;
        size = d.size - 8;
        return true;
    }

    inline juce::StringArray decodeNames (const Decoded& d)
    {
        juce::MemoryInputStream in (d.data, d.size, false);
        juce::StringArray names;
        for (int i = 0; i < d.value && ! in.isExhausted(); ++i)
            names.add (in.readString());
        return names;
    }
}
