/*
 * Runs the real editor and processor against a simulated instrument and judges them by the
 * messages sent, the files written and the alerts raised. A test prepares the instrument and an
 * opened processor, builds the editor on it, and then pumps the message loop until timers and
 * replies have done their work. The instrument can be told to fall silent, which separates what
 * the editor does with an answer from what it does without one. Where a test loops over cases, it
 * rebuilds processor and editor for each, while the instrument carries over and has to be set
 * again.
 */
#include "AlertTexts.h"
#include "DamagedPresetFiles.h"
#include "EditorTestFixture.h"
#include "Panels/PanelEditor.h"
#include "Presets/Alerts.h"

// The editor with its processor's own actions and a simulated instrument that answers.

namespace
{
    // Compares only the leading bytes, so a request matches whatever data follows its header. The
    // size is checked first, which keeps the index inside the message when it is shorter than the
    // prefix.
    bool startsWith (const juce::MidiMessage& m, std::initializer_list<int> bytes)
    {
        if (! m.isSysEx() || m.getRawDataSize() < (int) bytes.size())
            return false;
        int i = 0;
        for (auto b : bytes)
            if (m.getRawData()[i++] != b)
                return false;
        return true;
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }
}

class EditorInstrument : public EditorTest
{
protected:
    // Gives a processor with both ports open and a quiet line. The ports are listed before the
    // rescan so that opening them by name can succeed. Waiting for idle before clearing the sent
    // messages matters: a late message from this setup would otherwise be counted as one the
    // editor sent.
    PluginAudioProcessor& connectedProcessor()
    {
        instrument.setDevices ({ SimulatedInstrument::defaultPortName }, { SimulatedInstrument::defaultPortName });
        auto& p = makeProcessor();
        putTheBankInStep (p);
        p.rescanMidiPorts();
        EXPECT_TRUE (p.openMidiOut (SimulatedInstrument::defaultPortName, false));
        EXPECT_TRUE (p.openMidiIn (SimulatedInstrument::defaultPortName, false, 1));
        instrument.waitUntilIdle();
        instrument.clearSentMessages();
        return p;
    }

    // The fixture's list owns the editor, so the reference is good only until editors is cleared.
    // The processor must outlive it, as the editor is given a plain pointer to it.
    PluginAudioProcessorEditor& openEditor (PluginAudioProcessor& p)
    {
        editors.push_back (std::make_unique<PluginAudioProcessorEditor> (&p));
        return *editors.back();
    }

    // The name is put into the preset first and then written to the reader's memory, so that the
    // dump handed to the instrument carries it.
    void setInstrumentSound (const juce::String& name)
    {
        SysexReader sound;
        sound.setPresetName (name);
        sound.fillMemoryFromPreset();
        instrument.setPanelSound (sound.getDump());
    }

    // Counts since the last clearSentMessages, which connectedProcessor calls at its end. A
    // shorter prefix counts more broadly: F0 04 0C 06 would take in both the settings and the
    // panel sound requests.
    int countSent (std::initializer_list<int> prefix)
    {
        int n = 0;
        for (auto& m : instrument.sentMessages())
            n += startsWith (m, prefix) ? 1 : 0;
        return n;
    }
};

