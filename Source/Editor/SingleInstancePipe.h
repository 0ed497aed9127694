#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <functional>

/** The pipe "Kolt9 Editor Plugin" through which the standalone application finds an open
    plug-in editor. It lives in a folder that only the current user can enter, so no other
    user's program can reach a plug-in editor through it. */
namespace SingleInstancePipe
{
    constexpr const char* pipeName = "Kolt9 Editor Plugin";
    constexpr juce::uint32 magic = 0xf2b49e2c;

    /** The user's own folder for the pipe, made with mode 0700 when missing; empty when no
        such folder can be had (it belongs to someone else, or others may enter it). */
    juce::File privateFolder();

    /** That folder made with mode 0700 when missing; empty when it is not a directory of the
        current user's that no one else may enter (an existing folder is never opened up). */
    juce::File privateFolderAt (const juce::String& folderPath);

    /** The pipe's full path, or empty when there is no private folder. */
    juce::String path();
}

/** The plug-in side of the pipe: one per process, shared by every open plug-in editor through
    a juce::SharedResourcePointer, so the pipe lives until the last of them closes. (Each editor
    making its own would let the first one to close delete the pipe under the others.) The
    probe's empty frames are never delivered, so nothing arrives here. */
class PluginEditorPipe : private juce::InterprocessConnection
{
public:
    PluginEditorPipe();
    ~PluginEditorPipe() override;

    bool isOpen() const { return open; }

private:
    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived (const juce::MemoryBlock&) override {}

    bool open = false;
};

/** The standalone application's probe: on each kick, on a thread of its own so the window never
    waits, it tries to reach a plug-in editor's pipe and send it one empty message. Once that
    succeeds it calls onFound on the message thread and probes no more. */
class SingleInstanceProbe : private juce::Thread
{
public:
    SingleInstanceProbe (juce::String pipePath, std::function<void()> onFound);
    ~SingleInstanceProbe() override;

    /** Starts one probe unless one is running (message thread). */
    void kick();

    /** One attempt, on the calling thread: true when a plug-in editor's pipe took the message. */
    static bool probeOnce (const juce::String& pipePath, int timeoutMs);

private:
    void run() override;

    const juce::String pipePath;
    std::function<void()> onFound;
    juce::WaitableEvent kicked;
    std::atomic<bool> found { false };
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
};
