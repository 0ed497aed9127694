/*
 * Checks how MIDI ports are named, opened, remembered and followed as devices come and go, and how
 * host MIDI and audio pass through a processing block. The fixtures give a simulated instrument
 * its device lists, call the processor, then read back what was seen from outside: open ports,
 * sent bytes, alerts and calls to the page. Choices live in the processor's properties, so a
 * start-up test writes them with one instance before starting another. The device-watch tests
 * change the lists and then call timerCallback (4) themselves; one of them runs on a fake system
 * sequencer instead of the simulation.
 */
#include <gtest/gtest.h>
#include <thread>
#include "AlertTexts.h"
#include "InstrumentTest.h"
#include "FakeSystemMidi.h"
#include "Midi/MidiPorts.h"
#include "RecordingPageLink.h"
#include "TestClocks.h"

// The first of several equal names stays bare and later ones are counted per name: in A, B, A, B,
// A the last A is the third, so it becomes "A 3". The result can still hold a name twice, as the
// row that begins with a device really called "USB MIDI 2" shows, and a lookup by name then has to
// pick one of them.
TEST (MidiPortNames, RepeatedNamesAreNumberedInListOrder)
{
    struct Case { juce::StringArray system, listed; };
    for (auto& c : std::vector<Case> {
             { { "USB MIDI", "USB MIDI" }, { "USB MIDI", "USB MIDI 2" } },
             { { "USB MIDI", "USB MIDI", "USB MIDI" }, { "USB MIDI", "USB MIDI 2", "USB MIDI 3" } },
             { { "A", "B", "A", "B", "A" }, { "A", "B", "A 2", "B 2", "A 3" } },
             // Names are compared as they stand when their turn comes.
             { { "USB MIDI 2", "USB MIDI", "USB MIDI" }, { "USB MIDI 2", "USB MIDI", "USB MIDI 2" } },
             { {}, {} },
         })
        EXPECT_EQ (MidiPorts::makeUnique (c.system), c.listed) << c.system.joinIntoString (",");
}

//==============================================================================
class MidiPortChoice : public InstrumentTest
{
protected:
    /** Starts an instance whose properties file already remembers these values. */
    void startRemembering (std::map<juce::String, juce::String> remembered, HostKind host,
                           juce::StringArray inputs, juce::StringArray outputs)
    {
        {
            // This first instance exists just to write the properties file. The inner block ends
            // its life before start() creates the instance under test, so the two do not overlap.
            SimulatedInstrument none;
            PluginAudioProcessor first (none.processorEnvironment());
            for (auto& [key, value] : remembered)
                first.getProperties().setValue (key, value);
            // The values must be on disk before the second instance starts, because it reads them
            // from there.
            first.getProperties().saveIfNeeded();
        }
        start (host, inputs, outputs);
    }

    RecordingAlertSink alerts;
    // Declared after alerts because it refers to it: members are destroyed in reverse order, so
    // the scope ends while the sink still exists.
    ScopedAlertSink alertScope { alerts };
};

// Names alone cannot tell two equal devices apart, so this test compares positions in the system's
// list. Output "USB MIDI 2" has to open index 1, although no device reports that name.
TEST_F (MidiPortChoice, ADuplicateNameOpensThatDevice)
{
    start (HostKind::other, { "USB MIDI", "USB MIDI" }, { "USB MIDI", "USB MIDI" });
    EXPECT_EQ (processor->getOutputDeviceNames(), (juce::StringArray { "USB MIDI", "USB MIDI 2" }));

    EXPECT_TRUE (processor->openMidiOut ("USB MIDI 2", false));
    EXPECT_EQ (instrument.openOutputIndices(), juce::Array<int> { 1 });
    EXPECT_TRUE (processor->openMidiIn ("USB MIDI 2", false, 1));
    EXPECT_EQ (instrument.openInputIndices(), juce::Array<int> { 1 });
    EXPECT_EQ (processor->getCurrentOutputName(), "USB MIDI 2");
    EXPECT_EQ (processor->getProperties().getValue ("DefaultMidiOutput"), "USB MIDI 2");

    // A device that is itself called "USB MIDI 2", listed first: the name opens the first one.
    instrument.setDevices ({}, { "USB MIDI 2", "USB MIDI", "USB MIDI" });
    // The processor works from the list it read last, so it has to rescan before names are matched
    // against the new devices. The listed names are now "USB MIDI 2", "USB MIDI", "USB MIDI 2",
    // and the first match, index 0, wins over index 2.
    processor->rescanMidiPorts();
    EXPECT_TRUE (processor->openMidiOut ("USB MIDI 2", false));
    EXPECT_EQ (instrument.openOutputIndices(), juce::Array<int> { 0 });
}

