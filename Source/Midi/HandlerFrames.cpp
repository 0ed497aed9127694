/*
 * Builds frames for sending and takes them apart on arrival. readNext pulls the header, then the
 * payload, from whatever FrameByteSource it is given, so a pipe and a memory block pass the same
 * checks.
 */
#include "HandlerFrames.h"

namespace HandlerFrames
{
    juce::MemoryBlock encode (juce::uint32 magic, const void* payload, size_t payloadSize)
    {
        jassert (payloadSize <= maxPayloadSize);
        juce::MemoryBlock frame (headerSize + payloadSize);
        auto* bytes = static_cast<juce::uint8*> (frame.getData());
        // Little-endian on any host: a 5-byte payload gives the length bytes 05 00 00 00 and a
        // frame of 13 bytes.
        const juce::uint32 header[2] = { juce::ByteOrder::swapIfBigEndian (magic),
                                         juce::ByteOrder::swapIfBigEndian ((juce::uint32) payloadSize) };
        std::memcpy (bytes, header, headerSize);
        if (payloadSize > 0)
            std::memcpy (bytes + headerSize, payload, payloadSize);
        return frame;
    }
}

bool MemoryFrameSource::readExactly (void* destination, size_t numBytes)
{
    if (numBytes > remaining)
    {
        // A short read uses up the rest, so a truncated frame's tail is not taken for a new
        // header.
        remaining = 0;
        return false;
    }
    std::memcpy (destination, bytes, numBytes);
    bytes += numBytes;
    remaining -= numBytes;
    return true;
}

FrameReader::Result FrameReader::readNext (FrameByteSource& source, juce::MemoryBlock& payload) const
{
    juce::uint8 header[HandlerFrames::headerSize];
    if (! source.readExactly (header, sizeof (header)))
        return Result::ended;

    if (juce::ByteOrder::littleEndianInt (header) != magic)
        return Result::badMagic;

    const auto length = juce::ByteOrder::littleEndianInt (header + 4);
    if (length > HandlerFrames::maxPayloadSize)
        return Result::tooLong;
    if (length == 0)
        return Result::empty;

    payload.setSize (length, false);
    if (! source.readExactly (payload.getData(), length))
    {
        // The caller is not left with a half-filled payload.
        payload.reset();
        return Result::ended;
    }
    return Result::frame;
}
