#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <functional>

/** The pipes "Kolt9 Editor Plugin" through which the standalone application finds an open
    plug-in editor. Each copy of the plug-in in a process makes one of its own, under a name no
    other pipe has, so copies never share or remove each other's pipe. Beside each pipe lies a
    lock file whose record lock its maker holds while the pipe stands: the lock ends with that
    process, whatever became of the pipe's ends, and no child of it inherits it. They live in a
    folder that only the current user can enter, so no other user's program can reach a
    plug-in editor through them. */
namespace SingleInstancePipe
{
    constexpr const char* pipeName = "Kolt9 Editor Plugin";
    constexpr juce::uint32 magic = 0xf2b49e2c;

    /** The pipe of every open plug-in editor in the user's private folder (none without the
        folder). What editors that have ended left behind is removed on the way. */
    juce::StringArray allPaths();
}

/** The plug-in side of the pipe: one per copy of the plug-in in a process, shared by that copy's
    open editors through a juce::SharedResourcePointer, so the pipe lives until the last of them
    closes. The probe's empty frames are never delivered, so nothing arrives here. */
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

    juce::String path;
    int lock = -1;
    bool open = false;
};

/** The standalone application's probe: on each kick, on a thread of its own so the window never
    waits, it tries to reach the pipe of every open plug-in editor and send it one empty
    message. Once that succeeds it calls onFound on the message thread and probes no more. */
class SingleInstanceProbe : private juce::Thread
{
public:
    explicit SingleInstanceProbe (std::function<void()> onFound);
    ~SingleInstanceProbe() override;

    /** Starts one probe unless one is running (message thread). */
    void kick();

    /** One attempt at one pipe, on the calling thread: true when it took the message. */
    static bool probeOnce (const juce::String& pipePath, int timeoutMs);
    /** One attempt at every editor's pipe, until one takes the message or shouldStop says so:
        true when a plug-in editor is open somewhere. */
    static bool findsAPlugInEditor (int timeoutMs, const std::function<bool()>& shouldStop = {});

private:
    void run() override;

    std::function<void()> onFound;
    juce::WaitableEvent kicked;
    std::atomic<bool> found { false };
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
};
