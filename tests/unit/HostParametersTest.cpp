/*
 * Checks how a parameter change travels between the host, the panel and the instrument, and that
 * it does not come round in a circle. A host change has to reach the parameter table, the preset's
 * words and the instrument's input, while a knob turned on the instrument has to reach the first
 * two and the host but not be sent back. The fixtures build on one another, adding first gestures
 * and then an Ableton Live host. Expected values are read straight from the table, the preset
 * under its lock, and the messages recorded by the simulated instrument. The gesture and echo
 * tests depend on real time, so they pump the message loop between moves and compare the times at
 * which events were recorded.
 */
#include <gtest/gtest.h>
#include "HostRecorder.h"
#include "InstrumentTest.h"
#include "Host/AutomationTimers.h"

namespace
{
    // Sets address 3/115 (03 73) to 63 * 128 + 127 = 8191 (3F 7F). Half of 16383 is 8191.5, and
    // the fraction is dropped on the way out.
    const juce::String cutoff98Half = "F0 04 0C 37 01 03 73 3F 7F F7";

    // Reads one word of the current preset while holding its lock, and releases the lock on
    // return, so callers must not be relied on to hold it.
    int word (PluginAudioProcessor& p, int structureId)
    {
        const juce::ScopedLock guard (p.currentPresetLock);
        return p.currentPreset->unpackedPreset[(size_t) structureId];
    }

    /** A knob of the instrument turned: NRPN select, then data entry. */
    void knobMove (SimulatedInstrument& instrument, int msb, int lsb, int value14)
    {
        // The address has to be selected before data entry, and the coarse half comes before the
        // fine half. A value of 8192 goes out as 64 and 0, since 64 * 128 + 0 = 8192.
        for (auto& m : { juce::MidiMessage::controllerEvent (1, 99, msb), juce::MidiMessage::controllerEvent (1, 98, lsb),
                         juce::MidiMessage::controllerEvent (1, 6, value14 / 128), juce::MidiMessage::controllerEvent (1, 38, value14 % 128) })
            instrument.sendFromDevice (SimulatedInstrument::defaultPortName, m);
    }
}

class HostParameters : public InstrumentTest
{
protected:
    void SetUp() override { start(); }

    juce::AudioProcessorParameter& hostParameter (int id) { return *processor->getParameters()[id]; }
};

TEST_F (HostParameters, TheHostSeesEveryRowByItsId)
{
    ASSERT_EQ (processor->getParameters().size(), 176);
    EXPECT_EQ (hostParameter (98).getName (100), "Filter Cutoff");
    EXPECT_EQ (hostParameter (98).getParameterIndex(), 98);
    hostParameter (8).setValue (0.6f);
    EXPECT_EQ (hostParameter (8).getCurrentValueAsText(), processor->getParameterText (8));

    struct Case { const char* name; int id; };
    for (auto c : { Case { "p_Filter_Cutoff", 98 }, Case { "Filter Cutoff", -1 }, Case { "", -1 },
                    Case { "PanelOn", 175 }, Case { "p_Pitch_Wheel", 0 } })
        EXPECT_EQ (processor->getParameterIDFromName (c.name), c.id) << c.name;
}

TEST_F (HostParameters, TheHostNeverSeesAValueOutsideZeroToOne)
{
    // The two range rows start below their minimum (nothing is stored yet): the host still sees 0.
    for (int id = 0; id < 176; ++id)
    {
        EXPECT_GE (hostParameter (id).getValue(), 0.0f) << id;
        EXPECT_LE (hostParameter (id).getValue(), 1.0f) << id;
        EXPECT_GE (processor->getParameter (id), 0.0f) << id;
    }
    processor->getParametersManager().setValue (23, 2.0f);
    EXPECT_EQ (hostParameter (23).getValue(), 1.0f);
}

