#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <functional>

/** The pipes "Kolt9 Editor Plugin" through which the standalone application finds an open
    plug-in editor. Each process with a plug-in editor open makes one of its own (named with
    its process number), so plug-ins in several processes never share or remove each other's
    pipe. They live in a folder that only the current user can enter, so no other user's
    program can reach a plug-in editor through them. */
namespace SingleInstancePipe
{
    constexpr const char* pipeName = "Kolt9 Editor Plugin";
    constexpr juce::uint32 magic = 0xf2b49e2c;

    /** This process's pipe in the user's private folder (PrivateFolder), or empty when there is
        no such folder. */
    juce::String path();

    /** The pipes of every process in that folder (none without the folder). A pipe that its
        process left behind when it ended is removed. */
    juce::StringArray allPaths();
}

/** The plug-in side of the pipe: one per process, shared by every open plug-in editor through
    a juce::SharedResourcePointer, so the pipe lives until the last of them closes. The probe's
    empty frames are never delivered, so nothing arrives here. */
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
    waits, it tries to reach the pipe of every process with a plug-in editor open and send it one
    empty message. Once that succeeds it calls onFound on the message thread and probes no more. */
class SingleInstanceProbe : private juce::Thread
{
public:
    explicit SingleInstanceProbe (std::function<void()> onFound);
    ~SingleInstanceProbe() override;

    /** Starts one probe unless one is running (message thread). */
    void kick();

    /** One attempt at one pipe, on the calling thread: true when it took the message. */
    static bool probeOnce (const juce::String& pipePath, int timeoutMs);
    /** One attempt at every process's pipe: true when a plug-in editor is open somewhere. */
    static bool findsAPlugInEditor (int timeoutMs);

private:
    void run() override;

    std::function<void()> onFound;
    juce::WaitableEvent kicked;
    std::atomic<bool> found { false };
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
};