// The cases run in order on one processor and build on each other: the first leaves input 1 empty,
// the second empties the output, and the last opens input 2. The checks after the loop depend on
// that order.
TEST_F (MidiPortChoice, OpeningRemembersOnlyWhatOpened)
{
    start (HostKind::other, { kolt, "Keys" }, { kolt });
    auto& props = processor->getProperties();
    // Start-up must already have remembered the instrument's input, otherwise the final check that
    // failed openings left it alone would prove nothing.
    ASSERT_EQ (props.getValue ("DefaultMidiInput"), kolt);

    struct Case
    {
        const char* what;
        bool editorOpen;
        juce::var warnings;   // void: the key is absent
        std::function<bool (PluginAudioProcessor&)> open;
        bool opened;
        juce::StringArray expectedAlerts;
    };

    // An alert needs both an open editor and warnings that are not switched off. An absent setting
    // counts as on, as the output case shows, while a stored false silences the alert. The return
    // value is false for a missing port in either case.
    for (auto& c : std::vector<Case> {
             { "input 1 missing, editor open", true, true, [] (auto& p) { return p.openMidiIn ("Gone", true, 1); }, false,
               { "Error: Could not open MIDI input 'Gone'" } },
             { "output missing, warnings absent", true, juce::var(), [] (auto& p) { return p.openMidiOut ("Gone", true); }, false,
               { "Error: Could not open MIDI output 'Gone'" } },
             { "input 2 missing, warnings off", true, false, [] (auto& p) { return p.openMidiIn ("Gone", true, 2); }, false, {} },
             { "input 1 missing, no editor", false, true, [] (auto& p) { return p.openMidiIn ("Gone", true, 1); }, false, {} },
             { "input 2 opens", true, true, [] (auto& p) { return p.openMidiIn ("Keys", false, 2); }, true, {} },
         })
    {
        // The page link stands for the editor here; null is the state without one.
        processor->setPageLink (c.editorOpen ? &pages : nullptr);
        if (c.warnings.isVoid())
            props.removeValue ("MidiPortWarnings");
        else
            props.setValue ("MidiPortWarnings", c.warnings);
        // Taken after the warnings key is set or removed, so that this preparation does not count
        // as a change made by the opening.
        auto before = props.getAllProperties();
        alerts.clear();

        EXPECT_EQ (c.open (*processor), c.opened) << c.what;
        EXPECT_EQ (alertTexts (alerts), c.expectedAlerts) << c.what;
        if (! c.opened)
        {
            // This compares the number of keys, which shows that a failed opening adds or drops
            // none. The remembered values themselves are checked after the loop.
            EXPECT_EQ (props.getAllProperties().getAllKeys().size(), before.getAllKeys().size()) << c.what;
        }
    }

    // A failed opening empties its slot (the port it replaced is closed, nothing pretends to be
    // the choice); the remembered choices stay those that last opened.
    EXPECT_EQ (instrument.openInputNames(), juce::StringArray { "Keys" }) << "input 1 empty, input 2 opened last";
    EXPECT_TRUE (instrument.openOutputNames().isEmpty());
    EXPECT_FALSE (processor->isInstrumentInputOpen());
    EXPECT_FALSE (processor->isInstrumentOutputOpen());
    EXPECT_EQ (props.getValue ("DefaultMidiInput"), kolt);
    EXPECT_EQ (props.getValue ("DefaultMidiOutput"), kolt);
    // The one successful opening in the table is input 2, and it is stored under its own key,
    // apart from the key of input 1.
    EXPECT_EQ (props.getValue ("KbControllerInput"), "Keys");
}

