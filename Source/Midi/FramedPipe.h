#pragma once

#include <juce_core/juce_core.h>
#include "HandlerFrames.h"
#include <atomic>
#include <mutex>

/** One end of a connection between an editor and its MIDI port handler: JUCE's named pipe (two
    FIFOs) carrying frames of one magic number.

    JUCE's InterprocessConnection drops its connection when a read times out, loses the bytes a
    timed-out read had taken, and allocates whatever length a header claims. This end instead
    reads without a time-out on a thread of its own (a quiet peer is not a lost one), checks each
    frame whole before handing it on (FrameReader) and breaks the connection on a malformed one.
    A write that is cut off part-way would leave the stream out of step, so it breaks the
    connection too; a write that could not start in time (no peer yet) only fails. */
class FramedPipe : private juce::Thread
{
public:
    /** Called on the pipe's reader thread, or on a sending thread for a cut-off write. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void frameReceived (const juce::MemoryBlock& payload) = 0;
        /** The connection is broken: nothing more is read or sent. Called at most once, and
            never once close() has begun; the owner still calls close() (not from inside a
            listener call of another pipe). */
        virtual void connectionBroken (const juce::String& why) = 0;
    };

    FramedPipe (juce::uint32 magic, int writeTimeoutMs, Listener& listener);
    ~FramedPipe() override;

    /** Creates the pipe at that path; false when it exists already (another end owns it) or
        cannot be made. */
    bool create (const juce::String& path);
    /** Joins a pipe that the other end created; false when there is none. */
    bool connect (const juce::String& path);

    /** Writes one whole frame under the send lock, so frames of several threads never interleave. */
    bool send (const juce::MemoryBlock& payload);
    /** timeoutMs < 0: the pipe's own write time-out. Either way a frame gets a millisecond more for
        each kilobyte it holds. */
    bool send (const void* payload, size_t size, int timeoutMs = -1);

    enum class SendResult { sent, busy, failed };
    /** Writes the frame only when no other write is under way (busy otherwise): for a frame that
        only keeps the connection alive, which a write under way does as well, and which must
        never wait behind one that waits for a peer that stopped reading. */
    SendResult sendUnlessBusy (const void* payload, size_t size, int timeoutMs);

    /** Stops reading and closes the pipe; no listener call follows once it returns. Safe from
        the reader thread itself. */
    void close();

    bool isOpen() const { return open; }
    juce::String getPath() const { return path; }

private:
    void run() override;
    void startReading();
    void breakConnection (const juce::String& why);
    /** Writes a whole frame; called with the send lock held. How many bytes went. */
    int writeFrame (const juce::MemoryBlock& frame, int timeoutMs);
    /** What a write of that many bytes of the frame means for the connection. */
    bool written (int numWritten, const juce::MemoryBlock& frame);

    const juce::uint32 magic;
    const int writeTimeoutMs;
    Listener& listener;

    juce::NamedPipe pipe;
    juce::String path;
    std::mutex sendLock;
    std::mutex closeLock;
    std::atomic<bool> open { false }, closing { false }, broken { false };

    JUCE_DECLARE_NON_COPYABLE (FramedPipe)
};
