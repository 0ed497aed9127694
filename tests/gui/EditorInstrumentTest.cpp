#include "EditorTestFixture.h"
#include "Presets/Alerts.h"

// The editor with its processor's own actions and a simulated instrument that answers.

namespace
{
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
}

class EditorInstrument : public EditorTest
{
protected:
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

    PluginAudioProcessorEditor& openEditor (PluginAudioProcessor& p)
    {
        editors.push_back (std::make_unique<PluginAudioProcessorEditor> (&p));
        return *editors.back();
    }

    void setInstrumentSound (const juce::String& name)
    {
        SysexReader sound;
        sound.setPresetName (name);
        sound.fillMemoryFromPreset();
        instrument.setPanelSound (sound.getDump());
    }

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

    EXPECT_EQ (countSent ({ 0xf0, 0x04, 0x0c, 0x06, 0x04 }), 1) << "the global settings";
    EXPECT_EQ (countSent ({ 0xf0, 0x04, 0x0c, 0x06, 0x00 }), 1) << "the panel sound";

    ASSERT_TRUE (pumpUntil ([&] { return editor.getStartupTickCount() >= 8; }, 5000));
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
    SysexReader old;
    old.setPresetName ("Old");
    ASSERT_TRUE (old.writePresetToFile (file));

    auto& editor = openEditor (p);
    ASSERT_TRUE (pumpUntil ([&] { return editor.getStartupTickCount() >= 1; }, 2000));
    editor.panelLibrarian->loadedFile = file;
    setInstrumentSound ("Tweaked On Kolt");

    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse (alerts);
    editor.buttonClicked (editor.save_k.get());

    EXPECT_TRUE (pumpUntil ([&] { return SysexReader (file).getPresetName() == "Tweaked On Kolt"; }, 900))
        << "written once the reply is in, before the second is up";
    EXPECT_TRUE (alerts.getAlerts().empty());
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
        p.getProperties().setValue ("DefaultMidiInput", c.hostAsInput ? "DAW" : port);

        auto& editor = openEditor (p);
        ASSERT_TRUE (pumpUntil ([&] { return editor.getStartupTickCount() >= 8; }, 5000));
        EXPECT_EQ (editor.getNoConnectionWindow() != nullptr, c.expectWindow);

        editors.clear();
        processors.clear();
    }
}