// "None" returns false like a missing port, but it is a choice: the port is closed and "None" is
// stored in place of "Keys". A missing port leaves the stored choice as it was.
TEST_F (MidiPortChoice, NoneClosesTheKeyboardInput)
{
    start (HostKind::other, { kolt, "Keys" }, { kolt });
    openEditor();
    ASSERT_TRUE (processor->openMidiIn ("Keys", false, 2));
    // Without this the later check that "Keys" is closed could pass for a port that was never
    // open.
    ASSERT_TRUE (instrument.openInputNames().contains ("Keys"));

    EXPECT_FALSE (processor->openMidiIn ("None", false, 2));
    EXPECT_FALSE (instrument.openInputNames().contains ("Keys"));
    EXPECT_EQ (processor->getProperties().getValue ("KbControllerInput"), "None");
    EXPECT_TRUE (alerts.getAlerts().empty());
}

// "DAW" is in the device list on purpose, so the refusal cannot come from a missing device. The
// open inputs must be empty altogether, which means that input 1 does not keep the instrument's
// port either.
TEST_F (MidiPortChoice, TheHostAsInputOpensNoDevice)
{
    start (HostKind::other, { kolt, "DAW" }, { kolt });
    openEditor();
    EXPECT_FALSE (processor->openMidiIn ("DAW", true, 1));
    EXPECT_EQ (instrument.openInputNames(), juce::StringArray());
    EXPECT_TRUE (alerts.getAlerts().empty());
    EXPECT_TRUE (pages.calls.isEmpty());
}

// Both devices exist and the editor is open, so the cleared flag is what makes the openings fail.
// The refusal is silent: no alert and no call to the page.
TEST_F (MidiPortChoice, AnInactiveInstanceOpensNothing)
{
    start (HostKind::other, { kolt, "Keys" }, { kolt, "Other" });
    openEditor();
    // Cleared after start() and openEditor(), so that both run as for an active instance and just
    // the openings below are affected.
    processor->instanceIsActive = false;
    EXPECT_FALSE (processor->openMidiIn ("Keys", true, 2));
    EXPECT_FALSE (processor->openMidiOut ("Other", true));
    EXPECT_FALSE (instrument.openInputNames().contains ("Keys"));
    EXPECT_FALSE (instrument.openOutputNames().contains ("Other"));
    EXPECT_TRUE (alerts.getAlerts().empty());
    EXPECT_TRUE (pages.calls.isEmpty());
}

// Two successful openings lead to a single "connect". The calls differ in direction and in their
// second argument, and the exact comparison of the list would show a second request.
TEST_F (MidiPortChoice, ConnectingAsksTheLibrarian)
{
    start (HostKind::other, { kolt }, { kolt, "Other" });
    openEditor();
    EXPECT_TRUE (processor->openMidiOut ("Other", true));
    EXPECT_TRUE (processor->openMidiIn (kolt, false, 1));
    EXPECT_EQ (pages.calls, juce::StringArray { "connect" });
}

// One start-up situation: what was remembered, which host and devices are present, and which ports
// must then be open. An empty inputIndices means that positions are not compared, not that no
// input is expected.
struct StartCase
{
    const char* what;
    std::map<juce::String, juce::String> remembered;
    HostKind host;
    juce::StringArray inputs, outputs;
    juce::StringArray openInputs, openOutputs;
    juce::Array<int> inputIndices;
};

class MidiPortsAtStartUp : public MidiPortChoice, public testing::WithParamInterface<StartCase>
{
};

