#include "PluginHostFixture.h"
#include "MessageLoop.h"
#include "OtherProcesses.h"
#include <csignal>

namespace
{
    constexpr const char* refusalTitle = "Zorv Kolt 9 : Plugin version is already running !";

    void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        return MessageLoop::runUntil (condition, timeoutMs, 20);
    }

    /** Starts the standalone editor and tells whether it gives way: it shows its refusal, or it
        keeps its window past its first probes without one. Ends it either way. A refusal that is
        expected is waited for longer, since a loaded machine may take a while to show it. */
    bool standaloneGivesWay (bool expected)
    {
        const auto standalone = OtherProcesses::spawn ({ KOLT9_STANDALONE_APP });
        EXPECT_NE (standalone, 0);
        EXPECT_TRUE (pumpUntil ([&] { return OtherProcesses::showsWindow (standalone, "Kolt 9 Editor"); }, 30000));
        const auto refused = pumpUntil ([&] { return OtherProcesses::showsWindow (standalone, refusalTitle); },
                                        expected ? 20000 : 4000);
        if (refused)
            kill (standalone, SIGKILL);
        else
            kill (standalone, SIGINT);
        EXPECT_EQ (OtherProcesses::exitCodeOf (standalone, 20000), refused ? -1 : 0);
        return refused;
    }
}

/** Tests whose other programs show windows on the display. */
class HostOnTheDisplay : public PluginHostTest
{
};

// The VST3 build and the instrument build in one host are two copies of the plug-in, each with
// its own pipe: closing one copy's editor leaves the other's pipe standing.
TEST_F (HostOnTheDisplay, TheStandaloneGivesWayWhileAnyCopysEditorIsOpen)
{
    usePrivateRuntimeFolder();
    auto effect = load (Build::vst3);
    auto instrument = load (Build::vst3Instrument);
    ASSERT_TRUE (effect != nullptr && instrument != nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> effectEditor (effect->createEditorIfNeeded());
    std::unique_ptr<juce::AudioProcessorEditor> instrumentEditor (instrument->createEditorIfNeeded());
    ASSERT_TRUE (effectEditor != nullptr && instrumentEditor != nullptr);

    EXPECT_TRUE (standaloneGivesWay (true)) << "both editors open";
    effectEditor.reset();
    EXPECT_TRUE (standaloneGivesWay (true)) << "the instrument's editor open";
    instrumentEditor.reset();
    EXPECT_FALSE (standaloneGivesWay (false)) << "no editor open";
}
