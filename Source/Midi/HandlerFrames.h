#pragma once

#include <juce_core/juce_core.h>

/** The frames that carry every message between an editor and its MIDI port handler: a 32-bit
    magic number, a 32-bit payload length (both little-endian), then the payload. */
namespace HandlerFrames
{
    constexpr juce::uint32 pipeServerMagic = 0xf2b49e2c;
    constexpr juce::uint32 childProcessMagic = 0x712baf04;
    constexpr size_t headerSize = 8;

    /** The largest payload either side accepts: a whole bank dump (203800 bytes) fits with
        room to spare, even as base-64 text inside a tree. Anything longer is a broken peer. */
    constexpr juce::uint32 maxPayloadSize = 1u << 20;

    /** Header and payload in one block, so that one write sends the whole frame. */
    juce::MemoryBlock encode (juce::uint32 magic, const void* payload, size_t payloadSize);
    inline juce::MemoryBlock encode (juce::uint32 magic, const juce::MemoryBlock& payload)
    {
        return encode (magic, payload.getData(), payload.getSize());
    }
}

/** Where a frame reader takes its bytes from. */
class FrameByteSource
{
public:
    virtual ~FrameByteSource() = default;
    /** Exactly that many bytes, or false when the source ended or was closed first. */
    virtual bool readExactly (void* destination, size_t numBytes) = 0;
};

/** Bytes already in memory (tests and the fuzzer). */
class MemoryFrameSource : public FrameByteSource
{
public:
    MemoryFrameSource (const void* data, size_t size) : bytes (static_cast<const juce::uint8*> (data)), remaining (size) {}
    bool readExactly (void* destination, size_t numBytes) override;

private:
    const juce::uint8* bytes;
    size_t remaining;
};

/** Takes one frame at a time from a source and checks it as a whole before anything of it is
    used: the header must carry the connection's magic and a length within maxPayloadSize, and
    the payload must arrive complete. There is no way to find the next frame after a bad header,
    so the caller drops the connection on anything but a frame or an empty frame. */
class FrameReader
{
public:
    enum class Result
    {
        frame,      // payload holds one complete message
        empty,      // a frame of length 0: nothing to deliver, the next frame follows
        ended,      // the source ended or was closed (mid-frame included)
        badMagic,   // a header of another connection, or a stream out of step
        tooLong     // a length beyond maxPayloadSize: refused before any allocation
    };

    explicit FrameReader (juce::uint32 frameMagic) : magic (frameMagic) {}

    Result readNext (FrameByteSource& source, juce::MemoryBlock& payload) const;

    static bool isBroken (Result r) { return r == Result::badMagic || r == Result::tooLong; }

private:
    const juce::uint32 magic;
};
