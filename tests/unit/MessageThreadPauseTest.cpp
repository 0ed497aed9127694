#include <gtest/gtest.h>
#include "Host/MessageThreadPause.h"
#include "MessageLoop.h"
#include <atomic>
#include <thread>

// The pause that the LV2 build needs: an instance built and torn down on a host's thread holds
// the message thread still from its first base to its last member.

namespace
{
    bool holdsMessageThread()
    {
        return juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager();
    }

    /** Built like the processor: the pause first, members after it. */
    struct PausedInstance : private MessageThreadPause
    {
        struct Member
        {
            Member (bool& heldAtBuild, bool& heldAtTeardown) : atTeardown (heldAtTeardown) { heldAtBuild = holdsMessageThread(); }
            ~Member() { atTeardown = holdsMessageThread(); }
            bool& atTeardown;
        };

        PausedInstance (bool& heldAtBuild, bool& heldAtTeardown, bool& heldAfterBuild) : member (heldAtBuild, heldAtTeardown)
        {
            resumeMessageThread();
            heldAfterBuild = holdsMessageThread();
        }

        ~PausedInstance() { pauseMessageThread(); }

        Member member;
    };

    struct Observed
    {
        bool atBuild = false, afterBuild = true, atTeardown = false;
    };

    /** Builds and deletes an instance on a thread of its own while the message loop runs here. */
    Observed buildAndDeleteOnAnotherThread()
    {
        Observed seen;
        std::atomic<bool> done { false };
        std::thread host ([&]
        {
            auto instance = std::make_unique<PausedInstance> (seen.atBuild, seen.atTeardown, seen.afterBuild);
            instance.reset();
            done = true;
        });
        MessageLoop::runUntil ([&] { return done.load(); }, 10000);
        host.join();
        return seen;
    }

    struct LoadedAs
    {
        explicit LoadedAs (juce::AudioProcessor::WrapperType type) { juce::PluginHostType::jucePlugInClientCurrentWrapperType = type; }
        ~LoadedAs() { juce::PluginHostType::jucePlugInClientCurrentWrapperType = before; }
        juce::AudioProcessor::WrapperType before = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    };
}

TEST (MessageThreadPause, AnLv2InstanceOnAHostThreadHoldsTheMessageThreadWhileItIsBuiltAndTornDown)
{
    LoadedAs lv2 (juce::AudioProcessor::wrapperType_LV2);
    const auto seen = buildAndDeleteOnAnotherThread();
    EXPECT_TRUE (seen.atBuild) << "while its members are built";
    EXPECT_FALSE (seen.afterBuild) << "the message thread goes on once the instance is whole";
    EXPECT_TRUE (seen.atTeardown) << "until its last member is gone";
}

TEST (MessageThreadPause, OtherBuildsAndTheMessageThreadItselfHoldNothing)
{
    {
        LoadedAs vst3 (juce::AudioProcessor::wrapperType_VST3);
        const auto seen = buildAndDeleteOnAnotherThread();
        EXPECT_FALSE (seen.atBuild);
        EXPECT_FALSE (seen.atTeardown);
    }

    // On the message thread the lock is its own already: nothing waits for anything.
    LoadedAs lv2 (juce::AudioProcessor::wrapperType_LV2);
    bool atBuild = false, atTeardown = false, afterBuild = false;
    {
        PausedInstance instance (atBuild, atTeardown, afterBuild);
    }
    EXPECT_TRUE (atBuild && afterBuild && atTeardown);
}