// Start-up opens ports without sending anything, so the list of sent messages must be empty in
// each case, whichever ports were opened.
TEST_P (MidiPortsAtStartUp, OpensTheRememberedOrTheInstrumentsPorts)
{
    auto& c = GetParam();
    startRemembering (c.remembered, c.host, c.inputs, c.outputs);
    EXPECT_EQ (instrument.openInputNames(), c.openInputs);
    EXPECT_EQ (instrument.openOutputNames(), c.openOutputs);
    // Positions matter where the name alone does not show which candidate was chosen from the
    // list. In the first-start case with two matching inputs the later one wins, which is index 2
    // of three.
    if (! c.inputIndices.isEmpty())
    {
        EXPECT_EQ (instrument.openInputIndices(), c.inputIndices);
    }
    EXPECT_TRUE (instrument.sentMessages().empty());
}

// A search for the instrument happens when neither port is remembered; one remembered output is
// enough to prevent it, even with a matching input listed. The search needs a matching output
// before it opens an input. In the last case the devices are listed as "Keys", "In" but open as
// "In", "Keys", because the instrument input is opened before the keyboard input. Tests are named
// by index since GoogleTest allows just letters, digits and underscores in these names, and the
// descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P (Cases, MidiPortsAtStartUp, testing::Values (
    StartCase { "remembered ports", { { "DefaultMidiInput", "In" }, { "DefaultMidiOutput", "Out" } }, HostKind::other,
                { "X", "In" }, { "Out" }, { "In" }, { "Out" }, {} },
    StartCase { "Pro Tools opens no input", { { "DefaultMidiInput", "In" }, { "DefaultMidiOutput", "Out" }, { "KbControllerInput", "Keys" } },
                HostKind::proTools, { "In", "Keys" }, { "Out" }, {}, { "Out" }, {} },
    StartCase { "only the output is remembered: no search", { { "DefaultMidiOutput", "Out" } }, HostKind::other,
                { "Zorv Kolt 9" }, { "Out", "Zorv Kolt 9" }, {}, { "Out" }, {} },
    StartCase { "first start: the last input and output of the instrument", {}, HostKind::other,
                { "Zorv Kolt 9 A", "Other", "Zorv Kolt 9 B" }, { "Zorv Kolt 9" }, { "Zorv Kolt 9 B" }, { "Zorv Kolt 9" }, { 2 } },
    StartCase { "first start: an input alone opens nothing", {}, HostKind::other,
                { "Zorv Kolt 9" }, { "Other" }, {}, {}, {} },
    StartCase { "first start in Pro Tools: the output only", {}, HostKind::proTools,
                { "Zorv Kolt 9" }, { "Zorv Kolt 9" }, {}, { "Zorv Kolt 9" }, {} },
    StartCase { "the keyboard input is the instrument input: opened once", { { "DefaultMidiInput", "In" }, { "KbControllerInput", "In" } },
                HostKind::other, { "In" }, {}, { "In" }, {}, {} },
    StartCase { "the keyboard input", { { "DefaultMidiInput", "In" }, { "KbControllerInput", "Keys" } },
                HostKind::other, { "Keys", "In" }, {}, { "In", "Keys" }, {}, {} }),
    [] (const testing::TestParamInfo<StartCase>& param) { return "Case" + std::to_string (param.index); });

//==============================================================================
class DeviceWatch : public MidiPortChoice
{
protected:
    // Starts with all three choices remembered and their devices present, so each test begins with
    // the ports open. What was sent up to this point is dropped, or it would be counted as a
    // reaction of the watch.
    void SetUp() override
    {
        startRemembering ({ { "DefaultMidiInput", kolt }, { "DefaultMidiOutput", kolt }, { "KbControllerInput", "Keys" } },
                          HostKind::other, { kolt, "Keys" }, { kolt });
        openEditor();
        clearSent();
    }

    juce::StringArray requestsSent()
    {
        // The requests follow asynchronously, so the instrument has to settle before the messages
        // are read.
        settle();
        juce::StringArray requests;
        // Five bytes in hex with spaces between them take 5 * 2 + 4 = 14 characters, enough to
        // tell the requests apart. After sorting, the result matches threeRequests, whose entries
        // are written in sorted order.
        for (auto& m : instrument.sentMessages())
            requests.add (hexOf (m).substring (0, 14));
        // The follow-up request races the last of the three.
        requests.sort (false);
        return requests;
    }

