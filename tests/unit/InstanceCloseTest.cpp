#include <gtest/gtest.h>
#include "InstrumentTest.h"
#include "Midi/EndingMessages.h"
#include "NotesLeftSounding.h"

// An instance that closes behind more than a second of messages for the cable drops the rest,
// yet leaves no note sounding: after what did go out come the pedal up and All Notes Off on each
// channel that sounds, then the goodbye, all within the close's second.

namespace
{
    std::vector<juce::MidiMessage> messagesOf (const std::vector<SimulatedInstrument::Heard>& heard)
    {
        std::vector<juce::MidiMessage> messages;
        for (auto& h : heard)
            messages.push_back (h.message);
        return messages;
    }
}

class InstanceClose : public InstrumentTest
{
protected:
    void SetUp() override
    {
        pacingClock = PacingClock::steady();
        start();
        waitForOutgoing();
        clearSent();
    }
};

TEST_F (InstanceClose, BehindMoreThanItsSecondItSilencesWhatSoundsAndSaysGoodbyeLast)
{
    // A key held down, a note ringing under the pedal, three seconds of notes, and a knob turned last.
    processor->sendMidiMessage (juce::MidiMessage::noteOn (2, 50, (juce::uint8) 100));
    processor->sendMidiMessage (juce::MidiMessage::controllerEvent (3, 64, 127));
    processor->sendMidiMessage (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100));
    processor->sendMidiMessage (juce::MidiMessage::noteOff (3, 60));
    for (int i = 0; i < 1500; ++i)
    {
        processor->sendMidiMessage (juce::MidiMessage::noteOn (1, 30 + i % 60, (juce::uint8) 90));
        processor->sendMidiMessage (juce::MidiMessage::noteOff (1, 30 + i % 60));
    }
    ASSERT_TRUE (processor->setSelectedparameterAndValue (5, 16, 0, 1));

    const auto closing = pacingClock->microsecondsNow();
    processor.reset();
    const auto closeTook = pacingClock->microsecondsNow() - closing;
    EXPECT_LE (closeTook, 1500000) << "the host waits a second, not the queue's three";

    const auto goodbye = juce::String (EndingMessages::goodbyeText);
    auto goodbyeCame = [&] { auto h = instrument.heardMessages(); return ! h.empty() && hexOf (h.back().message) == goodbye; };
    ASSERT_TRUE (Patience::sleepUntil (goodbyeCame)) << "the goodbye is the last the instrument hears";

    const auto heard = instrument.heardMessages();
    const auto messages = messagesOf (heard);
    EXPECT_LE (heard.back().microseconds - closing, 1500000);
    EXPECT_EQ (notesLeftSounding (messages), juce::StringArray()) << "every note that went on went off";

    const auto noteOns = std::count_if (messages.begin(), messages.end(), [] (auto& m) { return m.isNoteOn(); });
    EXPECT_LT (noteOns, 1502) << "the close had to drop notes";
    EXPECT_GT (noteOns, 200) << "what fits its second went out";
    EXPECT_TRUE (std::none_of (messages.begin(), messages.end(), [] (auto& m) { return m.isSysEx() && m.getRawDataSize() == 10; }))
        << "the knob turned last waited behind the notes and was dropped with them";
    auto allNotesOffOn = [&] (int channel)
    {
        return std::count_if (messages.begin(), messages.end(), [channel] (auto& m) { return m.isAllNotesOff() && m.getChannel() == channel; });
    };
    EXPECT_EQ (allNotesOffOn (2), 1) << "the key held down";
    EXPECT_EQ (allNotesOffOn (3), 1) << "the pedal held down";
    EXPECT_LE (allNotesOffOn (1), 1) << "only when a note of it was left on";
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
    EXPECT_EQ (instrument.cableDroppedBytes(), 0);
}