TEST_F (HostParameters, AHostChangeIsStoredRecordedAndSent)
{
    // The same move is checked in three places with two precisions: the table keeps the exact
    // 8191.5, while the message and the preset word hold the whole number 8191.
    hostParameter (98).setValue (0.5f);
    EXPECT_EQ (sentHex(), juce::StringArray { cutoff98Half });
    EXPECT_FLOAT_EQ (processor->getParametersManager().getValue (98), 8191.5f);
    EXPECT_EQ (word (*processor, 125), 8191);
    EXPECT_TRUE (processor->guiNeedsRefresh.load());

    // The same value again changes nothing.
    clearSent();
    // Lowered by hand because the first change raised it; otherwise the check below could not tell
    // whether the repeated value raised it again.
    processor->guiNeedsRefresh = false;
    hostParameter (98).setValue (0.5f);
    EXPECT_TRUE (sentHex().isEmpty());
    EXPECT_FALSE (processor->guiNeedsRefresh.load());

    clearSent();
    // A stepped row: 0.6 of its top value 5 is step 3. The message carries the step number itself,
    // 00 03, rather than a value scaled to 14 bits.
    hostParameter (8).setValue (0.6f);
    EXPECT_FLOAT_EQ (processor->getParametersManager().getValue (8), 3.0f);
    EXPECT_EQ (word (*processor, 75), 3);
    EXPECT_EQ (sentHex(), juce::StringArray { "F0 04 0C 37 01 03 19 00 03 F7" });
    settle();
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

TEST_F (HostParameters, ValuesAreKeptToTheirRangeOnEntry)
{
    struct Case { const char* what; int id; float value; juce::StringArray sent; int structureId, word; };
    // The cases share one instance and run in this order. "below 0" is a real change because the
    // case before it left 16383, and "not a number" expects word 0 because that is what the
    // previous case stored; it must neither send nor overwrite anything.
    for (auto& c : std::vector<Case> {
             { "a fresh instance's first move to 0 is sent", 98, 0.0f, { "F0 04 0C 37 01 03 73 00 00 F7" }, 125, 0 },
             { "above 1", 98, 1.7f, { "F0 04 0C 37 01 03 73 7F 7F F7" }, 125, 16383 },
             { "below 0", 98, -0.3f, { "F0 04 0C 37 01 03 73 00 00 F7" }, 125, 0 },
             { "not a number", 98, std::numeric_limits<float>::quiet_NaN(), {}, 125, 0 },
             { "stepped above 1", 8, 5.0f, { "F0 04 0C 37 01 03 19 00 05 F7" }, 75, 5 },
             { "on/off below 0 (fresh)", 3, -1.0f, { "F0 04 0C 37 01 03 14 00 00 F7" }, 27, 0 },
         })
    {
        clearSent();
        processor->setParameter (c.id, c.value);
        EXPECT_EQ (sentHex(), c.sent) << c.what;
        EXPECT_EQ (word (*processor, c.structureId), c.word) << c.what;
        EXPECT_GE (processor->getParameter (c.id), 0.0f) << c.what;
        EXPECT_LE (processor->getParameter (c.id), 1.0f) << c.what;
    }
}

TEST_F (HostParameters, WithoutThePanelsFlagNothingIsSent)
{
    // Clearing the flag stops the sending but not the storing: 0.25 * 16383 = 4095.75 is still
    // kept, as word 4095, and the editor is still told to refresh.
    processor->changeFromPanels = false;
    processor->guiNeedsRefresh = false;
    processor->setParameter (98, 0.25f);
    EXPECT_TRUE (sentHex().isEmpty());
    EXPECT_EQ (word (*processor, 125), 4095);
    EXPECT_TRUE (processor->guiNeedsRefresh.load());

    // A scope on this thread decides for itself; other threads keep following the flag.
    {
        PluginAudioProcessor::ScopedParameterSending sending (*processor, true);
        processor->setParameter (98, 0.5f);
    }
    EXPECT_EQ (sentHex(), juce::StringArray { cutoff98Half });
}

TEST_F (HostParameters, TheSequenceStepsGoOutAsTheWholeSequence)
{
    // Taken before the steps move, to show later that they live in the sequence alone and leave
    // the parameter words untouched.
    std::array<juce::uint16, KT9_PRESET::numWords> before;
    {
        const juce::ScopedLock guard (processor->currentPresetLock);
        before = processor->currentPreset->unpackedPreset.words;
    }

    // Both rows run from 0 to 63, so 1.0 is step 63 and 7/63 is step 7.
    hostParameter (172).setValue (1.0f);
    hostParameter (171).setValue (7.0f / 63.0f);
    {
        const juce::ScopedLock guard (processor->currentPresetLock);
        EXPECT_EQ (processor->currentPreset->sequence.lastStep, 63);
        EXPECT_EQ (processor->currentPreset->sequence.firstStep, 7);
        EXPECT_EQ (processor->currentPreset->unpackedPreset.words, before);
    }

    // Each change sends the whole sequence; one still waiting when the next came was dropped,
    // since the later one holds both changes.
    settle();
    auto sent = instrument.sentMessages();
    ASSERT_GE (sent.size(), 1u);
    ASSERT_LE (sent.size(), 2u);
    for (auto& m : sent)
        EXPECT_EQ (m.getRawDataSize(), 414);
    // The instrument's own copy is decoded, so whichever number of messages went out, the final
    // one must have carried both changes.
    SysexReader last;
    ASSERT_TRUE (last.fillPackedSequenceFromMemory (instrument.getSequenceDump()));
    EXPECT_EQ (last.sequence.firstStep, 7);
    EXPECT_EQ (last.sequence.lastStep, 63);
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

//==============================================================================
class Gestures : public HostParameters
{
protected:
    /** Moves a knob on the panel: the gesture first, then the host notification. */
    void panelMove (int id, float value)
    {
        processor->getAutomationTimers().startAutomation (id);
        processor->changeFromPanels = true;
        processor->setParameterNotifyingHost (id, value);
    }

    // Gives the time of the first event with this text, or -1 if there is none. The -1 makes the
    // "at least 750" comparisons fail when a gesture was not ended.
    double timeOf (const HostRecorder& host, const juce::String& text)
    {
        for (auto& e : host.getEvents())
            if (e.text == text)
                return e.timeMs;
        return -1.0;
    }
};

// The second knob moves 300 ms after the first, well before the first gesture would have timed
// out. "end 22" must therefore come from the new gesture starting, which is why it stands before
// "begin 98" in the expected order.
TEST_F (Gestures, OneGestureAtATimeEnding750msAfterTheLastMove)
{
    HostRecorder host (*processor);

    panelMove (22, 0.1f);
    pump (300);
    // The move's own time lies between these two.
    const auto beforeLastMove = juce::Time::getMillisecondCounterHiRes();
    panelMove (98, 0.2f);
    const auto afterLastMove = juce::Time::getMillisecondCounterHiRes();
    pump (1000);

    EXPECT_EQ (host.texts (false), (juce::StringArray { "begin 22", "end 22", "begin 98", "end 98" }));
    EXPECT_GE (timeOf (host, "end 98") - beforeLastMove, 750.0);
    EXPECT_LE (timeOf (host, "end 98") - afterLastMove, 900.0);
    EXPECT_EQ (host.texts().size(), 6);   // two values among them
}

// Moves come about 50 ms apart for two seconds, far longer than the 750 ms wait. A wait that was
// not restarted by each move would split them into several gestures.
TEST_F (Gestures, AContinuousMoveIsOneGesture)
{
    HostRecorder host (*processor);

    const auto startedAt = juce::Time::getMillisecondCounterHiRes();
    double beforeLastMove = startedAt;
    for (int i = 0; juce::Time::getMillisecondCounterHiRes() - startedAt < 2000.0; ++i)
    {
        // Overwritten on each pass, so after the loop it holds the time just before the final
        // move, from which the 750 ms are measured.
        beforeLastMove = juce::Time::getMillisecondCounterHiRes();
        panelMove (22, (float) (i % 100) / 100.0f);
        pump (50);
    }
    pump (1000);

    EXPECT_EQ (host.texts (false), (juce::StringArray { "begin 22", "end 22" }));
    EXPECT_GE (timeOf (host, "end 22") - beforeLastMove, 750.0);
}

TEST_F (Gestures, AKnobOfTheInstrumentReachesTheHostInAGestureAndIsNotSentBack)
{
    HostRecorder host (*processor);
    knobMove (instrument, 3, 115, 8192);   // p_Filter_Cutoff
    settle();

    // No "end 98" yet: the gesture stays open for 750 ms after the move, and the later pump of 900
    // ms lets it close.
    EXPECT_EQ (host.texts(), (juce::StringArray { "begin 98", "value 98 " + juce::String (8192.0f / 16383.0f, 6) }));
    for (auto& e : host.getEvents())
        EXPECT_TRUE (e.onMessageThread) << e.text;
    EXPECT_NEAR (processor->getParameter (98), 8192.0f / 16383.0f, 1e-6);
    EXPECT_EQ (word (*processor, 125), 8192);
    EXPECT_TRUE (sentHex().isEmpty());

    pump (900);
    EXPECT_EQ (host.texts (false), (juce::StringArray { "begin 98", "end 98" }));
    EXPECT_TRUE (sentHex().isEmpty());
}

//==============================================================================
class AbletonLive : public Gestures
{
protected:
    void SetUp() override { start (HostKind::abletonLive); }
};

// The mark is set by the instrument's change and not renewed by the echo. The echo at about 200 ms
// is stored but not sent; at about 400 ms the mark has run out, although only 200 ms have passed
// since the echo, and the host's next change goes out again.
TEST_F (AbletonLive, TheHostsEchoOfAnInstrumentChangeIsNotSentBackFor333ms)
{
    knobMove (instrument, 3, 115, 4000);
    settle();
    ASSERT_TRUE (processor->getLoopFixer().hasJustBeenChanged (98));

    // Ableton plays the recorded change back (here a little different) 200 ms later.
    pump (200);
    hostParameter (98).setValue (0.3f);
    EXPECT_TRUE (sentHex().isEmpty());
    EXPECT_NEAR (processor->getParameter (98), 0.3f, 1e-6);

    pump (200);
    EXPECT_FALSE (processor->getLoopFixer().hasJustBeenChanged (98));
    hostParameter (98).setValue (0.5f);
    EXPECT_EQ (sentHex(), juce::StringArray { cutoff98Half });
}

TEST (LoopFixer, MarksLast333msAfterTheLastChange)
{
    // An empty graph is enough of a processor for the fixer, so this test runs without the plugin
    // or an instrument.
    juce::AudioProcessorGraph graph;
    AbletonVSTAutomationLoopFixer fixer (graph);
    fixer.flagHasJustBeenChanged (5);
    fixer.flagHasJustBeenChanged (300);   // no such parameter: ignored
    EXPECT_TRUE (fixer.hasJustBeenChanged (5));
    EXPECT_FALSE (fixer.hasJustBeenChanged (6));
    EXPECT_FALSE (fixer.hasJustBeenChanged (300));

    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
    // Setting the mark again restarts its 333 ms. At 500 ms after the first change it still holds,
    // being 250 ms old; 150 ms later it is 400 ms old and gone.
    fixer.flagHasJustBeenChanged (5);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
    EXPECT_TRUE (fixer.hasJustBeenChanged (5));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
    EXPECT_FALSE (fixer.hasJustBeenChanged (5));
}