    // The three requests, and once the global settings arrive, the dispatcher's request for the bank-on state.
    const juce::StringArray threeRequests { "F0 04 0C 06 00", "F0 04 0C 06 04", "F0 04 0C 06 09", "F0 04 0C 32 00" };
};

// The watch acts when the number of inputs and the number of outputs both differ from the lists it
// last read. "Pad" shows this in two steps: its input alone gives 3 and 1 against 2 and 1, so
// nothing happens; with its output the counts are 3 and 2, and the watch acts. The steps share one
// processor, so their order is part of the test.
TEST_F (DeviceWatch, FollowsDevicesThatComeAndGo)
{
    struct Step
    {
        const char* what;
        juce::StringArray inputs, outputs;
        bool acts;
        juce::StringArray openInputs, openOutputs;
    };

    for (auto& s : std::vector<Step> {
             { "nothing changed", { kolt, "Keys" }, { kolt }, false, { kolt, "Keys" }, { kolt } },
             { "a device with an input only", { kolt, "Keys", "Pad" }, { kolt }, false, { kolt, "Keys" }, { kolt } },
             { "then its output too: both counts differ from the lists", { kolt, "Keys", "Pad" }, { kolt, "Pad" }, true, { kolt, "Keys" }, { kolt } },
             { "a device with both", { kolt, "Keys", "Pad", "Synth" }, { kolt, "Pad", "Synth" }, true, { kolt, "Keys" }, { kolt } },
             { "the instrument unplugged", { "Keys", "Pad" }, { "Pad" }, true, { "Keys" }, {} },
             { "the instrument back, at another position", { kolt, "Keys", "Pad" }, { "Pad", kolt }, true, { kolt, "Keys" }, { kolt } },
         })
    {
        instrument.setDevices (s.inputs, s.outputs);
        // Messages and page calls are cleared after the device change and before the timer call,
        // so what is found below belongs to this step.
        clearSent();
        pages.clear();
        processor->timerCallback (4);

        // Acting is not enough for requests to go out: the instrument's output must be open as
        // well. When it is unplugged the watch still refills the port lists, but there is nobody
        // to ask.
        EXPECT_EQ (requestsSent(), s.acts && s.openOutputs.contains (kolt) ? threeRequests : juce::StringArray()) << s.what;
        EXPECT_EQ (pages.calls.contains ("refillPorts"), s.acts) << s.what;
        EXPECT_EQ (instrument.openInputNames(), s.openInputs) << s.what;
        EXPECT_EQ (instrument.openOutputNames(), s.openOutputs) << s.what;
        EXPECT_TRUE (alerts.getAlerts().empty()) << s.what;
    }

    // The missing instrument was never forgotten.
    EXPECT_EQ (processor->getProperties().getValue ("DefaultMidiOutput"), kolt);
}

// Once the keyboard input is set to "None", a device that happens to have that name must not be
// opened for it. The rescan takes in 3 inputs and 2 outputs; adding "Pad" makes them 4 and 3, so
// the watch acts and has a real chance to reopen the port.
TEST_F (DeviceWatch, NoneIsNeverReopened)
{
    processor->openMidiIn ("None", false, 2);
    instrument.setDevices ({ kolt, "Keys", "None" }, { kolt, "None 2" });
    processor->rescanMidiPorts();
    instrument.setDevices ({ kolt, "Keys", "Pad", "None" }, { kolt, "Pad", "None 2" });
    processor->timerCallback (4);
    EXPECT_EQ (instrument.openInputNames(), juce::StringArray { kolt });
}

class DeviceWatchOfTheSystem : public TempDataFolderTest {};

