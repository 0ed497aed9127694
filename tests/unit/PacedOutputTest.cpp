#include <gtest/gtest.h>
#include "CustomComponents/SequenceStepComponent.h"
#include "InstrumentTest.h"
#include "MessageLoop.h"
#include "TestClocks.h"

// What the editor sends in bursts reaches the instrument over a cable whole, at the cable's
// pace, with a newer sound, sequence or parameter value taking the place of an older one still
// waiting; everything else arrives, in order.

class PacedOutput : public InstrumentTest
{
protected:
    void SetUp() override
    {
        pacingClock = cable;
        start();
        // What the instance sent as it started goes first.
        cable->allowSeconds (1.0);
        pumpUntil ([this] { return instrument.waitUntilIdle (0); });
        pump (20);
        instrument.clearSentMessages();
    }

    /** The time of the cable moves on by that much, a little at a time, as the editor sends. */
    void letTheCableRun (double seconds)
    {
        cable->allowSeconds (seconds);
        pump (2);
    }

    static bool pumpUntil (const std::function<bool()>& done, int timeoutMs = Patience::ms)
    {
        return MessageLoop::runUntil (done, timeoutMs, 2);
    }

    static juce::String nameOfSound (const juce::MemoryBlock& dump)
    {
        SysexReader sound;
        return sound.fillPresetFromMemory (dump) ? sound.getPresetName() : juce::String();
    }

    std::vector<SimulatedInstrument::Heard> heardWithCommand (int command) const
    {
        std::vector<SimulatedInstrument::Heard> found;
        for (auto& h : instrument.heardMessages())
            if (h.message.isSysEx() && h.message.getRawDataSize() > 4 && h.message.getRawData()[3] == command)
                found.push_back (h);
        return found;
    }

    std::shared_ptr<ManualClock> cable = std::make_shared<ManualClock>();
};

TEST_F (PacedOutput, SteppingThroughPresetsEndsOnTheLastOneSoonAfterTheLastStepAndCutsNoDump)
{
    // The top bar's arrow held down: 75 presets at 25 a second, each sent as the sound.
    juce::int64 lastStep = 0;
    for (int i = 1; i <= 75; ++i)
    {
        SysexReader sound;
        sound.setPresetName ("Step " + juce::String (i));
        sound.fillMemoryFromPreset();
        lastStep = cable->allowedUntil();
        ASSERT_TRUE (processor->sendToPanelSound (sound));
        letTheCableRun (0.04);
    }

    cable->allowSeconds (5.0);
    ASSERT_TRUE (pumpUntil ([this] { return nameOfSound (instrument.getPanelSound()) == "Step 75"; })) << "on the preset shown";

    const auto dumps = heardWithCommand (0x04);
    ASSERT_FALSE (dumps.empty());
    EXPECT_LE (dumps.back().microseconds - lastStep, Cable::timeOnTheWire (2 * 756 + Cable::mostBytesOnTheWay))
        << "the dump on its way, then the last one";
    EXPECT_LT (dumps.size(), 20u) << "the dumps that waited gave way to newer ones";
    int previous = 0;
    for (auto& d : dumps)
    {
        const auto number = nameOfSound (juce::MemoryBlock (d.message.getRawData(), (size_t) d.message.getRawDataSize())).fromFirstOccurrenceOf (" ", false, false).getIntValue();
        EXPECT_GT (number, previous) << "in the order of the steps";
        previous = number;
    }
    EXPECT_EQ (instrument.droppedSysexCount(), 0) << "no dump arrived cut";
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

TEST_F (PacedOutput, OnlyTheSameStateGivesWayAndEverythingElseArrivesInOrder)
{
    // A knob flood at one address, while a second address, notes, program changes, slot
    // dumps and requests go out with it over a full cable.
    std::vector<juce::MidiMessage> kept;
    auto sendKept = [&] (const juce::MidiMessage& m)
    {
        processor->sendMidiMessage (m);
        kept.push_back (m);
    };
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_TRUE (processor->setSelectedparameterAndValue (3, 1, 0, i));
        if (i == 50)
        {
            ASSERT_TRUE (processor->setSelectedparameterAndValue (3, 2, 0, 77));
            kept.push_back (sysexFromHex ("F0 04 0C 37 01 03 02 00 4D F7"));
        }
        if (i % 10 == 0)
        {
            const auto slot = SimulatedInstrument::makePresetDump (0x05, i / 10, {});
            sendKept (juce::MidiMessage (slot.getData(), (int) slot.getSize()));
            sendKept (juce::MidiMessage::programChange (1, i / 10));
            sendKept (sysexFromHex ("F0 04 0C 06 03 F7"));
        }
        sendKept (juce::MidiMessage::noteOn (1, 40 + i % 20, (juce::uint8) 100));
        sendKept (juce::MidiMessage::noteOff (1, 40 + i % 20));
        if (i % 4 == 0)
            letTheCableRun (0.01);
    }

    cable->allowSeconds (30.0);
    ASSERT_TRUE (pumpUntil ([this] { return instrument.getNrpnValue (3, 1) == 99; })) << "the knob's last value";
    EXPECT_EQ (instrument.getNrpnValue (3, 2), 77) << "another address keeps its value";

    std::vector<juce::String> heard, expected;
    int knobValues = 0;
    for (auto& h : instrument.heardMessages())
    {
        const auto& m = h.message;
        if (m.isSysEx() && m.getRawData()[3] == 0x37 && m.getRawData()[6] == 1)
            ++knobValues;
        else
            heard.push_back (hexOf (m));
    }
    for (auto& m : kept)
        expected.push_back (hexOf (m));
    EXPECT_EQ (heard, expected) << "nothing else dropped, nothing out of order";
    EXPECT_LT (knobValues, 100);
    EXPECT_GE (knobValues, 1);
}

TEST_F (PacedOutput, ASequenceSliderDraggedFastEndsWithTheInstrumentOnTheValueShown)
{
    SequenceStepComponent column (processor.get());
    column.setStepID (5);
    for (int v = 100; v < 160; ++v)   // a second of dragging, 60 changes
    {
        column.modulation->setValue (v, juce::sendNotificationSync);
        letTheCableRun (1.0 / 60.0);
    }
    const auto shown = (int) column.modulation->getValue();
    ASSERT_EQ (shown, 159);

    cable->allowSeconds (5.0);
    auto modulationOnTheInstrument = [this]
    {
        SysexReader sequence;
        return sequence.fillPackedSequenceFromMemory (instrument.getSequenceDump()) ? (int) sequence.sequence.steps[5].modulation : -1;
    };
    ASSERT_TRUE (pumpUntil ([&] { return modulationOnTheInstrument() == shown; })) << modulationOnTheInstrument();
    EXPECT_LT (heardWithCommand (0x08).size(), 20u);
    EXPECT_EQ (instrument.droppedSysexCount(), 0);
}
