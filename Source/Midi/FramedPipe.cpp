#include "FramedPipe.h"

namespace
{
    class PipeSource : public FrameByteSource
    {
    public:
        explicit PipeSource (juce::NamedPipe& p) : pipe (p) {}

        bool readExactly (void* destination, size_t numBytes) override
        {
            // Without a time-out: JUCE's pipe drops what it has read when a time-out strikes mid-read.
            auto* out = static_cast<char*> (destination);
            while (numBytes > 0)
            {
                const auto chunk = (int) juce::jmin (numBytes, (size_t) 65536);
                if (pipe.read (out, chunk, -1) != chunk)
                    return false;
                out += chunk;
                numBytes -= (size_t) chunk;
            }
            return true;
        }

    private:
        juce::NamedPipe& pipe;
    };
}

FramedPipe::FramedPipe (juce::uint32 m, int timeoutMs, Listener& l)
    : juce::Thread ("Kolt9 handler pipe"), magic (m), writeTimeoutMs (timeoutMs), listener (l)
{
}

FramedPipe::~FramedPipe()
{
    close();
}

bool FramedPipe::create (const juce::String& pipePath)
{
    close();
    if (! pipe.createNewPipe (pipePath, true))
        return false;
    path = pipePath;
    startReading();
    return true;
}

bool FramedPipe::connect (const juce::String& pipePath)
{
    close();
    if (! pipe.openExisting (pipePath))
        return false;
    path = pipePath;
    startReading();
    return true;
}

void FramedPipe::startReading()
{
    closing = false;
    broken = false;
    open = true;
    startThread();
}

bool FramedPipe::send (const juce::MemoryBlock& payload)
{
    return send (payload.getData(), payload.getSize());
}

bool FramedPipe::send (const void* payload, size_t size, int timeoutMs)
{
    if (! open || size > HandlerFrames::maxPayloadSize)
        return false;

    const auto frame = HandlerFrames::encode (magic, payload, size);
    int numWritten;
    {
        std::scoped_lock guard (sendLock);
        numWritten = writeFrame (frame, timeoutMs);
    }
    return written (numWritten, frame);
}

FramedPipe::SendResult FramedPipe::sendUnlessBusy (const void* payload, size_t size, int timeoutMs)
{
    if (! open || size > HandlerFrames::maxPayloadSize)
        return SendResult::failed;

    const auto frame = HandlerFrames::encode (magic, payload, size);
    int numWritten;
    {
        std::unique_lock guard (sendLock, std::try_to_lock);
        if (! guard.owns_lock())
            return SendResult::busy;
        numWritten = writeFrame (frame, timeoutMs);
    }
    return written (numWritten, frame) ? SendResult::sent : SendResult::failed;
}

int FramedPipe::writeFrame (const juce::MemoryBlock& frame, int timeoutMs)
{
    // A frame larger than the pipe holds (a bank) goes only as fast as the other end reads
    // it: it gets a millisecond more for each kilobyte, so a busy reader is not a lost one.
    const auto total = (int) frame.getSize();
    const auto timeout = (timeoutMs < 0 ? writeTimeoutMs : timeoutMs) + total / 1024;
    return pipe.write (frame.getData(), total, timeout);
}

bool FramedPipe::written (int numWritten, const juce::MemoryBlock& frame)
{
    if (numWritten == (int) frame.getSize())
        return true;

    // JUCE's pipe reports a write cut off by an error as -1 too; only a write that never started
    // leaves the stream in step, and that is only told apart by a time-out with nothing written.
    if (numWritten > 0)
        breakConnection ("a frame was cut off part-way");
    return false;
}

void FramedPipe::run()
{
    PipeSource source (pipe);
    const FrameReader reader (magic);

    while (! threadShouldExit())
    {
        juce::MemoryBlock payload;
        const auto result = reader.readNext (source, payload);

        if (threadShouldExit() || closing || broken)
            return;

        switch (result)
        {
            case FrameReader::Result::frame:    listener.frameReceived (payload); break;
            case FrameReader::Result::empty:    break;
            case FrameReader::Result::ended:    breakConnection ("the pipe closed"); return;
            case FrameReader::Result::badMagic: breakConnection ("a frame with a wrong magic number arrived"); return;
            case FrameReader::Result::tooLong:  breakConnection ("a frame longer than any message arrived"); return;
        }
    }
}

void FramedPipe::breakConnection (const juce::String& why)
{
    if (closing || broken.exchange (true))
        return;

    open = false;
    listener.connectionBroken (why);
}

void FramedPipe::close()
{
    std::scoped_lock guard (closeLock);
    closing = true;
    open = false;

    signalThreadShouldExit();
    // Wakes a blocked read; the pipe itself goes once the reader has let go of it.
    pipe.close();
    if (juce::Thread::getCurrentThreadId() != getThreadId())
        stopThread (-1);
}