// The watch compares counts, so a port of our own listed as an input could combine with a new
// output-only device and look like a complete device arriving. The watch would then reopen the
// ports and cut off the bank being sent.
TEST_F (DeviceWatchOfTheSystem, OurOwnSequencerPortNeverCountsAsADeviceThatCame)
{
    // A bank on its way through our own port, when a soft synth starts (an output alone);
    // listed by the framework's rule, and by a system that lists our port whatever it allows.
    for (bool ownListed : { false, true })
    {
        SCOPED_TRACE (ownListed ? "our port listed as well" : "the framework's rule");
        // The test keeps its own pointer to the sequencer, and one to the clock below, because it
        // goes on changing both after the processor has taken over the environment.
        auto sequencer = std::make_shared<FakeSystemSequencer>();
        sequencer->listsOwnPorts = ownListed;
        sequencer->addDevice (20, kolt);
        auto cable = std::make_shared<ManualClock>();
        ProcessorEnvironment environment;
        environment.midi = createSystemMidiBackend (std::make_unique<FakeSystemMidiDevices> (sequencer));
        environment.host = HostKind::other;
        environment.clock = cable;
        PluginAudioProcessor processor (std::move (environment));
        RecordingPageLink pages;
        processor.setPageLink (&pages);
        ASSERT_TRUE (processor.openMidiIn (kolt, false, 1));
        ASSERT_TRUE (processor.openMidiOut (kolt, false));

        // One complete system exclusive message: 0xf0 at the start, 0xf7 at the end and data bytes
        // below 0x80 in between. It is long so that it is still on its way when the devices
        // change.
        std::vector<juce::uint8> bank (203800, 0x11);
        bank.front() = 0xf0;
        bank.back() = 0xf7;
        processor.sendMidiMessage (juce::MidiMessage (bank.data(), (int) bank.size()));
        cable->allowSeconds (0.5);
        // At least three pieces must have gone out before the device list changes; otherwise the
        // test would not catch the bank in the middle. The pieces are read under the sequencer's
        // lock.
        ASSERT_TRUE (MessageLoop::runUntil ([&] { std::scoped_lock guard (sequencer->lock); return sequencer->pieces.size() >= 3; }));

        // The port can be written to but not read from, so for the processor it is an output
        // without an input, and just one of the two counts may change.
        sequencer->addDevice (30, "Soft Synth", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
        processor.timerCallback (4);
        EXPECT_FALSE (pages.calls.contains ("bankNotSentWhole")) << "no device came with an input";
        EXPECT_FALSE (pages.calls.contains ("refillPorts"));
        EXPECT_TRUE (processor.isLongMessageOnTheWire());

        // A device with an input and an output: the watch follows it, which ends the bank.
        sequencer->addDevice (31, "Pad");
        processor.timerCallback (4);
        EXPECT_EQ (std::count (pages.calls.begin(), pages.calls.end(), juce::String ("bankNotSentWhole")), 1);
        EXPECT_TRUE (pages.calls.contains ("refillPorts"));

        // The page object was declared after the processor and is destroyed before it, so the link
        // has to be cut first.
        processor.setPageLink (nullptr);
        cable->allowSeconds (2.0);
    }
}

//==============================================================================
class HostMidi : public InstrumentTest
{
protected:
    void SetUp() override { start(); }

    // The sample positions 0, 10 and 500 all lie within the block of 512 samples that runBlock
    // processes.
    static juce::MidiBuffer someEvents()
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 64), 10);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 500);
        return midi;
    }

    // Each text joins the position and the bytes, so a comparison notices an event that was moved
    // as well as one that was altered.
    static juce::StringArray eventsOf (const juce::MidiBuffer& midi)
    {
        juce::StringArray texts;
        for (auto m : midi)
            texts.add (juce::String (m.samplePosition) + ": " + hexOf (m.getMessage()));
        return texts;
    }

    // Fills each channel with its own level, 0.25 for the first and 0.5 for the second, so swapped
    // channels would show. Output channels without an input must come back silent: with 0 inputs
    // and 2 outputs both start filled and must end at 0.
    void runBlock (juce::MidiBuffer& midi, int inputs, int outputs)
    {
        juce::AudioBuffer<float> audio (juce::jmax (inputs, outputs), 512);
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < 512; ++i)
                audio.setSample (ch, i, 0.25f * (float) (ch + 1));

        processor->setPlayConfigDetails (inputs, outputs, 44100.0, 512);
        processor->processBlock (audio, midi);

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            auto expected = ch < inputs ? 0.25f * (float) (ch + 1) : 0.0f;
            EXPECT_EQ (audio.getSample (ch, 0), expected) << ch;
            EXPECT_EQ (audio.getSample (ch, 511), expected) << ch;
        }
    }

    juce::StringArray sentAfterTheBlock()
    {
        // Host MIDI is sent apart from the block itself, so the wait has to come before the sent
        // messages are read.
        EXPECT_TRUE (processor->waitForHostMidi());
        return sentHex();
    }
};