TEST_F (EditorInstrument, OpeningAsksForTheSettingsAndTheSoundAndHearsTheAnswers)
{
    auto& p = connectedProcessor();
    setInstrumentSound ("On The Kolt");
    auto& editor = openEditor (p);

    // These two are counted before any pumping, so the requests have to go out while the editor is
    // being built.
    EXPECT_EQ (countSent ({ 0xf0, 0x04, 0x0c, 0x06, 0x04 }), 1) << "the global settings";
    EXPECT_EQ (countSent ({ 0xf0, 0x04, 0x0c, 0x06, 0x00 }), 1) << "the panel sound";

    // Eight startup ticks take the editor past both delayed requests counted below, the later of
    // which goes out at 1500 ms.
    ASSERT_TRUE (pumpUntil ([&] { return editor.getStartupTickCount() >= 8; }));
    EXPECT_TRUE (p.sysexSeen);
    EXPECT_EQ (editor.getNoConnectionWindow(), nullptr) << "the instrument answered";
    EXPECT_EQ (editor.presetSelector_k->selector->getText(), "On The Kolt");
    EXPECT_EQ (countSent ({ 0xf0, 0x04, 0x0c, 0x32 }), 1) << "the selected NRPN at 500 ms";
    EXPECT_EQ (countSent ({ 0xf0, 0x04, 0x0c, 0x18, 0x01 }), 1) << "the controller mapping at 1500 ms";
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

TEST_F (EditorInstrument, SaveWritesTheSoundTheInstrumentSends)
{
    auto& p = connectedProcessor();
    auto file = p.getFolders().userPresetsFolder.getChildFile ("Mine.syx");
    // The file already holds a valid preset with another name, so finding the new name proves that
    // it was overwritten and not merely that it can be read.
    SysexReader old;
    old.setPresetName ("Old");
    ASSERT_TRUE (old.writePresetToFile (file));

    auto& editor = openEditor (p);
    ASSERT_TRUE (pumpUntil ([&] { return editor.getStartupTickCount() >= 1; }));
    editor.panelLibrarian->loadedFile = file;
    // The sound changes only after the first startup tick, so a save that wrote the sound fetched
    // at opening would leave the wrong name in the file.
    setInstrumentSound ("Tweaked On Kolt");

    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse (alerts);
    editor.buttonClicked (editor.save_k.get());

    EXPECT_TRUE (pumpUntil ([&] { return SysexReader (file).getPresetName() == "Tweaked On Kolt"; }, 900))
        << "written once the reply is in, before the second is up";
    EXPECT_TRUE (alerts.getAlerts().empty());
}

TEST_F (EditorInstrument, SaveAfterASlotWhoseFileIsRefusedWasChosenWritesOnlyTheSoundTheInstrumentSentForIt)
{
    // The library preset loaded before stays as it was, whatever the instrument does; the slot's
    // damaged file takes the instrument's own sound for the slot, or nothing at all.
    struct Case { const char* what; bool onTheInstrumentsPanel, answers; };
    const Case cases[] = {
        { "preset button, the instrument answers", false, true },
        { "preset button, the instrument is silent", false, false },
        { "the instrument's own panel, the instrument answers", true, true },
        { "the instrument's own panel, the instrument is silent", true, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The case before may have left the instrument silent, and opening the editor needs its
        // answers.
        instrument.setAnswering (true);
        auto& p = connectedProcessor();
        auto& editor = openEditor (p);
        ASSERT_TRUE (pumpUntil ([&] { return editor.getStartupTickCount() >= 1; })) << "the opening's answers are in";
        auto& page = *editor.panelLibrarian;
        auto& bank = *page.hardwareBank;

        const auto folder = p.getFolders().userPresetsFolder;
        SysexReader bass;
        bass.setPresetName ("My Bass");
        bass.unpackedPreset[125] = 1234;
        const auto myBass = folder.getChildFile ("My Bass.syx");
        ASSERT_TRUE (bass.writePresetToFile (myBass));
        page.presetsDisplay->loadData (folder);
        page.presetsDisplay->returnKeyPressed (0);
        pump (100);   // the load's own news of the file, posted, has come
        ASSERT_EQ (page.loadedFile, myBass);
        // Taken after the load has settled, as the reference for proving that a later save does
        // not touch the preset loaded first.
        const auto myBassBefore = bytesOf (myBass);

        const auto slotFile = BankFolder::slotFile (bank.bankFolder, 78);
        DamagedPresetFiles::damage (slotFile, DamagedPresetFiles::Damage::foreignHeader);
        // The file is damaged behind the bank's back, so the bank has to read its folder again
        // before the slot is chosen.
        bank.reloadFolder();
        const auto damaged = bytesOf (slotFile);
        const auto slotOnTheInstrument = instrument.getBankSlotDump (78);

        RecordingAlertSink alerts;
        ScopedAlertSink alertsInUse (alerts);
        if (c.onTheInstrumentsPanel)
        {
            instrument.selectSlotOnItsPanel (78);
            ASSERT_TRUE (pumpUntil ([&] { return bank.activeRow == 78; }));
        }
        else
        {
            // The value counts from 0, so 4 is BANK 5. With 16 presets to a bank, button 15 is
            // then slot 4 * 16 + 14 = 78, the same slot the other branch selects on the
            // instrument.
            p.getParametersManager().setValue (174, 4.0f);   // BANK 5, then preset button 15
            dynamic_cast<juce::Button&> (*editor.panelEditor->findControl ("15")).setToggleState (true, juce::sendNotificationSync);
        }
        // Traffic from choosing the slot must be over before the instrument may fall silent, so
        // that only the save meets the silence. Alerts raised by the choice are dropped for the
        // same reason: the checks below are about the save alone.
        instrument.waitUntilIdle();
        pump (50);
        instrument.setAnswering (c.answers);
        alerts.clear();

        editor.buttonClicked (editor.save_k.get());
        // The save is over once timer 6 has stopped and the slot sender is idle. This covers both
        // outcomes, since a silent instrument gives no reply to wait for.
        ASSERT_TRUE (pumpUntil ([&] { return ! editor.isTimerRunning (6) && ! page.slotSender.isSending(); }));
        pump (50);

        EXPECT_TRUE (bytesOf (myBass) == myBassBefore) << "no file chosen before the slot is written";
        if (c.answers)
        {
            const auto repaired = SysexReader::readPresetFile (slotFile);
            ASSERT_TRUE (repaired.has_value());
            EXPECT_EQ (repaired->getPresetName(), "Slot 078") << "the instrument's sound for the slot";
            EXPECT_TRUE (alerts.getAlerts().empty()) << alertTexts (alerts).joinIntoString ("\n");
        }
        else
        {
            // With no reply the damaged bytes must stay exactly as they were, and the row must not
            // be marked as modified, as nothing was saved.
            EXPECT_TRUE (bytesOf (slotFile) == damaged);
            EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: \"078.syx\" is not a valid Kolt 9 preset file: it is damaged, "
                                                                "or it holds no Kolt 9 sound.\n\nThe Kolt 9 did not send its sound "
                                                                "for it, so nothing was saved." });
            EXPECT_FALSE (bank.rowModified[78]);
        }
        EXPECT_TRUE (instrument.getBankSlotDump (78) == slotOnTheInstrument) << "the instrument keeps its own slot 78";
        EXPECT_TRUE (instrument.unexpectedMessages().empty());

        // Editors go before the processors they point to.
        editors.clear();
        processors.clear();
    }
}

