#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <optional>

/** Holds the plug-in's message thread still while the processor is built or torn down.

    On Linux the LV2 wrapper runs a message thread of the plug-in's own and creates and deletes
    the processor on the host's thread, without the message-manager lock that the VST wrappers
    take for this. The instance's timers, change messages and posted calls would then run on
    that message thread against a processor half built or half destroyed (seen as a pure
    virtual call when a host unloaded the plug-in). As the processor's first base this is built
    before every member and destroyed after all of them, so the pause covers the whole build and
    the whole teardown. Elsewhere (the VST wrappers, the standalone, a call on the message
    thread) it does nothing. */
class MessageThreadPause
{
protected:
    MessageThreadPause() { pauseMessageThread(); }
    ~MessageThreadPause() = default;

    void pauseMessageThread()
    {
        if (juce::PluginHostType::getPluginLoadedAs() != juce::AudioProcessor::wrapperType_LV2)
            return;
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        if (messageManager != nullptr && ! messageManager->currentThreadHasLockedMessageManager())
            heldLock.emplace();
    }

    void resumeMessageThread() { heldLock.reset(); }

private:
    std::optional<juce::MessageManagerLock> heldLock;
};
