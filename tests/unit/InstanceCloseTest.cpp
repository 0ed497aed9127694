#include <gtest/gtest.h>
#include "BankMessage.h"
#include "HandlerTest.h"
#include "Midi/EndingMessages.h"
#include "NotesLeftSounding.h"

// An instance that closes, in every mode, leaves the instrument as the panel showed it and with
// nothing sounding: of what waits, the parameters' latest values go, and what the cable carries in
// the close's second; then the pedal up and All Notes Off on each channel that sounds, whatever
// was dropped, and the goodbye last. Behind a handler the editor hands it no more than that, and
// the handler silences what the keyboard controller played through it before the goodbye.
//
// The cables and both handlers run ten times faster than a cable (HandlerTest). The unload is
// held to a wall bound that only says it waited for nothing that cannot come; the close's time
// on a real cable is the benchmark's (BM_InstanceClose).

namespace
{
    enum class Backlog
    {
        bankAnd6000NotePairs,
        bankAnd20000NotePairs,
        chordAndPedalOnTheKeyboard,
        moreThanASecondOfNotes
    };

    struct CloseCase
    {
        TransportMode mode;
        Backlog backlog;
    };

    std::string nameOf (const CloseCase& c)
    {
        const std::string mode = c.mode == TransportMode::directAccess ? "Direct" : c.mode == TransportMode::childProcess ? "ChildProcess" : "PipeServer";
        switch (c.backlog)
        {
            case Backlog::bankAnd6000NotePairs:       return mode + "_ABankAnd6000NotePairs";
            case Backlog::bankAnd20000NotePairs:      return mode + "_ABankAnd20000NotePairs";
            case Backlog::chordAndPedalOnTheKeyboard: return mode + "_AChordAndThePedalOnTheKeyboard";
            case Backlog::moreThanASecondOfNotes:     return mode + "_MoreThanASecondOfNotes";
        }
        return mode;
    }

    int noteOnsIn (const std::vector<juce::MidiMessage>& messages)
    {
        return (int) std::count_if (messages.begin(), messages.end(), [] (auto& m) { return m.isNoteOn(); });
    }

    /** Wall time that only a wait for something that cannot come (the rest of a bank, the whole
        backlog, a handler's write time-out) would pass. */
    constexpr int unloadLimitMs = 3000;
    /** The note pairs that the cable carries in the close's three quarters of a second, less
        what was on its way (some 350); the most that a second and a half carries. */
    constexpr int pairsInACloseAtLeast = 300;
    constexpr int pairsInACloseAtMost = 3 * Cable::bytesPerSecond / 2 / 6;

    const juce::String keys { "Keys" };
}

class InstanceClose : public HandlerTest, public testing::WithParamInterface<CloseCase>
{
protected:
    void startInTheMode (TransportMode mode)
    {
        choosePluginMidiPort (mode == TransportMode::directAccess ? "directAccess" : mode == TransportMode::childProcess ? "childProcess" : "pipeConnection");
        rememberPorts (kolt, kolt, keys);
        instrument.setDevices ({ kolt, keys }, { kolt });
        auto environment = instrument.processorEnvironment();
        environment.handlerPrograms = loopbackPrograms();
        processor = std::make_unique<PluginAudioProcessor> (std::move (environment));
        ASSERT_TRUE (waitForPortAnswers (*processor));
        ASSERT_EQ (processor->getTransportMode(), mode);
        ASSERT_EQ (processor->getOpenInputName (2), keys);
        settle();
        instrument.clearSentMessages();
    }

    void sendNotePairs (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            processor->sendMidiMessage (juce::MidiMessage::noteOn (1, 30 + i % 60, (juce::uint8) 90));
            processor->sendMidiMessage (juce::MidiMessage::noteOff (1, 30 + i % 60));
        }
    }

    void sendABankAndWaitForItsFirstPieces()
    {
        processor->sendMidiMessage (aWholeBank());
        ASSERT_TRUE (waitFor ([this] { return instrument.sysexPieces().size() >= 5; })) << "the bank is on its way";
    }

    void playTheChordOnTheKeyboard()
    {
        for (auto note : { 60, 64, 67 })
            ASSERT_TRUE (instrument.sendFromDevice (keys, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100)));
        ASSERT_TRUE (instrument.sendFromDevice (keys, juce::MidiMessage::controllerEvent (1, 64, 127)));
        ASSERT_TRUE (waitFor ([this] { return instrument.sentMessages().size() >= 4; })) << "the instrument plays the chord";
    }
};

