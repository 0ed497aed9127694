#include "PluginHostFixture.h"
#include "OtherProcesses.h"
#include <csignal>

// Two copies of the plug-in in one host, each in a handler mode, whose handlers stop reading
// (stopped by a signal) while the host's MIDI is echoed to them: the host never waits for them.
// A copy ends a child handler it has found lost, and each copy goes within its close's time
// (about a second; BM_InstanceClose times it), well before any of the handler's time-outs, its
// handler with it. (The host turns controllers into parameter changes, and a SysEx
// the host hands over does not reach the plug-in here: the host's notes are what is echoed.)

namespace
{
    struct StoppedCase
    {
        const char* mode;          // "pluginMIDIPort"
        bool waitForTheLoss;       // the copies unloaded once they found their handlers lost
    };

    using Clock = std::chrono::steady_clock;

    int millisecondsSince (Clock::time_point start)
    {
        return (int) std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
    }
}

class HostStoppedHandler : public PluginHostTest, public testing::WithParamInterface<StoppedCase>
{
protected:
    void TearDown() override
    {
        signalHandlers (SIGCONT);
        PluginHostTest::TearDown();
    }

    bool childMode() const { return juce::String (GetParam().mode) == "childProcess"; }

    juce::File program() const
    {
        return dataFolder().getChildFile (childMode() ? "Kolt 9 MidiPortHandlerChildProcess(x64)" : "Kolt 9 MidiPortHandler(x64)");
    }

    void signalHandlers (int number) const
    {
        for (auto pid : processesOf (program()))
            ::kill (pid, number);
    }

    /** Loads a copy and, once that many handlers run (0: none to wait for, none stopped), stops
        them at once: the copy's own is still trying the remembered ports, so the output counts
        as being opened and the echo goes to it. */
    std::unique_ptr<juce::AudioPluginInstance> loadAndStopTheHandlers (const juce::PluginDescription& description, int handlers)
    {
        juce::String error;
        auto plugin = formats.createPluginInstance (description, 44100.0, 256, error);
        if (plugin != nullptr)
        {
            if (handlers > 0)
            {
                EXPECT_TRUE (OtherProcesses::stopProgram (program(), handlers)) << "the handlers stopped, every thread of them";
            }
            plugin->enableAllBuses();
            plugin->prepareToPlay (44100.0, 256);
        }
        return plugin;
    }

    static void play (juce::AudioPluginInstance& plugin, const juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> audio (juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 256);
        audio.clear();
        juce::MidiBuffer events (midi);
        plugin.processBlock (audio, events);
    }

    static int timeToUnload (std::unique_ptr<juce::AudioPluginInstance>& plugin)
    {
        const auto start = Clock::now();
        plugin.reset();
        return millisecondsSince (start);
    }

    juce::File dataFolder() const { return home.getChildFile (".config/Zorv Music Inc./Kolt 9"); }

    /** The handlers that still run, each with whether it is the one stopped, to say what a wait
        for their end found. */
    std::string handlersLeft() const
    {
        std::string left = "handlers left:";
        for (auto pid : processesOf (program()))
        {
            const auto running = OtherProcesses::threadThatRuns (pid);
            left += " " + std::to_string (pid) + (running.empty() ? " (stopped)" : " (a thread runs: " + running + ")");
        }
        return left;
    }
};

INSTANTIATE_TEST_SUITE_P (Modes, HostStoppedHandler,
                          // Short messages that find no room fail toward a pipe server
                          // without breaking anything: only a child is found lost.
                          testing::Values (StoppedCase { "pipeConnection", false },
                                           StoppedCase { "childProcess", false }, StoppedCase { "childProcess", true }),
                          [] (const auto& c)
                          {
                              return std::string (c.param.mode) + (c.param.waitForTheLoss ? "_AfterTheLoss" : "_BeforeTheLoss");
                          });

TEST_P (HostStoppedHandler, TwoCopiesGoAtOnceWhateverTheirHandlersAreDoing)
{
    const auto runtime = usePrivateRuntimeFolder();
    // Described before the mode is chosen: the format's scan makes an instance of its own.
    const auto description = describe (Build::vst3);
    ASSERT_TRUE (dataFolder().createDirectory());
    {
        juce::PropertiesFile properties (dataFolder().getChildFile ("Kolt 9 Editor.prefs"), {});
        properties.setValue ("pluginMIDIPort", GetParam().mode);
        properties.setValue ("EchoMIDIFromHost", true);
        properties.setValue ("MidiPortWarnings", false);   // no window in the host
        properties.setValue ("DefaultMidiInput", "Gone In");
        properties.setValue ("DefaultMidiOutput", "Gone Out");
        ASSERT_TRUE (properties.saveIfNeeded());
    }

    // One child runs at a time for a user: the second copy's ends at its start, and the
    // first's, stopped already, is the only one.
    const auto handlers = childMode() ? 1 : 2;
    auto first = loadAndStopTheHandlers (description, 1);
    auto second = loadAndStopTheHandlers (description, childMode() ? 0 : 2);
    ASSERT_TRUE (first != nullptr && second != nullptr);
    const auto stoppedAt = Clock::now();
    ASSERT_TRUE (waitFor ([&] { return processesOf (program()).size() == handlers; }))
        << processesOf (program()).size() << " handlers run, not " << handlers;

    // Twelve thousand notes, echoed by both copies.
    for (auto* plugin : { first.get(), second.get() })
        for (int block = 0; block < 12; ++block)
        {
            juce::MidiBuffer midi;
            for (int i = 0; i < 1000; ++i)
                midi.addEvent (juce::MidiMessage::noteOn (1, i % 128, (juce::uint8) 100), i % 256);
            play (*plugin, midi);
        }

    if (GetParam().waitForTheLoss)
    {
        // Within the ping's nine seconds the child is lost, and its copy ends it.
        EXPECT_TRUE (waitFor ([this] { return processesOf (program()).isEmpty(); })) << handlersLeft();
        EXPECT_LT (millisecondsSince (stoppedAt), 10000);
    }
    else
    {
        waitFor ([] { return false; }, 300);
    }

    // A child's write has 8 s.
    EXPECT_LT (timeToUnload (first), 4000);
    EXPECT_LT (timeToUnload (second), 4000);
    EXPECT_TRUE (processesOf (program()).isEmpty()) << "no handler is left";
    EXPECT_EQ (runtime.getChildFile ("kolt9-editor").getNumberOfChildFiles (juce::File::findFiles, "p*_in"), 0) << "nor a pipe";
}