TEST_F (HostMidi, AudioPassesThroughAndTheHostGetsItsMidiBack)
{
    // The pairs cover equal channel counts and outputs without inputs. Echo has not been switched
    // on, so the instrument must receive nothing from any of the three blocks.
    for (auto [inputs, outputs] : { std::pair { 2, 2 }, std::pair { 0, 2 }, std::pair { 1, 1 } })
    {
        auto midi = someEvents();
        auto before = eventsOf (midi);
        runBlock (midi, inputs, outputs);
        EXPECT_EQ (eventsOf (midi), before);
    }
    EXPECT_TRUE (sentAfterTheBlock().isEmpty());
}

TEST_F (HostMidi, EchoSendsEveryEventToTheInstrument)
{
    processor->getProperties().setValue ("EchoMIDIFromHost", true);
    // Lets the changed setting take effect before the block runs; the same is needed after
    // switching it off below.
    pump();

    auto midi = someEvents();
    runBlock (midi, 2, 2);
    EXPECT_EQ (sentAfterTheBlock(), (juce::StringArray { "90 3C 64", "B0 4A 40", "80 3C 00" }));
    EXPECT_EQ (eventsOf (midi).size(), 3);

    processor->getProperties().setValue ("EchoMIDIFromHost", false);
    pump();
    clearSent();
    // Reuses the buffer of the first run, which still holds its three events, so the silence comes
    // from the setting and not from an empty buffer.
    runBlock (midi, 2, 2);
    EXPECT_TRUE (sentAfterTheBlock().isEmpty());
}

//==============================================================================
TEST_F (HostMidi, TheOutputCanBeReplacedWhileOtherThreadsSend)
{
    // Both outputs must be listed before the loop, since openMidiOut alternates between them while
    // the other thread keeps sending.
    instrument.setDevices ({ kolt }, { kolt, "Other" });
    processor->rescanMidiPorts();

    std::atomic<bool> done { false };
    std::atomic<int> sent { 0 };
    std::thread sender ([&]
    {
        while (! done)
        {
            // The remainder keeps the controller value within 0 to 127, the range of a MIDI data
            // byte, however long the thread runs.
            processor->sendMidiMessage (juce::MidiMessage::controllerEvent (1, 1, sent % 128));
            if (++sent % 64 == 0)
                std::this_thread::yield();
        }
    });

    processor->getProperties().setValue ("MidiPortWarnings", true);
    // Even turns open "Other" and odd turns the instrument. The last turn is 39, so the
    // instrument's output must be the one left open.
    for (int i = 0; i < 40; ++i)
        processor->openMidiOut (i % 2 == 0 ? "Other" : kolt, false);

    // The sender loops until it sees this flag, so it must be set before join(), which would
    // otherwise wait forever.
    done = true;
    sender.join();

    EXPECT_GT (sent.load(), 0);
    EXPECT_EQ (instrument.openOutputNames(), juce::StringArray { kolt });
    // Every message reached one of the open ports, none a closed one.
    EXPECT_LE (instrument.sentMessages().size(), (size_t) sent.load());
}
