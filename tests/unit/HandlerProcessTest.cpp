/*
 * Runs the real handler programs as processes of their own and checks what passes between a
 * plug-in processor, its handler and the simulated instrument. The HandlerRelay tests run once for
 * each of the two transports; the HandlerStart tests cover how a mode is chosen and when a start
 * is refused; in the last group the test itself speaks to a handler over its pipe. Everything
 * between processes happens with a delay, so the tests wait for a condition up to a limit, and use
 * a fixed pause where they must show that nothing more happens. Long messages are timed by the
 * simulated cable's clock.
 */
#include "AlertTexts.h"
#include "NoPrivateFolder.h"
#include <sys/stat.h>
#include "HandlerTest.h"
#include "Midi/ChildProcessMessages.h"
#include "Midi/EndingMessages.h"
#include "Midi/HandlerPrograms.h"
#include "Midi/PipeServerMessages.h"
#include "Panels/PanelLibrarian.h"
#include "Storage/PluginState.h"
#include "Storage/PrivateFolder.h"

namespace
{

    // Upper-case hex without blanks, with " | " between messages, so that several can be compared
    // as one string.
    juce::String hexOfMessages (const std::vector<juce::MidiMessage>& messages)
    {
        juce::StringArray texts;
        for (auto& m : messages)
            texts.add (juce::String::toHexString (m.getRawData(), m.getRawDataSize(), 0).toUpperCase());
        return texts.joinIntoString (" | ");
    }

    int countOf (const juce::StringArray& names, const juce::String& name)
    {
        return (int) std::count (names.begin(), names.end(), name);
    }

    int notesIn (const std::vector<juce::MidiMessage>& messages)
    {
        // A note-on with velocity 0 counts as a note-off and is left out; that is how isNoteOn
        // treats it by default.
        return (int) std::count_if (messages.begin(), messages.end(), [] (auto& m) { return m.isNoteOn(); });
    }

    /** A bank of the instrument's form, 203,800 bytes. */
    juce::MidiMessage bankOfBytes()
    {
        // The fill runs from 0 to 99 and so stays below 0x80: no data byte can be taken for a
        // status byte or for the end of the message. The header then overwrites the first six
        // bytes and F7 the last.
        std::vector<juce::uint8> bytes (203800);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = (juce::uint8) (i % 100);
        const juce::uint8 header[] = { 0xf0, 0x04, 0x0c, 0x01, 0x06, 0x00 };
        std::copy (std::begin (header), std::end (header), bytes.begin());
        bytes.back() = 0xf7;
        return juce::MidiMessage (bytes.data(), (int) bytes.size());
    }

    /** Checks the pieces of one SysEx as they came to the cable: whole, in pieces a cable takes,
        and at the cable's pace (by the handlers' clock, ten times faster than a cable's). That
        nothing came faster than the cable carries, the cable itself checks. */
    void expectWholeAndPaced (const std::vector<SimulatedInstrument::SysexPiece>& pieces, const juce::MidiMessage& message)
    {
        // Joining the pieces and comparing the whole finds a lost, doubled or misplaced piece,
        // which comparing lengths would not.
        juce::MemoryBlock joined;
        for (auto& p : pieces)
        {
            EXPECT_LE (p.bytes.getSize(), (size_t) Cable::pieceBytes);
            joined.append (p.bytes.getData(), p.bytes.getSize());
        }
        EXPECT_TRUE (joined == juce::MemoryBlock (message.getRawData(), (size_t) message.getRawDataSize())) << "arrived whole";

        // There must be at least one piece here. The span runs from the first piece to the last,
        // so it misses the time of about one piece; the factor 0.98 below leaves room for that.
        const auto seconds = (double) (pieces.back().microseconds - pieces.front().microseconds) / 1.0e6;
        EXPECT_GT (seconds, 0.98 * message.getRawDataSize() / Cable::bytesPerSecond) << "at the cable's pace";
    }

    /** A saved state with the current sound and the active flag given. */
    void restoreActiveFlag (PluginAudioProcessor& p, bool active)
    {
        // Writes the processor's own current sound back, so that restoring the state changes the
        // active flag and not the sound.
        juce::MemoryBlock state;
        PluginState::write (state, p.getCurrentPresetCopy().getDump(), active);
        p.setStateInformation (state.getData(), (int) state.getSize());
    }
}

/** Both builds of the handler, each as a process of its own between a processor and the
    simulated instrument. */
class HandlerRelay : public HandlerTest, public testing::WithParamInterface<TransportMode>
{
};

// Gives each test of the suite two runs, named after the build, so a failure shows which transport
// it belongs to.
INSTANTIATE_TEST_SUITE_P (BothBuilds, HandlerRelay, testing::Values (TransportMode::pipeConnection, TransportMode::childProcess),
                          [] (const auto& build) { return build.param == TransportMode::childProcess ? "ChildProcess" : "PipeServer"; });