TEST_F (EditorInstrument, TheNoConnectionWindowAppearsOnlyWhenAPortIsMissing)
{
    // The instrument stays silent throughout, so only the ports decide.
    struct Case { const char* what; bool inputListed, outputListed, hostAsInput; bool expectWindow; };
    const Case cases[] = {
        { "both ports open",             true,  true,  false, false },
        { "the host's MIDI as the input", false, true,  true,  false },
        { "no input",                    false, true,  false, true },
        { "no output",                   true,  false, false, true },
    };

    const juce::String port = SimulatedInstrument::defaultPortName;
    instrument.setAnswering (false);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        instrument.setDevices (c.inputListed ? juce::StringArray (port) : juce::StringArray(),
                               c.outputListed ? juce::StringArray (port) : juce::StringArray());
        auto& p = makeProcessor();
        p.rescanMidiPorts();
        p.openMidiOut (port, false);
        p.openMidiIn (c.hostAsInput ? "DAW" : port, false, 1);
        // The wanted input is stored even when it could not be opened: in the "no input" case the
        // property names a port that the instrument does not list.
        p.getProperties().setValue ("DefaultMidiInput", c.hostAsInput ? "DAW" : port);

        auto& editor = openEditor (p);
        // The cases that expect no window need this wait most, since an absent window proves
        // nothing until the startup ticks have passed.
        ASSERT_TRUE (pumpUntil ([&] { return editor.getStartupTickCount() >= 8; }));
        EXPECT_EQ (editor.getNoConnectionWindow() != nullptr, c.expectWindow);

        editors.clear();
        processors.clear();
    }
}