INSTANTIATE_TEST_SUITE_P (ModesAndBacklogs, InstanceClose,
                          testing::ValuesIn ([]
                          {
                              std::vector<CloseCase> cases;
                              for (auto mode : { TransportMode::directAccess, TransportMode::childProcess, TransportMode::pipeConnection })
                                  for (auto backlog : { Backlog::bankAnd6000NotePairs, Backlog::bankAnd20000NotePairs,
                                                        Backlog::chordAndPedalOnTheKeyboard, Backlog::moreThanASecondOfNotes })
                                      cases.push_back ({ mode, backlog });
                              return cases;
                          }()),
                          [] (const auto& c) { return nameOf (c.param); });

TEST_P (InstanceClose, NothingIsLeftSoundingTheLastValueGoesOutAndTheGoodbyeComesLast)
{
    const auto [mode, backlog] = GetParam();
    ASSERT_NO_FATAL_FAILURE (startInTheMode (mode));

    switch (backlog)
    {
        case Backlog::bankAnd6000NotePairs:
            ASSERT_NO_FATAL_FAILURE (sendABankAndWaitForItsFirstPieces());
            sendNotePairs (6000);
            break;
        case Backlog::bankAnd20000NotePairs:
            ASSERT_NO_FATAL_FAILURE (sendABankAndWaitForItsFirstPieces());
            sendNotePairs (20000);
            break;
        case Backlog::chordAndPedalOnTheKeyboard:
            ASSERT_NO_FATAL_FAILURE (playTheChordOnTheKeyboard());
            break;
        case Backlog::moreThanASecondOfNotes:
            // A key held down, a note ringing under the pedal, three seconds of notes.
            processor->sendMidiMessage (juce::MidiMessage::noteOn (2, 50, (juce::uint8) 100));
            processor->sendMidiMessage (juce::MidiMessage::controllerEvent (3, 64, 127));
            processor->sendMidiMessage (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100));
            processor->sendMidiMessage (juce::MidiMessage::noteOff (3, 60));
            sendNotePairs (1500);
            break;
    }
    // A knob turned last, behind everything.
    ASSERT_TRUE (processor->setSelectedparameterAndValue (5, 16, 0, 42));

    const auto unloadStart = juce::Time::getMillisecondCounter();
    processor.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - unloadStart, (juce::uint32) unloadLimitMs);
    EXPECT_EQ (countRunning (handlerFile (mode)), 0) << "no handler is left";

    const auto goodbye = juce::String (EndingMessages::goodbyeText);
    ASSERT_TRUE (waitFor ([&] { auto s = instrument.sentMessages(); return ! s.empty() && hexOf (s.back()) == goodbye; }))
        << "the goodbye is the last the instrument hears";
    const auto heard = instrument.sentMessages();
    EXPECT_EQ (std::count_if (heard.begin(), heard.end(), [&] (auto& m) { return hexOf (m) == goodbye; }), 1);
    EXPECT_EQ (notesLeftSounding (heard), juce::StringArray()) << "every note that went on went off";
    EXPECT_EQ (instrument.getNrpnValue (5, 16), 42) << "the instrument has the value the panel showed";

    const auto noteOns = noteOnsIn (heard);
    if (backlog == Backlog::chordAndPedalOnTheKeyboard)
    {
        EXPECT_EQ (noteOns, 3);
    }
    else
    {
        EXPECT_GE (noteOns, pairsInACloseAtLeast) << "what the cable carries in the close's second went out";
        EXPECT_LE (noteOns, pairsInACloseAtMost + 3) << "and nothing more: the rest was dropped";
    }
    if (backlog == Backlog::bankAnd6000NotePairs || backlog == Backlog::bankAnd20000NotePairs)
    {
        EXPECT_EQ (instrument.droppedSysexCount(), 1) << "the bank was cut between two pieces";
    }
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
    EXPECT_EQ (instrument.cableDroppedBytes(), 0);
}