TEST_P (HandlerRelay, RequestsAndAnswersTravelThroughTheHandler)
{
    startWithHandler (GetParam());
    ASSERT_EQ (processor->getTransportMode(), GetParam());
    EXPECT_TRUE (processor->isInstrumentInputOpen());
    EXPECT_TRUE (processor->isInstrumentOutputOpen());
    EXPECT_EQ (instrument.openInputNames(), juce::StringArray { kolt });
    EXPECT_EQ (instrument.openOutputNames(), juce::StringArray { kolt });
    EXPECT_TRUE (alerts.getAlerts().empty()) << alertTexts (alerts).joinIntoString ("\n");

    ASSERT_TRUE (processor->requestPanelSound());
    EXPECT_TRUE (waitFor ([this] { return processor->getPanelSoundReplyCount() == 1; }));
    // A single message at the instrument shows that the request was not sent a second time on its
    // way through the handler.
    EXPECT_EQ (sentHex().size(), 1);
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

TEST_P (HandlerRelay, AWholeBankArrivesAsOneMessageAfterItsCounts)
{
    startWithHandler (GetParam());
    openEditor();

    processor->requestAllPresets();
    EXPECT_TRUE (waitFor ([this] { return pages.calls.contains ("bankReceived 203800"); })) << pages.calls.joinIntoString (", ");
    // The counts come ahead of the finished message. At least 4096 shows that progress was
    // reported while the bank was still coming in.
    EXPECT_GE (processor->getProtocolState().partialSysexByteCount.load(), 4096);
}

TEST_P (HandlerRelay, ABankToTheInstrumentLeavesTheHandlerPacedWhileItGoesOnServingItsEditor)
{
    startWithHandler (GetParam(), HostKind::other, { kolt, "Keys" }, { kolt });
    openEditor();
    const auto bank = bankOfBytes();

    processor->sendMidiMessage (bank);
    EXPECT_TRUE (processor->isLongMessageOnTheWire()) << "a restore waits for it in this mode too";
    // Five pieces at the cable prove that the bank is under way before the handler is asked for
    // anything else.
    ASSERT_TRUE (waitFor ([this] { return instrument.sysexPieces().size() >= 5; }));

    // With the bank on its way, the handler still answers a port request and relays what the
    // instrument sends.
    pages.clear();
    ASSERT_TRUE (processor->openMidiIn ("Keys", false, 2));
    EXPECT_TRUE (waitFor ([this] { return ! processor->hasPortAnswersToCome(); }));
    EXPECT_EQ (processor->getOpenInputName (2), "Keys");
    ASSERT_TRUE (instrument.sendFromDevice (kolt, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
    EXPECT_TRUE (waitFor ([this] { return pages.calls.contains ("led"); }));
    // One copy is taken for both uses below, since pieces keep arriving while the test looks. An
    // F7 at the end of the newest piece would mean that the bank had finished and that the
    // requests above had proved nothing.
    const auto pieces = instrument.sysexPieces();
    EXPECT_NE ((juce::uint8) pieces.back().bytes[pieces.back().bytes.getSize() - 1], 0xf7) << "all that while the bank was still going out";

    // The bank shows up in sentMessages as one message of full length, and the long limit covers
    // the seconds it takes even on the faster clock.
    ASSERT_TRUE (waitFor ([this] { return ! instrument.sentMessages().empty() && instrument.sentMessages().back().getRawDataSize() == 203800; }, 30000));
    expectWholeAndPaced (instrument.sysexPieces(), bank);
    EXPECT_TRUE (alerts.getAlerts().empty()) << alertTexts (alerts).joinIntoString ("\n");
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

TEST_P (HandlerRelay, TheHandlerStopsABankBetweenTwoPiecesWhenItsOutputChangesTheEditorClosesOrTheInstanceGoes)
{
    startWithHandler (GetParam(), HostKind::other, { kolt }, { kolt, "Other" });

    // The two rounds share one processor. The first leaves "Other" as the output, and the counts
    // of dropped messages add up from round to round: 1, then 2.
    for (bool editorCloses : { false, true })
    {
        SCOPED_TRACE (editorCloses ? "the editor closes" : "another output chosen");
        openEditor();
        pages.clear();
        const auto piecesBefore = instrument.sysexPieces().size();
        processor->sendMidiMessage (bankOfBytes());
        // Five pieces beyond those already there. This also makes sure that the newest piece is no
        // longer the single F7 that ended the round before, which the wait below would otherwise
        // accept at once.
        ASSERT_TRUE (waitFor ([&] { return instrument.sysexPieces().size() >= piecesBefore + 5; }));

        if (editorCloses)
            processor->setPageLink (nullptr);
        else
            processor->openMidiOut ("Other", false);
        const auto cutAt = juce::Time::getMillisecondCounter();
        // A cut bank is closed with an F7 of its own, a piece of one byte, so that the instrument
        // is not left inside an unfinished SysEx.
        ASSERT_TRUE (waitFor ([&] { auto p = instrument.sysexPieces(); return p.back().bytes.getSize() == 1 && p.back().bytes[0] == (char) 0xf7; }));
        // The rest of the bank would take a minute of the cable; a busy machine takes far less.
        EXPECT_LT (juce::Time::getMillisecondCounter() - cutAt, 5000u) << "between two pieces, at once";

        // Time for a stray piece to turn up, if the handler were to go on with the bank after
        // ending it.
        pump (200);
        const auto pieces = instrument.sysexPieces();
        EXPECT_EQ (pieces.back().bytes.getSize(), 1u) << "nothing of the bank after its end";
        EXPECT_EQ (instrument.droppedSysexCount(), editorCloses ? 2 : 1);
        // The page is told only while there is one: once when the output changes, and not at all
        // when the editor has gone. The calls were cleared at the start of the round.
        EXPECT_EQ (std::count (pages.calls.begin(), pages.calls.end(), "bankNotSentWhole"), editorCloses ? 0 : 1);
        EXPECT_FALSE (processor->isLongMessageOnTheWire());
    }
    EXPECT_TRUE (alerts.getAlerts().empty()) << alertTexts (alerts).joinIntoString ("\n");

    // Unloaded in the middle of a bank: the instance goes at once, and its handler ends the bank.
    const auto piecesBefore = instrument.sysexPieces().size();
    // The third cut, this time with the whole processor destroyed while its bank is still going
    // out.
    processor->sendMidiMessage (bankOfBytes());
    ASSERT_TRUE (waitFor ([&] { return instrument.sysexPieces().size() >= piecesBefore + 5; }));
    const auto unloadStart = juce::Time::getMillisecondCounter();
    processor.reset();
    // The close's own plan, not the minute the bank would still take.
    EXPECT_LT (juce::Time::getMillisecondCounter() - unloadStart, 3000u);
    EXPECT_TRUE (waitFor ([&] { auto p = instrument.sysexPieces(); return p.back().bytes.getSize() == 1 && p.back().bytes[0] == (char) 0xf7; }));
    // One more than after the two rounds above: this bank too was ended and not completed.
    EXPECT_EQ (instrument.droppedSysexCount(), 3);
}

TEST_P (HandlerRelay, TheTransferCancelLeavesTheHandlerRightAfterTheCutBankAndWhatWaitedFollowsInOrder)
{
    startWithHandler (GetParam());
    openEditor();
    processor->sendMidiMessage (bankOfBytes());
    ASSERT_TRUE (waitFor ([&] { return instrument.sysexPieces().size() >= 5; }));
    // Later checks count from here, so that anything the start made the instrument hear does not
    // shift them.
    const auto heardBefore = instrument.heardMessages().size();

    std::vector<juce::String> waited;
    for (int i = 0; i < 30; ++i)
    {
        // Ten parameter messages numbered 00 to 09, then controller 74 with the values 10 to 29.
        // All thirty differ, so a lost, doubled or swapped one shows in the comparison.
        const auto m = i < 10 ? sysexFromHex ("F0 04 0C 37 01 05 " + juce::String::toHexString (i).paddedLeft ('0', 2).toUpperCase() + " 00 01 F7")
                              : juce::MidiMessage::controllerEvent (1, 74, i);
        processor->sendMidiMessage (m);
        waited.push_back (hexOf (m));
    }

    // What the progress window's Cancel does.
    processor->cutLongMessages (true);
    ASSERT_TRUE (processor->createAndSendSysex (EndingMessages::transferCancelText));
    // Thirty waiting messages and the cancel make 31.
    ASSERT_TRUE (waitFor ([&] { return instrument.heardMessages().size() >= heardBefore + 31; }));
    pump (100);

    const auto events = instrument.cableEvents();
    // The first event that is a lone F7 marks the place where the bank was cut. What the cable
    // carried directly after it has to be the cancel text.
    const auto end = std::find_if (events.begin(), events.end(), [] (auto& e) { return e.bytes.getSize() == 1 && e.bytes[0] == (char) 0xf7; });
    ASSERT_NE (end, events.end()) << "the bank was cut";
    ASSERT_NE (std::next (end), events.end());
    const auto& next = std::next (end)->bytes;
    EXPECT_EQ (juce::String::toHexString (next.getData(), (int) next.getSize()).toUpperCase(), juce::String (EndingMessages::transferCancelText))
        << "right after the bank's end";
    // At most 100,000 microseconds, a tenth of a second, measured on the cable's clock.
    EXPECT_LE (std::next (end)->microseconds - end->microseconds, 100000);

    const auto heard = instrument.heardMessages();
    ASSERT_EQ (heard.size(), heardBefore + 31);
    EXPECT_EQ (hexOf (heard[heardBefore].message), juce::String (EndingMessages::transferCancelText));
    std::vector<juce::String> after;
    for (auto i = heardBefore + 1; i < heard.size(); ++i)
        after.push_back (hexOf (heard[i].message));
    EXPECT_EQ (after, waited) << "what waited behind the bank, all of it, in its order";
    EXPECT_EQ (instrument.droppedSysexCount(), 1);
}

TEST_P (HandlerRelay, ABurstOfShortMessagesLeavesTheHandlerAtTheCablesPaceAndLosesNothing)
{
    // More than the kernel keeps for a cable, sent at once: notes, controllers and the values
    // of 128 parameters, none of which gives way to another.
    startWithHandler (GetParam());
    instrument.clearSentMessages();
    std::vector<juce::String> expected;
    int bytes = 0;
    // Sends and records in one step, so the list of expected messages and the byte total cannot
    // drift from what was sent.
    auto send = [&] (const juce::MidiMessage& m)
    {
        processor->sendMidiMessage (m);
        expected.push_back (hexOf (m));
        bytes += m.getRawDataSize();
    };
    for (int i = 0; i < 800; ++i)
    {
        send (juce::MidiMessage::noteOn (1, 30 + i % 60, (juce::uint8) 90));
        send (juce::MidiMessage::noteOff (1, 30 + i % 60));
        if (i < 128)
            send (sysexFromHex ("F0 04 0C 37 01 05 " + juce::String::toHexString (i).paddedLeft ('0', 2).toUpperCase() + " 00 01 F7"));
    }
    // 1600 notes of 3 bytes and 128 parameter messages of 10 bytes make 6080 bytes. The check
    // keeps the burst above 4096 if someone changes the loop.
    ASSERT_GT (bytes, 4096);

    ASSERT_TRUE (waitFor ([&] { return instrument.heardMessages().size() >= expected.size(); }));
    const auto heard = instrument.heardMessages();
    std::vector<juce::String> heardHex;
    for (auto& h : heard)
        heardHex.push_back (hexOf (h.message));
    EXPECT_EQ (heardHex, expected) << "everything, in order";
    EXPECT_EQ (instrument.cableDroppedBytes(), 0);
    const auto seconds = (double) (heard.back().microseconds - heard.front().microseconds) / 1.0e6;
    // The clock starts when the first message has been heard, so its bytes do not count towards
    // the time the rest must take. The factor 0.95 leaves some room for timing.
    EXPECT_GT (seconds, 0.95 * (bytes - heard.front().message.getRawDataSize()) / Cable::bytesPerSecond) << "at the cable's pace";
}

TEST_P (HandlerRelay, ImportBankWhileTheHandlerHasNoOutputSaysTheInstrumentIsNotConnected)
{
    startWithHandler (GetParam(), HostKind::other, { kolt }, {});
    ASSERT_FALSE (processor->isInstrumentOutputOpen());
    // Drops whatever the start without an output may have reported, so that the comparison below
    // sees the import's alert alone.
    alerts.clear();
    PanelLibrarian page (processor.get());
    page.progressWindow = std::make_unique<ProgressWindow> (processor.get());

    // Calls the page's handler directly with the button it expects, as a click would.
    page.buttonClicked (page.importBank_k.get());
    pump (50);
    EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: The Kolt 9 is not connected: no MIDI output to it is open.\nThe bank was not sent." });
    // The import has to stop before it changes anything: no progress window, no restore waiting,
    // and no message counted as being on its way.
    EXPECT_FALSE (page.progressWindow->isVisible());
    EXPECT_FALSE (page.restorePending);
    EXPECT_FALSE (processor->isLongMessageOnTheWire());
}

TEST_P (HandlerRelay, TheKeyboardControllerPlaysStraightOnTheOutput)
{
    startWithHandler (GetParam(), HostKind::other, { kolt, "Keys" }, { kolt });
    ASSERT_TRUE (processor->openMidiIn ("Keys", false, 2));
    ASSERT_TRUE (waitForPortAnswers (*processor));
    EXPECT_EQ (instrument.openInputNames(), (juce::StringArray { kolt, "Keys" })) << "the instrument's input stays open";
    EXPECT_EQ (processor->getOpenInputName (2), "Keys");

    ASSERT_TRUE (instrument.sendFromDevice ("Keys", juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100)));
    EXPECT_TRUE (waitFor ([this] { return ! instrument.sentMessages().empty(); }));
    // A note-on for channel 3 has the status byte 92, note 60 is 3C and velocity 100 is 64.
    EXPECT_EQ (hexOfMessages (instrument.sentMessages()), "923C64");

    // "None" lets go of the keyboard controller, and the instrument's input stays.
    processor->openMidiIn ("None", false, 2);
    EXPECT_TRUE (waitFor ([this] { return instrument.openInputNames() == juce::StringArray { kolt }; }));
    EXPECT_EQ (processor->getProperties().getValue ("KbControllerInput"), "None");
}

TEST_P (HandlerRelay, APortTheHandlerCannotOpenIsReportedWhenItsAnswerComes)
{
    startWithHandler (GetParam());
    openEditor();

    // The handler tries a device it cannot find for about a second: the caller does not wait
    // that long, and hears of the failure when the answer comes.
    EXPECT_TRUE (processor->openMidiOut ("Nowhere", false));
    EXPECT_TRUE (processor->hasPortAnswersToCome()) << "returned before the handler had answered";
    EXPECT_TRUE (alerts.getAlerts().empty());
    EXPECT_EQ (processor->getOpenOutputName(), "Nowhere") << "being opened";

    ASSERT_TRUE (waitForPortAnswers (*processor));
    EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: Could not open MIDI output 'Nowhere'" });
    // The failed name must not replace the remembered one, so the next start tries the instrument
    // again.
    EXPECT_EQ (processor->getProperties().getValue ("DefaultMidiOutput"), kolt);
    EXPECT_EQ (processor->getCurrentOutputName(), kolt);
    EXPECT_TRUE (pages.calls.contains ("refillPorts")) << "the setup page shows the outcome";
    // The handler let go of the output it held before it tried.
    EXPECT_FALSE (processor->isInstrumentOutputOpen());
    EXPECT_EQ (processor->getOpenOutputName(), "");
    EXPECT_TRUE (instrument.openOutputNames().isEmpty());

    // After the failure nothing is open, so even the output that was in use before has to be asked
    // for again.
    EXPECT_TRUE (processor->openMidiOut (kolt, false));
    ASSERT_TRUE (waitForPortAnswers (*processor));
    EXPECT_TRUE (processor->isInstrumentOutputOpen());
    EXPECT_EQ (processor->getOpenOutputName(), kolt);
}

TEST_P (HandlerRelay, AStartWithAbsentRememberedPortsDoesNotWaitForTheHandler)
{
    // The handler spends about a second on each port that is not there.
    rememberPorts ("Gone In", "Gone Out", {});
    // The mode is read from the stored property, so it has to be set before the processor is
    // built.
    choosePluginMidiPort (GetParam() == TransportMode::childProcess ? "childProcess" : "pipeConnection");
    instrument.setDevices ({ kolt }, { kolt });
    auto environment = instrument.processorEnvironment();
    environment.handlerPrograms = loopbackPrograms();
    // Built here directly, so that the next line can look before anyone has waited for an answer.
    // Waiting in the constructor would hold up the host by about a second for each absent port.
    processor = std::make_unique<PluginAudioProcessor> (std::move (environment));
    EXPECT_TRUE (processor->hasPortAnswersToCome()) << "the instance was built before the handler had answered";

    ASSERT_TRUE (waitForPortAnswers (*processor));
    EXPECT_FALSE (processor->isInstrumentInputOpen());
    EXPECT_FALSE (processor->isInstrumentOutputOpen());
    EXPECT_EQ (processor->getProperties().getValue ("DefaultMidiOutput"), "Gone Out") << "still remembered";
    EXPECT_TRUE (alerts.getAlerts().empty()) << "no editor is open to report it in";
}

TEST_P (HandlerRelay, APipeInAFolderWithABlankServesAsWell)
{
    const auto folder = runtimeFolder.getChildFile ("run time");
    ASSERT_TRUE (folder.createDirectory());
    chmod (folder.getFullPathName().toRawUTF8(), 0700);
    // Set before the handler starts, because the folder for the pipes is found through this
    // variable. The blank has to survive both in the path of the pipe and in the argument that
    // hands it to the handler.
    setenv ("XDG_RUNTIME_DIR", folder.getFullPathName().toRawUTF8(), 1);

    startWithHandler (GetParam());
    EXPECT_TRUE (processor->isInstrumentOutputOpen());
    EXPECT_EQ (instrument.openOutputNames(), juce::StringArray { kolt });
    ASSERT_TRUE (processor->requestPanelSound());
    EXPECT_TRUE (waitFor ([this] { return processor->getPanelSoundReplyCount() == 1; }));
}

TEST_P (HandlerRelay, OnlyTheActiveInstancesHandlerPlaysTheKeyboardController)
{
    // Two instances in one host, with one keyboard controller remembered.
    rememberPorts (kolt, kolt, "Keys");
    startWithHandler (GetParam(), HostKind::other, { kolt, "Keys" }, { kolt });
    auto second = startAnotherWithHandler (GetParam());
    // One child handler runs at a time for a user: the second instance's never starts.
    const auto handlersOfActiveInstances = GetParam() == TransportMode::pipeConnection ? 1 : 0;
    // With pipe servers each instance has a handler, and both hold the keyboard controller: 2.
    // With the child process only the first instance's handler runs: 1.
    EXPECT_EQ (countOf (instrument.openInputNames(), "Keys"), handlersOfActiveInstances + 1);

    // The second instance's editor opens first; the first instance's then opens inactive.
    second->decideActiveRole();
    // The order decides the roles: the instance that asks first becomes active, and the one that
    // asks after it finds the place taken.
    processor->decideActiveRole();
    ASSERT_TRUE (second->instanceIsActive);
    ASSERT_FALSE (processor->instanceIsActive);
    processor->enterInactiveState();

    EXPECT_TRUE (waitFor ([&] { return countOf (instrument.openInputNames(), "Keys") == handlersOfActiveInstances; }))
        << "the inactive instance's handler lets go of the keyboard controller";
    clearSent();
    instrument.sendFromDevice ("Keys", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    // For the child process the expected number is 0, so this wait ends at once. The pause after
    // it then gives an unwanted note the time to appear, in both modes.
    waitFor ([&] { return notesIn (instrument.sentMessages()) >= handlersOfActiveInstances; }, 5000);
    pump (100);
    EXPECT_EQ (notesIn (instrument.sentMessages()), handlersOfActiveInstances) << hexOfMessages (instrument.sentMessages());

    second.reset();
}

TEST_P (HandlerRelay, AStateSavedInactiveStopsTheHandlerPlayingAndOneSavedActiveStartsItAgain)
{
    rememberPorts (kolt, kolt, "Keys");
    startWithHandler (GetParam(), HostKind::other, { kolt, "Keys" }, { kolt });
    ASSERT_EQ (instrument.openInputNames(), (juce::StringArray { kolt, "Keys" }));

    restoreActiveFlag (*processor, false);
    EXPECT_TRUE (waitFor ([&] { return ! instrument.openInputNames().contains ("Keys") && instrument.openOutputNames().isEmpty(); }))
        << "the handler lets go of the keyboard controller and the output";
    // False because no handler has the port open any more, so there is nobody to deliver the note
    // to.
    EXPECT_FALSE (instrument.sendFromDevice ("Keys", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));

    restoreActiveFlag (*processor, true);
    ASSERT_TRUE (waitFor ([&] { return instrument.openInputNames().contains ("Keys") && ! instrument.openOutputNames().isEmpty(); }));
    // The ports are open at the instrument before the processor has heard so; waiting for the
    // answers lets it catch up before the note is played.
    ASSERT_TRUE (waitForPortAnswers (*processor));
    // Clears what the reopening may have sent, so that the count below covers this note alone.
    clearSent();
    ASSERT_TRUE (instrument.sendFromDevice ("Keys", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
    EXPECT_TRUE (waitFor ([&] { return notesIn (instrument.sentMessages()) == 1; }));
}

TEST_P (HandlerRelay, AHandlerThatDiesIsNoticedAndItsPortsReported)
{
    startWithHandler (GetParam());
    // Makes sure that there is one process to kill; otherwise the rest could pass or fail for
    // another reason.
    ASSERT_EQ (countRunning (handlerFile (GetParam())), 1);

    killProcessesOf (handlerFile (GetParam()));
    EXPECT_TRUE (waitFor ([this] { return ! alerts.getAlerts().empty(); }));
    EXPECT_EQ (alertTexts (alerts), juce::StringArray {
        "Zorv Kolt 9 : Lost connection to Kolt 9 MidiPortHandler !: The MIDI port handler has stopped, so these ports are closed:\n"
        "MIDI input 'Zorv Kolt 9'\nMIDI output 'Zorv Kolt 9'\n\nThey open again the next time the plug-in starts." });
    EXPECT_FALSE (processor->isInstrumentInputOpen());
    EXPECT_FALSE (processor->isInstrumentOutputOpen());
    // Refused at once, and the check after it shows that asking for a port does not bring up a new
    // handler either.
    EXPECT_FALSE (processor->openMidiOut (kolt, false));
    EXPECT_EQ (countRunning (handlerFile (GetParam())), 0) << "no handler is started in its place";
}

TEST_P (HandlerRelay, TheGoodbyeTravelsThroughTheHandlerBeforeItEnds)
{
    startWithHandler (GetParam());
    const auto program = handlerFile (GetParam());
    ASSERT_EQ (countRunning (program), 1);

    processor.reset();
    EXPECT_TRUE (waitFor ([this] { return ! instrument.sentMessages().empty(); }));
    // The processor is already destroyed, and its last message still arrives whole and as the only
    // one: the handler must finish sending before it ends.
    EXPECT_EQ (sentHex(), juce::StringArray { "F0 04 08 28 F7" });
    // Both halves matter: a handler that ended too early would lose the message, and one that
    // stayed would keep the ports.
    EXPECT_EQ (countRunning (program), 0) << "the handler is gone once its processor is";
    EXPECT_TRUE (alerts.getAlerts().empty()) << alertTexts (alerts).joinIntoString ("\n");
}

//==============================================================================
class HandlerStart : public HandlerTest
{
};

TEST_F (HandlerStart, TheModeComesFromThePropertyOnce)
{
    struct Case { juce::String stored; bool standalone, ableton; TransportMode mode; juce::String storedAfter; };
    // An absent value is filled in with directAccess, except in the standalone program, which
    // leaves the store as it is. The fifth row turns childProcess into a pipe connection for that
    // host without changing what is stored. In the sixth the capital P makes the value unknown:
    // direct access is used, and the text stays.
    for (auto& c : std::vector<Case> {
             { {}, false, false, TransportMode::directAccess, "directAccess" },
             { "directAccess", false, false, TransportMode::directAccess, "directAccess" },
             { "pipeConnection", false, false, TransportMode::pipeConnection, "pipeConnection" },
             { "childProcess", false, false, TransportMode::childProcess, "childProcess" },
             { "childProcess", false, true, TransportMode::pipeConnection, "childProcess" },
             { "PipeConnection", false, false, TransportMode::directAccess, "PipeConnection" },
             { "pipeConnection", true, false, TransportMode::directAccess, "pipeConnection" },
             { {}, true, false, TransportMode::directAccess, {} },
         })
    {
        juce::PropertiesFile properties (data.home().getChildFile ("mode.prefs"), {});
        // The rounds share one file, so it is emptied to keep the last row's value out of the
        // next.
        properties.clear();
        // An empty string in the table stands for a property that is not there at all, not for one
        // set to an empty text.
        if (c.stored.isNotEmpty())
            properties.setValue (HandlerLink::propertyKey, c.stored);

        EXPECT_EQ (HandlerLink::chooseMode (properties, c.standalone, c.ableton), c.mode) << c.stored;
        EXPECT_EQ (properties.getValue (HandlerLink::propertyKey), c.storedAfter) << c.stored;
    }
}

TEST_F (HandlerStart, AMissingHandlerIsReportedWithItsPath)
{
    choosePluginMidiPort ("pipeConnection");
    // Unlike the other starts, this one is given no handler programs, so there is nothing to put
    // in the place of the absent file.
    processor = std::make_unique<PluginAudioProcessor> (instrument.processorEnvironment());

    const auto path = handlerFile (TransportMode::pipeConnection).getFullPathName();
    EXPECT_EQ (alertTexts (alerts), juce::StringArray {
        "Zorv Kolt 9 : Could not connect to Kolt 9 MidiPortHandler !: Please make sure that the file \n" + path
        + " is present on your computer.\n\nThis warning can be disabled in preferences, by clicking on the Zorv logo." });
    EXPECT_FALSE (processor->isInstrumentOutputOpen());
    EXPECT_TRUE (instrument.openOutputNames().isEmpty()) << "nothing opens in the processor instead";
}

TEST_F (HandlerStart, WithoutAPrivateFolderTheHandlerModesSayWhy)
{
    // Lasts for the whole test, so both modes meet the same unusable folder.
    const ScopedNoPrivateFolder noFolder (data.home());
    for (auto mode : { TransportMode::pipeConnection, TransportMode::childProcess })
    {
        // Each mode has to report the problem itself, so the first one's alert must not be there
        // when the second is checked.
        alerts.clear();
        choosePluginMidiPort (mode == TransportMode::childProcess ? "childProcess" : "pipeConnection");
        auto environment = instrument.processorEnvironment();
        environment.handlerPrograms = loopbackPrograms();
        processor = std::make_unique<PluginAudioProcessor> (std::move (environment));

        EXPECT_EQ (alertTexts (alerts), juce::StringArray {
            "Zorv Kolt 9 : No private folder for the editor's pipes !: " + noFolder.problem()
            + "\n\nThe plug-in cannot start its MIDI port handler, so no MIDI port opens.\n\n"
              "Remove that folder, or set XDG_RUNTIME_DIR to a folder of your own, and start again." });
        EXPECT_EQ (countRunning (handlerFile (mode)), 0);
        EXPECT_EQ (noFolder.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "no pipe is made there";
        processor.reset();
    }
}

TEST_F (HandlerStart, BothModesStartInTheDataFolderTheUsersUmaskMade)
{
    // Under umask 002, the desktop's default with a group of one's own, the folder is 0775.
    const auto folder = data.folders().dataFolder;
    // The masks are octal. 0777 without 002 is 0775, and 0777 without 022 is 0755; a handler has
    // to start from both.
    for (auto mask : { 002, 022 })
        for (auto mode : { TransportMode::pipeConnection, TransportMode::childProcess })
        {
            const auto what = juce::String::formatted ("umask %03o, ", mask) + (mode == TransportMode::childProcess ? "child" : "pipe server");
            // Removes the folder with its parent, so that the start has to make it anew under the
            // mask being tried.
            folder.getParentDirectory().deleteRecursively();
            // The umask belongs to the whole process, so the old one is put back right after the
            // start, before the test or the fixture makes further files.
            const auto oldMask = umask ((mode_t) mask);
            startWithHandler (mode);
            umask (oldMask);

            struct stat info {};
            stat (folder.getFullPathName().toRawUTF8(), &info);
            EXPECT_EQ (info.st_mode & 0777, 0777u & ~(unsigned) mask) << what;
            EXPECT_TRUE (processor->isInstrumentOutputOpen()) << what;
            EXPECT_EQ (countRunning (handlerFile (mode)), 1) << what;
            EXPECT_TRUE (alerts.getAlerts().empty()) << what << ": " << alertTexts (alerts).joinIntoString ("\n");
            // The handler has to end before its loopback server is replaced, and the alerts are
            // cleared for the next round.
            processor.reset();
            alerts.clear();
            loopback = std::make_unique<LoopbackMidiServer> (instrument.backend());   // one for each handler
        }
}

TEST_F (HandlerStart, NoHandlerStartsFromADataFolderEveryUserMayChange)
{
    choosePluginMidiPort ("pipeConnection");
    const auto folder = data.folders().dataFolder;
    chmod (folder.getFullPathName().toRawUTF8(), 0777);
    auto environment = instrument.processorEnvironment();
    environment.handlerPrograms = loopbackPrograms();
    processor = std::make_unique<PluginAudioProcessor> (std::move (environment));
    // Restored as soon as the start has been tried, so that later steps work on a folder in its
    // usual mode.
    chmod (folder.getFullPathName().toRawUTF8(), 0755);

    EXPECT_EQ (alertTexts (alerts), juce::StringArray {
        "Zorv Kolt 9 : Could not start Kolt 9 MidiPortHandler !: The folder \n" + folder.getFullPathName()
        + "\nmay be changed by other users, so the MIDI port handler is not started from it.\n\n"
          "Make it writable by you alone (chmod go-w) and start the plug-in again." });
    EXPECT_EQ (countRunning (handlerFile (TransportMode::pipeConnection)), 0);
}

TEST_F (HandlerStart, EachHandlerProcessBearsItsProgramsName)
{
    // ps and top show the name, cut to the 15 bytes Linux keeps; ps -f shows all of it.
    struct Case { TransportMode mode; juce::String name, shortName; };
    // Counted with their blanks, "Kolt 9 MidiPort" and "Kolt9 MidiPortH" both have exactly 15
    // characters.
    for (auto& c : { Case { TransportMode::pipeConnection, "Kolt 9 MidiPortHandler", "Kolt 9 MidiPort" },
                     Case { TransportMode::childProcess, "Kolt9 MidiPortHandlerChild", "Kolt9 MidiPortH" } })
    {
        startWithHandler (c.mode);
        const auto pids = processesOf (handlerFile (c.mode));
        ASSERT_EQ (pids.size(), 1) << c.name;
        const auto proc = juce::File ("/proc").getChildFile (juce::String (pids[0]));

        juce::MemoryBlock commandLine;
        juce::FileInputStream (proc.getChildFile ("cmdline")).readIntoMemoryBlock (commandLine);
        // Linux puts a zero byte after each argument in cmdline. The one added here ends the text
        // even if the file came back empty, and the conversion stops at the first zero, which
        // leaves the first argument alone.
        commandLine.append ("", 1);
        EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (commandLine.getData())), c.name) << "its first argument";
        EXPECT_EQ (proc.getChildFile ("comm").loadFileAsString().trimEnd(), c.shortName);
        processor.reset();
        loopback = std::make_unique<LoopbackMidiServer> (instrument.backend());
    }
}

TEST_F (HandlerStart, TheChildWritesBothProgramsAndStartsOnlyIntactOnes)
{
    startWithHandler (TransportMode::childProcess);
    // The pipe server's file is written too, although this mode does not run it.
    EXPECT_TRUE (HandlerFiles::isIntact (handlerFile (TransportMode::pipeConnection), loopbackPrograms().pipeServer));
    EXPECT_TRUE (HandlerFiles::isIntact (handlerFile (TransportMode::childProcess), loopbackPrograms().childProcess));
    EXPECT_TRUE (processor->isInstrumentOutputOpen());
}

//==============================================================================
/** The handler programs on their own, with a test in the editor's place. */
class HandlerOnItsOwn : public HandlerTest
{
protected:
    juce::String pipePath (const juce::String& name) const { return runtimeFolder.getChildFile ("kolt9-editor").getChildFile (name).getFullPathName(); }

    std::unique_ptr<juce::ChildProcess> run (TransportMode mode, const juce::String& argument)
    {
        // Called for its effect: it makes the private folder that pipePath points into, which has
        // to exist before a handler creates its pipe there.
        PrivateFolder::forCurrentUser();
        auto process = std::make_unique<juce::ChildProcess>();
        // Passed as a list, so a blank in the path or the argument does not split it. The 0 below
        // leaves the program's output uncaptured, so it cannot block on a pipe that nobody reads.
        juce::StringArray command (loopbackProgram (mode).getFullPathName());
        // An empty argument is left out altogether, which is how a handler started by hand is
        // tried.
        if (argument.isNotEmpty())
            command.add (argument);
        return process->start (command, 0) ? std::move (process) : nullptr;
    }

    static bool endsWithin (juce::ChildProcess& process, int milliseconds)
    {
        return process.waitForProcessToFinish (milliseconds);
    }

    // Listens to both kinds of connection and keeps their payloads in one list. frames() returns a
    // copy made under the lock, so a test can go through it while more arrive.
    struct Recorder : FramedPipe::Listener, ChildProcessConnection::Listener
    {
        void frameReceived (const juce::MemoryBlock& p) override { std::scoped_lock g (lock); received.push_back (p); }
        void messageReceived (const juce::MemoryBlock& p) override { frameReceived (p); }
        void connectionBroken (const juce::String&) override { lost = true; }
        void connectionLost() override { lost = true; }
        std::vector<juce::MemoryBlock> frames() { std::scoped_lock g (lock); return received; }
        std::mutex lock;
        std::vector<juce::MemoryBlock> received;
        std::atomic<bool> lost { false };
    };
};

TEST_F (HandlerOnItsOwn, APipeServerQuitsAtItsFirstKeepAliveWithoutAnEditor)
{
    // Both at once, to wait for the keep-alive only once: one that no editor joins, and one
    // whose editor goes without saying "quit".
    const auto lonely = pipePath ("lonely"), left = pipePath ("left");
    const auto started = juce::Time::getMillisecondCounter();
    auto alone = run (TransportMode::pipeConnection, lonely);
    auto deserted = run (TransportMode::pipeConnection, left);
    ASSERT_TRUE (alone != nullptr && deserted != nullptr);

    {
        Recorder editor;
        FramedPipe pipe (HandlerFrames::pipeServerMagic, 50, editor);
        // Tried again and again, because the pipe does not exist until the new process has made
        // it. The end of the block then destroys the pipe without a "quit", which is how an editor
        // that crashed would leave.
        ASSERT_TRUE (waitFor ([&] { return pipe.connect (left) && pipe.send (PipeServerMessages::textPayload ("init")); }));
    }

    EXPECT_TRUE (endsWithin (*alone, 15000));
    EXPECT_TRUE (endsWithin (*deserted, 15000));
    // The clock started before either process did, so a handler that waits about 4 s for its first
    // keep-alive cannot come in below 3.5 s.
    EXPECT_GE (juce::Time::getMillisecondCounter() - started, 3500u) << "not before the first keep-alive";
    // On Linux a named pipe is a pair of files, with _in and _out added to the path; looking for
    // one of them shows whether the handler cleaned up.
    EXPECT_FALSE (juce::File (lonely + "_in").exists()) << "the handler takes its pipe with it";
}

TEST_F (HandlerOnItsOwn, APipeServerQuitsAtOnceOnQuitAndKeepsToItsOwnFolder)
{
    auto handler = run (TransportMode::pipeConnection, pipePath ("p1"));
    Recorder editor;
    FramedPipe pipe (HandlerFrames::pipeServerMagic, 50, editor);
    ASSERT_TRUE (waitFor ([&] { return pipe.connect (pipePath ("p1")) && pipe.send (PipeServerMessages::textPayload ("init")); }));

    // Each "init" gets the keep-alive, at once with nothing on its way; nothing like "quit" gets
    // an answer or ends it.
    for (auto text : { "init", "Quit", "quit " })
        ASSERT_TRUE (pipe.send (PipeServerMessages::textPayload (text)));
    // Gives an answer to "Quit" or "quit " time to arrive, so that the count of two means
    // something. Text commands are compared exactly, with case and blanks.
    pump (200);
    EXPECT_TRUE (handler->isRunning());
    const auto frames = editor.frames();
    ASSERT_EQ (frames.size(), 2u) << "one for the first \"init\", one for the second";
    for (auto& frame : frames)
        EXPECT_TRUE (PipeServerMessages::isKeepAlive (frame));

    ASSERT_TRUE (pipe.send (PipeServerMessages::textPayload ("quit")));
    // Two seconds is less than the first keep-alive takes, so the end has to come from the "quit"
    // and not from a missed editor.
    EXPECT_TRUE (endsWithin (*handler, 2000));

    // A pipe where other users may reach it, or none at all, is refused at once.
    const auto open = data.home().getChildFile ("open");
    // Made with the ordinary mode of a new folder, which is not limited to the owner as the
    // private folder is.
    open.createDirectory();
    for (auto argument : { open.getChildFile ("p").getFullPathName(), juce::String ("relative"), juce::String() })
    {
        auto refused = run (TransportMode::pipeConnection, argument);
        // Again shorter than a keep-alive: the handler must turn the argument down, not start and
        // then leave for want of an editor.
        EXPECT_TRUE (endsWithin (*refused, 2000)) << argument;
        EXPECT_FALSE (open.getChildFile ("p_in").exists());
    }
}

TEST_F (HandlerOnItsOwn, APipeServerDropsAnEditorThatSendsAMalformedFrame)
{
    auto handler = run (TransportMode::pipeConnection, pipePath ("p2"));
    Recorder editor;
    FramedPipe pipe (HandlerFrames::pipeServerMagic, 50, editor);
    ASSERT_TRUE (waitFor ([&] { return pipe.connect (pipePath ("p2")) && pipe.send (PipeServerMessages::textPayload ("init")); }));

    // A header that claims 4 GB: refused before anything is read or allocated.
    juce::NamedPipe raw;
    // A second writer on the editor's pipe, to get bytes past FramedPipe, which would write a
    // proper header. To the handler they look like the editor's own.
    ASSERT_TRUE (raw.openExisting (pipePath ("p2")));
    const juce::uint32 header[2] = { HandlerFrames::pipeServerMagic, 0xffffffff };
    ASSERT_EQ (raw.write (header, sizeof (header), 100), (int) sizeof (header));

    EXPECT_TRUE (endsWithin (*handler, 15000));
}

TEST_F (HandlerOnItsOwn, APipeServerAnswersInitOnlyOnceItsCableHasCarriedWhatCameBefore)
{
    instrument.setDevices ({ kolt }, { kolt });
    auto handler = run (TransportMode::pipeConnection, pipePath ("p3"));
    Recorder editor;
    FramedPipe pipe (HandlerFrames::pipeServerMagic, 50, editor);
    ASSERT_TRUE (waitFor ([&] { return pipe.connect (pipePath ("p3")) && pipe.send (PipeServerMessages::textPayload ("init")); }));
    ASSERT_TRUE (waitFor ([&] { return editor.frames().size() == 1; }));
    ASSERT_TRUE (pipe.send (PipeServerMessages::textPayload (PipeServerMessages::openOutputText (kolt))));
    // The first frame answers "init" and the second answers the port request. Waiting for each in
    // turn fixes their places in the list.
    ASSERT_TRUE (waitFor ([&] { return editor.frames().size() == 2; }));
    ASSERT_EQ (PipeServerMessages::split (editor.frames()[1]).text(), "openMidiOut-OK");

    const auto keepAlives = [&]
    {
        const auto frames = editor.frames();
        return std::count_if (frames.begin(), frames.end(), [] (auto& f) { return PipeServerMessages::isKeepAlive (f); });
    };

    const auto bank = bankOfBytes();
    ASSERT_TRUE (pipe.send (PipeServerMessages::payload (PipeServerMessages::Type::midi, bank.getRawData(), (size_t) bank.getRawDataSize())));
    // Sent right behind the bank, so its answer must wait for the bank. That lets an editor use
    // "init" to learn when everything it sent before has gone out.
    ASSERT_TRUE (pipe.send (PipeServerMessages::textPayload ("init")));
    ASSERT_TRUE (waitFor ([this] { return instrument.sysexPieces().size() >= 5; }));
    EXPECT_EQ (keepAlives(), 1) << "the second waits for the bank";

    // The bank takes 6.5 s; meanwhile the handler still looks for its editor every 4 s.
    juce::int64 answeredAt = 0;
    // Each poll reads the cable's clock first and counts second, so the time kept belongs to the
    // poll that saw the answer and is not taken after it.
    ASSERT_TRUE (waitFor ([&] { answeredAt = instrument.getCableClock()->microsecondsNow(); return keepAlives() == 2; }, 30000));
    // The handler's MIDI reaches the instrument through one more pipe, at the handler's times.
    ASSERT_TRUE (waitFor ([&] { return ! instrument.heardMessages().empty(); }, 30000)) << "the bank reaches the instrument";
    const auto heard = instrument.heardMessages();
    EXPECT_EQ (heard.back().message.getRawDataSize(), bank.getRawDataSize());
    EXPECT_LE (heard.back().microseconds, answeredAt) << "only once the bank's last byte has left the cable";
    expectWholeAndPaced (instrument.sysexPieces(), bank);
    // The checks for a living editor during the long bank must not be mistaken for a lost one, on
    // either side.
    EXPECT_FALSE (editor.lost);
    EXPECT_TRUE (handler->isRunning());
    ASSERT_TRUE (pipe.send (PipeServerMessages::textPayload ("quit")));
    EXPECT_TRUE (endsWithin (*handler, 2000));
}

TEST_F (HandlerOnItsOwn, AChildAnswersItsStartAndEndsWithItsEditor)
{
    Recorder editor;
    ChildProcessConnection connection (editor);
    const auto path = pipePath ("c1");
    PrivateFolder::forCurrentUser();
    // Here the editor makes the pipe and the child joins it, the other way round from the pipe
    // server, so it has to exist before the child is started.
    ASSERT_TRUE (connection.create (path));
    auto child = run (TransportMode::childProcess, ChildProcessConnection::commandLineArgument ("Kolt9EditorUID", path));
    ASSERT_TRUE (connection.startWorker ([&] { return child->isRunning(); }));

    ASSERT_TRUE (waitFor ([&] { return ! editor.frames().empty(); }));
    // The child speaks first, and its first message has to be exactly the one that says it is
    // connected.
    EXPECT_TRUE (ChildProcessMessages::fromPayload (editor.frames()[0]).isEquivalentTo (ChildProcessMessages::slaveConnected()));

    // A second child of the same user ends at once; the first goes on.
    auto second = run (TransportMode::childProcess, ChildProcessConnection::commandLineArgument ("Kolt9EditorUID", pipePath ("c2")));
    EXPECT_TRUE (endsWithin (*second, 2000));
    // So does one started by hand, without the editor's argument.
    auto byHand = run (TransportMode::childProcess, {});
    EXPECT_TRUE (endsWithin (*byHand, 2000));

    // The editor's "quit" gets no answer and ends nothing; the kill message after it does.
    ASSERT_TRUE (connection.send (ChildProcessMessages::quit()));
    // A pause long enough for a reply or an exit to show. The frame count then still has to be 1,
    // the greeting from the start.
    pump (300);
    EXPECT_TRUE (child->isRunning());
    EXPECT_EQ (editor.frames().size(), 1u);
    // Closing is what ends the child, within two seconds. Because the editor closes the connection
    // itself, it must not be told afterwards that the connection was lost.
    connection.close();
    EXPECT_TRUE (endsWithin (*child, 2000));
    EXPECT_FALSE (editor.lost);
}
