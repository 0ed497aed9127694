/*
 * Feeds MIDI to the plugin as the instrument, a keyboard controller or the host would, and checks
 * where each message ends up. Controllers and NRPN data entry change parameters, while sysex
 * replies update settings, the controller mapping, stored bank slots or the current preset. Most
 * tests deliver the message on the test's own thread, then call settle before looking at page
 * calls, files and sent messages, since part of the work is finished later. A recurring check is
 * that what came from the instrument is not sent back to it. Tests that need the preset take its
 * lock, as the plugin's threads share it.
 */
#include <gtest/gtest.h>
#include <thread>
#include "HostRecorder.h"
#include "InstrumentTest.h"
#include "Protocol/ControllerMapping.h"
#include "Protocol/LibrarianMidiCallback.h"

namespace
{

    juce::MidiMessage cc (int controller, int value) { return juce::MidiMessage::controllerEvent (1, controller, value); }

    // The bytes are taken as they stand, with F0 and F7 expected among them. That lets the tests
    // build truncated or unterminated replies.
    juce::MidiMessage sysex (std::vector<juce::uint8> bytes) { return juce::MidiMessage (bytes.data(), (int) bytes.size()); }

    juce::MidiMessage sysex (const juce::MemoryBlock& bytes) { return juce::MidiMessage (bytes.getData(), (int) bytes.getSize()); }

    /** A mapping reply: the 16-byte header, the triples, F7. */
    juce::MidiMessage mappingReply (std::vector<juce::uint8> triples)
    {
        std::vector<juce::uint8> b { 0xf0, 0x04, 0x0c, 0x18, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00 };
        b.insert (b.end(), triples.begin(), triples.end());
        b.push_back (0xf7);
        return sysex (b);
    }

    // Builds the words through the plugin's own codec, so a dump made from them decodes to known
    // values. Both the bank slot and the panel sound tests compare against these.
    std::array<juce::uint16, 244> busyPresetWords()
    {
        // Every parameter word away from 0, as the codec packs them.
        SysexReader preset;
        preset.setPresetName ("Dispatcher Test Sound");
        preset.setPresetCategory (6);
        // Words 100 to 172 get spread-out 14-bit values, the others 1 or 2. As 977 is odd, w * 977
        // is no multiple of 16384 for these w, so none becomes 0. Word 125, the filter cutoff,
        // gets 122125 % 16384 = 7437.
        for (int w = 14; w < KT9_PRESET::numWords; ++w)
            preset.unpackedPreset[(size_t) w] = (juce::uint16) (w >= 100 && w <= 172 ? (w * 977) % 16384 : (w % 2) + 1);
        preset.sequence.firstStep = 3;
        preset.sequence.lastStep = 40;
        // Packing has to come after the name, words and steps are set, because the copy below
        // takes the packed form.
        preset.fillMemoryFromPreset();
        std::array<juce::uint16, 244> words;
        std::copy (preset.packedPreset.words.begin(), preset.packedPreset.words.end(), words.begin());
        return words;
    }

    // Keeps each message together with the thread that delivered it. The calls may come from a
    // thread other than the test's, so both lists are guarded by one lock and handed out as
    // copies.
    class RecordingLibrarian : public LibrarianMidiCallback
    {
    public:
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
        {
            std::scoped_lock guard (lock);
            seen.push_back (m);
            threads.push_back (std::this_thread::get_id());
        }
        std::vector<juce::MidiMessage> messages() const { std::scoped_lock guard (lock); return seen; }
        std::vector<std::thread::id> callingThreads() const { std::scoped_lock guard (lock); return threads; }

    private:
        // Mutable so that the const getters can lock it too.
        mutable std::mutex lock;
        std::vector<juce::MidiMessage> seen;
        std::vector<std::thread::id> threads;
    };
}

// Gives each test an instance with an open editor and a recording librarian. The editor matters:
// without one, bank slots are not stored and the pitch wheel is not followed.
class Dispatcher : public InstrumentTest
{
protected:
    void SetUp() override
    {
        start (HostKind::other, { kolt, "Keys" }, { kolt });
        openEditor();
        processor->setLibrarianMidiCallback (&librarian);
    }

    void TearDown() override
    {
        // The librarian is a member of this fixture and the processor was given its address, so it
        // is taken away before the base class shuts things down.
        processor->setLibrarianMidiCallback (nullptr);
        InstrumentTest::TearDown();
    }

    /** A message from the instrument, delivered on this thread as its MIDI input would. */
    void fromInstrument (const juce::MidiMessage& m) { ASSERT_TRUE (instrument.sendFromDevice (kolt, m)); }

    // The value in the row's own range, such as 0 to 16383 for the cutoff, where getParameter
    // gives 0 to 1.
    float native (int id) { return processor->getParametersManager().getValue (id); }

    // Prepares a starting value without sending it. The scope turns sending off for this thread,
    // so later checks of the sent messages see nothing of the preparation.
    void setNative (int id, float value)
    {
        PluginAudioProcessor::ScopedParameterSending quiet (*processor, false);
        processor->setParameter (id, processor->getParametersManager().convertTo01 (id, value));
    }

    juce::PropertiesFile& props() { return processor->getProperties(); }

    RecordingLibrarian librarian;
};

TEST_F (Dispatcher, TheKeyboardControllersMessagesGoStraightToTheInstrument)
{
    ASSERT_TRUE (processor->openMidiIn ("Keys", false, 2));
    settle();
    clearSent();
    // Forgets what opening the input caused, so that the later check for no page calls covers just
    // the three messages from the keyboard.
    pages.clear();
    auto before = processor->getParameter (98);

    auto note = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100);
    // A full panel sound, chosen because it would visibly change the cutoff if it were mistaken
    // for the instrument's reply.
    auto dump = sysex (SimulatedInstrument::makePresetDump (0x04, 0, busyPresetWords()));
    ASSERT_TRUE (instrument.sendFromDevice ("Keys", note));
    ASSERT_TRUE (instrument.sendFromDevice ("Keys", cc (99, 3)));
    ASSERT_TRUE (instrument.sendFromDevice ("Keys", dump));
    settle();

    EXPECT_EQ (sentHex(), (juce::StringArray { hexOf (note), hexOf (cc (99, 3)), hexOf (dump) }));
    EXPECT_TRUE (librarian.messages().empty());
    EXPECT_TRUE (pages.calls.isEmpty());   // no LED either
    EXPECT_EQ (processor->getParameter (98), before);
    // CC 99 was passed on but must not select anything here, or a later data entry from the
    // instrument could land on the wrong parameter.
    EXPECT_EQ (processor->getProtocolState().selectedNrpnMsb.load(), 0);
    EXPECT_FALSE (processor->sysexSeen.load());

    // The same device name on the instrument's input is the instrument's: the port tells them apart.
    EXPECT_EQ (props().getValue ("KbControllerInput"), "Keys");
    fromInstrument (note);
    settle();
    EXPECT_EQ (librarian.messages().size(), 1u);
    EXPECT_EQ (pages.calls, juce::StringArray { "led" });
}

TEST_F (Dispatcher, TheLedAndTheLibrarianSeeMessagesFirst)
{
    // Covers one message of each common kind, including a note-on with velocity 0, which MIDI
    // treats as a note-off, and a sysex of another maker. The librarian must get all seven, even
    // those the dispatcher has no use for.
    for (auto& m : { cc (1, 5), juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1), juce::MidiMessage::pitchWheel (1, 9000),
                     juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), juce::MidiMessage::noteOff (1, 60),
                     juce::MidiMessage::programChange (1, 3), sysex ({ 0xf0, 0x01, 0x02, 0xf7 }) })
        fromInstrument (m);
    settle();
    EXPECT_EQ (librarian.messages().size(), 7u);
    EXPECT_EQ (pages.calls.joinIntoString (","), "led,programChanged 3");   // the flashes are merged
    EXPECT_EQ (processor->getLastPitchWheelValue(), 9000);

    processor->setPageLink (nullptr);
    fromInstrument (juce::MidiMessage::pitchWheel (1, 100));
    EXPECT_EQ (processor->getLastPitchWheelValue(), 9000);   // no editor: the wheel is not followed
}

//==============================================================================
TEST_F (Dispatcher, DataEntryFollowsTheStepRules)
{
    // Each step names the value expected straight after its message, so the test shows which
    // message of a sequence takes effect, not just the final result.
    struct Step { juce::MidiMessage message; int id; float expectedNative; };
    struct Case { const char* what; std::function<void()> before; std::vector<Step> steps; };

    const auto osc1Octave = 78, cutoff = 98;
    // The cases run in order on one instance, so the later cutoff cases start from what the one
    // before left. For a 14-bit row, CC 6 is merely held and CC 38 applies both halves: 64 and 0
    // give 8192. For a stepped row, CC 38 sets the step directly, while a CC 6 of 0 takes effect
    // from step 1 but not from step 3. In the last case address 100/100 is unknown, so the cutoff
    // stays selected and 0 * 128 + 1 = 1 reaches it.
    for (auto& c : std::vector<Case> {
             { "Osc1 Octave at 1: CC 6 = 0 sets 0, CC 38 = 2 sets 2", [&] { setNative (osc1Octave, 1); },
               { { cc (99, 3), osc1Octave, 1 }, { cc (98, 95), osc1Octave, 1 }, { cc (6, 0), osc1Octave, 0 }, { cc (38, 2), osc1Octave, 2 } } },
             { "Osc1 Octave at 3: CC 6 = 0 is ignored, CC 38 = 2 sets 2", [&] { setNative (osc1Octave, 3); },
               { { cc (99, 3), osc1Octave, 3 }, { cc (98, 95), osc1Octave, 3 }, { cc (6, 0), osc1Octave, 3 }, { cc (38, 2), osc1Octave, 2 } } },
             { "a 14-bit value at 127/127", [] {},
               { { cc (99, 3), cutoff, 0 }, { cc (98, 115), cutoff, 0 }, { cc (6, 127), cutoff, 0 }, { cc (38, 127), cutoff, 16383 } } },
             { "a 14-bit value at 64/0", [] {},
               { { cc (99, 3), cutoff, 16383 }, { cc (98, 115), cutoff, 16383 }, { cc (6, 64), cutoff, 16383 }, { cc (38, 0), cutoff, 8192 } } },
             { "an unknown NRPN keeps the previous parameter", [] {},
               { { cc (99, 100), cutoff, 8192 }, { cc (98, 100), cutoff, 8192 }, { cc (6, 0), cutoff, 8192 }, { cc (38, 1), cutoff, 1 } } },
         })
    {
        c.before();
        for (auto& s : c.steps)
        {
            fromInstrument (s.message);
            EXPECT_NEAR (native (s.id), s.expectedNative, 0.01f) << c.what << " after " << hexOf (s.message);
        }
    }
    settle();
    EXPECT_TRUE (sentHex().isEmpty());   // nothing from the instrument goes back to it
}

TEST_F (Dispatcher, MappedControllersAndProgramChanges)
{
    // A ValueTree copy refers to the same data, so the assignments below reach the processor's own
    // mapping.
    auto mapping = processor->getControllerMapping();
    mapping.setProperty ("74", "Osc1 Octave", nullptr);
    mapping.setProperty ("1", "Mod Wheel", nullptr);
    mapping.setProperty ("75", "", nullptr);

    fromInstrument (cc (74, 64));
    // The controller's 0 to 127 is spread over the steps 0 to 3. The middle value 64 lands on step
    // 2, which reads back as 2/3.
    EXPECT_NEAR (processor->getParameter (78), 2.0f / 3.0f, 1e-6);
    fromInstrument (cc (1, 127));
    EXPECT_EQ (processor->getParameter (1), 1.0f);
    auto before = processor->getParameter (79);
    fromInstrument (cc (75, 100));   // unassigned
    fromInstrument (cc (76, 100));   // not in the mapping
    EXPECT_EQ (processor->getParameter (79), before);

    // The bank select is remembered until the program change arrives: bank 1 and program 5 give 1
    // * 128 + 5 = 133.
    fromInstrument (cc (0, 0));
    fromInstrument (cc (32, 1));
    fromInstrument (juce::MidiMessage::programChange (1, 5));
    EXPECT_EQ (processor->getCurrentProgramNumber(), 133);
    settle();
    EXPECT_TRUE (pages.callsWithoutLed().contains ("programChanged 133"));
    EXPECT_TRUE (sentHex().isEmpty());
}

TEST_F (Dispatcher, ANewBankNumberLeavesBankMode)
{
    // Bank mode is switched on quietly first, so the single message expected at the end can only
    // be the one that switches it off.
    setNative (173, 1);
    fromInstrument (cc (99, 6));
    fromInstrument (cc (98, 33));
    fromInstrument (cc (38, 3));
    EXPECT_EQ (native (174), 3.0f);
    EXPECT_EQ (native (173), 0.0f);
    // With bank mode left, the program that was current no longer describes the sound, and -1
    // stands for no known program.
    EXPECT_EQ (processor->getCurrentProgramNumber(), -1);
    // Bank mode is left on the instrument too, as a change of the panel's own.
    EXPECT_EQ (sentHex(), juce::StringArray { "F0 04 0C 37 01 06 20 00 00 F7" });
}

//==============================================================================
TEST_F (Dispatcher, GlobalSettingsGoToTheProperties)
{
    // Words not named here stay 0. The three words 47 to 49 are joined with dots into the firmware
    // text, here "1.1.2".
    std::array<juce::uint16, 268> words {};
    words[2] = 37;       // last received preset
    words[47] = 1; words[48] = 1; words[49] = 2;
    words[6] = 1;        // knob_mode
    auto dump = SimulatedInstrument::makeGlobalsDump (words);
    fromInstrument (sysex (dump));
    settle();

    EXPECT_EQ (props().getValue ("FirmwareVersion"), "1.1.2");
    EXPECT_TRUE (props().getBoolValue ("HardwareIsConnected"));
    EXPECT_EQ (props().getIntValue ("knob_mode"), 1);
    EXPECT_EQ (processor->getCurrentProgramNumber(), 37);
    EXPECT_EQ (native (174), 2.0f);
    EXPECT_TRUE (processor->sysexSeen.load());
    EXPECT_EQ (sentHex(), juce::StringArray { "F0 04 0C 06 09 06 20 00 00 00 00 00 00 00 60 00 F7" });
    // The program number from the settings is reported as known, not as changed, unlike the one
    // from a program change.
    EXPECT_EQ (pages.callsWithoutLed(), (juce::StringArray { "programKnown 37", "settingsRefresh 60" }));
}

TEST_F (Dispatcher, SettingsRepliesOfTheWrongLengthChangeNoSettingButShowTheInstrument)
{
    struct Case { const char* what; juce::MidiMessage message; const char* firmware; };
    // The two extra bytes go into the middle, so the header and the closing F7 stay right and the
    // length is the one thing wrong with the dump.
    auto longDump = SimulatedInstrument::makeGlobalsDump ({});
    longDump.insert ("\x01\x02", 2, 100);
    for (auto& c : std::vector<Case> {
             { "a settings dump of 830 bytes", sysex (longDump), "Invalid sysex: 830" },
             { "a single setting of 8 bytes", sysex ({ 0xf0, 0x04, 0x0c, 0x23, 0x00, 0x00, 0x01, 0xf7 }), "Invalid sysex: 8" },
         })
    {
        // Reset for each case. The flag starts false and the setting at 2, so a true flag must
        // come from this reply and an unchanged 2 shows that none of its values was used.
        pages.clear();
        props().setValue ("knob_mode", 2);
        props().setValue ("HardwareIsConnected", false);
        fromInstrument (c.message);
        settle();
        // The message's length is written where the firmware version normally stands, which makes
        // the bad reply visible on the settings page.
        EXPECT_EQ (props().getValue ("FirmwareVersion"), c.firmware) << c.what;
        EXPECT_TRUE (props().getBoolValue ("HardwareIsConnected")) << c.what;
        EXPECT_EQ (props().getIntValue ("knob_mode"), 2) << c.what;
        EXPECT_EQ (pages.callsWithoutLed(), juce::StringArray { "settingsRefresh 10" }) << c.what;
    }
}

TEST_F (Dispatcher, OneSettingAndTheExternalMapsOfThePreset)
{
    fromInstrument (sysex ({ 0xf0, 0x04, 0x0c, 0x23, 0x00, 0x00, 0x01, 0x00, 0xf7 }));   // knob_mode 1
    EXPECT_EQ (props().getIntValue ("knob_mode"), 1);

    // The number is looked up in the settings table, so the test follows the table if its rows
    // change.
    auto row = processor->getGlobalSettings().findByName ("ext_pitch_map");
    ASSERT_TRUE (row.isValid());
    const auto id = (juce::uint8) row["SysexID"].toString().getIntValue();
    // The value follows the setting's number, high part first: 1 * 128 + 5 = 133.
    fromInstrument (sysex ({ 0xf0, 0x04, 0x0c, 0x23, id, 0x01, 0x05, 0x00, 0xf7 }));
    EXPECT_EQ (props().getIntValue ("ext_pitch_map"), 133);
    const juce::ScopedLock guard (processor->currentPresetLock);
    // This setting also belongs to the sound, so it is written to word 179 of the current preset
    // as well as to the properties.
    EXPECT_EQ (processor->currentPreset->unpackedPreset[179], 133);
}

TEST_F (Dispatcher, AMappingReplyRebuildsTheMapping)
{
    // A triple is the controller followed by a two-byte number that is one more than the
    // parameter's ID: 0x63 is 99, so ID 98. The number 1 means ID 0, which counts as unassigned
    // and gets an empty description.
    fromInstrument (mappingReply ({ 0x4a, 0x00, 0x01,      // 74 unassigned
                                    0x13, 0x00, 0x63,      // 19 -> ID 98
                                    0x01, 0x00, 0x01 + 1,  // 1 -> ID 1
                                    0x78, 0x00, 0x05,      // 120 is never stored
                                    0x05, 0x00, 0x01 }));  // 5 -> ID 0: unassigned
    settle();
    auto entries = processor->getControllerMappingRecord().getEntries();
    // Five triples give four entries, as controller 120 is left out. The entries keep the order of
    // the reply, 74, 19, 1, 5, and so does the stored text checked further down.
    ASSERT_EQ (entries.size(), 4u);
    EXPECT_EQ (entries[0].controller, 74);
    EXPECT_EQ (entries[0].description, "");
    EXPECT_EQ (entries[1].description, "Filter Cutoff");
    EXPECT_EQ (entries[2].description, "Mod Wheel");
    EXPECT_EQ (entries[3].description, "");
    EXPECT_EQ (processor->getControllerMapping().getNumProperties(), 4);
    EXPECT_EQ (processor->getControllerMapping()["19"].toString(), "Filter Cutoff");
    EXPECT_EQ (props().getValue ("CCMAPPING"), "<CCMAPPING 74=\"\" 19=\"Filter Cutoff\" 1=\"Mod Wheel\" 5=\"\"/>");
    EXPECT_EQ (pages.callsWithoutLed(), (juce::StringArray { "mappingReceived", "settingsRefresh 10" }));

    // Controller 19 now moves the cutoff.
    fromInstrument (cc (19, 127));
    EXPECT_EQ (processor->getParameter (98), 1.0f);
}

TEST_F (Dispatcher, ShortOrStrayRepliesChangeNothing)
{
    // A valid reply and a distinctive last step come first. Against empty defaults, a stray
    // message that cleared the mapping or the sequence would go unnoticed.
    fromInstrument (mappingReply ({ 0x13, 0x00, 0x63 }));
    {
        const juce::ScopedLock guard (processor->currentPresetLock);
        processor->currentPreset->sequence.lastStep = 20;
    }
    const auto mappingBefore = props().getValue ("CCMAPPING");

    for (auto& m : std::vector<juce::MidiMessage> {
             sysex ({ 0xf0, 0x04, 0x0c, 0x32, 0x03, 0xf7 }),                                         // a short selected NRPN
             sysex ({ 0xf0, 0x04, 0x0c, 0x36, 0xf7 }),                                               // a short program
             sysex ({ 0xf0, 0x04, 0x0c, 0x02, 0x00, 0x7f, 0x7f, 0xf7 }),                             // a short bank slot
             sysex ({ 0xf0, 0x04, 0x0c, 0x04, 0x05, 0xf7 }),                                         // a short panel sound
             sysex ({ 0xf0, 0x04, 0x0c, 0x18, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x13, 0x00, 0x63 }),  // no F7
             sysex ({ 0xf0, 0x05, 0x0c, 0x18, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0xf7 }),  // another maker's
             sysex (std::vector<juce::uint8> { 0xf0, 0xf7 }),
         })
        fromInstrument (m);
    settle();

    EXPECT_EQ (props().getValue ("CCMAPPING"), mappingBefore);
    EXPECT_EQ (processor->getControllerMappingRecord().getEntries().size(), 1u);
    const juce::ScopedLock guard (processor->currentPresetLock);
    EXPECT_EQ (processor->currentPreset->sequence.lastStep, 20);
    EXPECT_EQ (processor->getCurrentProgramNumber(), -1);
    EXPECT_EQ (processor->getProtocolState().selectedNrpnMsb.load(), 0);
    // An iterator that finds no .syx file equals the default-made end iterator, so this says that
    // the short slot reply created no file.
    EXPECT_TRUE (juce::RangedDirectoryIterator (processor->getFolders().hardwareBankFolder, false, "*.syx") == juce::RangedDirectoryIterator());
}

TEST_F (Dispatcher, SelectedNrpnAndProgramReplies)
{
    // The reply names address 3/115 and takes the place of CC 99 and CC 98: the data entry that
    // follows needs no selection of its own.
    fromInstrument (sysex ({ 0xf0, 0x04, 0x0c, 0x32, 0x03, 0x73, 0xf7 }));
    EXPECT_EQ (processor->getProtocolState().selectedParameter.load(), 98);
    fromInstrument (cc (38, 5));   // data entry now reaches the cutoff
    EXPECT_EQ (native (98), 5.0f);

    // Two 7-bit halves again: 1 * 128 + 2 = 130.
    fromInstrument (sysex ({ 0xf0, 0x04, 0x0c, 0x36, 0x01, 0x02, 0xf7 }));
    EXPECT_EQ (processor->getCurrentProgramNumber(), 130);
    settle();
    EXPECT_TRUE (pages.callsWithoutLed().contains ("programChanged 130"));
}

//==============================================================================
TEST_F (Dispatcher, BankSlotsAreStoredAndLoaded)
{
    auto slot200 = SimulatedInstrument::makePresetDump (0x02, 200, busyPresetWords());
    fromInstrument (sysex (slot200));
    settle();

    // Slot files are named with three digits and hold the received dump byte for byte, as the
    // comparison below requires.
    auto file = processor->getFolders().hardwareBankFolder.getChildFile ("200.syx");
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_EQ (written, slot200);
    // The order shows the path of a slot: it is written to the bank folder first, and the sound is
    // then loaded from that file.
    EXPECT_EQ (pages.callsWithoutLed(), (juce::StringArray { "slotStored 200 new", "librarian 2", "fileLoaded 200.syx",
                                                             "presetLoaded 6", "slotLoaded 200" }));
    EXPECT_EQ (processor->getCurrentProgramNumber(), 200);
    EXPECT_EQ (props().getValue ("PresetSelectorFolder"), processor->getFolders().hardwareBankFolder.getFullPathName());
    // Word 125 as the test sound filled it, 7437.
    EXPECT_NEAR (native (98), (float) ((125 * 977) % 16384), 0.5f);

    // Held off after a choice on the panel: stored, not loaded.
    pages.clear();
    processor->acceptDumps = false;
    // Timer 1 ends the hold by setting acceptDumps again after a second; the pump of 1100 ms
    // further down waits for it.
    processor->startTimer (1, 1000);
    auto slot7 = SimulatedInstrument::makePresetDump (0x02, 7, {});
    fromInstrument (sysex (slot7));
    settle();
    EXPECT_TRUE (processor->getFolders().hardwareBankFolder.getChildFile ("007.syx").existsAsFile());
    EXPECT_EQ (pages.callsWithoutLed(), (juce::StringArray { "slotStored 7 new", "librarian 2" }));
    EXPECT_EQ (processor->getCurrentProgramNumber(), 200);
    pump (1100);
    EXPECT_TRUE (processor->acceptDumps.load());

    // A slot number past the bank, and any slot while no editor is open: no file.
    auto slot300 = SimulatedInstrument::makePresetDump (0x02, 300, {});
    fromInstrument (sysex (slot300));
    processor->setPageLink (nullptr);
    // Cleared so that the check below proves something: without an editor the slot is not stored,
    // yet the sysex must still count as seen.
    processor->sysexSeen = false;
    fromInstrument (sysex (SimulatedInstrument::makePresetDump (0x02, 9, {})));
    EXPECT_TRUE (processor->sysexSeen.load());
    EXPECT_FALSE (processor->getFolders().hardwareBankFolder.getChildFile ("300.syx").exists());
    EXPECT_FALSE (processor->getFolders().hardwareBankFolder.getChildFile ("009.syx").exists());
}

TEST_F (Dispatcher, ThePanelSoundLoadsEveryParameterAndEncodesBackToTheSameBytes)
{
    auto dump = SimulatedInstrument::makePresetDump (0x04, 0, busyPresetWords());
    // The simulated instrument answers a request with this dump, so the test covers the whole
    // round from the request to the loaded parameters.
    instrument.setPanelSound (dump);
    HostRecorder host (*processor);

    processor->requestPanelSound();
    settle();

    SysexReader expected;
    ASSERT_TRUE (expected.fillPresetFromMemory (dump));
    auto& table = processor->getParametersManager();
    int checked = 0;
    for (int id = 0; id < table.getNumParameters(); ++id)
    {
        // Rows without a word in the preset have a structureId of 0 or less, and a preset dump can
        // say nothing about them.
        auto s = table.getRow (id)->structureId;
        if (s <= 0)
            continue;
        auto w = expected.unpackedPreset[(size_t) s];
        auto* row = table.getRow (id);
        // A word becomes a value in one of three ways: a "float" row takes it as it is, an on/off
        // row (step size "64") turns anything but 0 into 1, and a stepped row limits it to its
        // range. A word of 2 in an on/off row therefore reads 1.
        auto expectedNative = row->type == "float" ? (float) w
                            : row->midiStepSize == "64" ? (w != 0 ? 1.0f : 0.0f)
                            : juce::jlimit (row->min, row->max, (float) w);
        EXPECT_NEAR (table.getValue (id), expectedNative, 0.01f) << row->name;
        ++checked;
    }
    // The count guards against the loop skipping rows unnoticed: 176 rows less the seven named
    // give 169.
    EXPECT_EQ (checked, 169);   // every row but the pitch wheel, the output volume and 171..175
    EXPECT_TRUE (props().getBoolValue ("HardwareIsConnected"));
    EXPECT_TRUE (sentHex().size() == 1);   // the request, nothing sent back
    EXPECT_FALSE (host.lastValues().empty());
    for (auto& e : host.getEvents())
        EXPECT_TRUE (e.onMessageThread);

    // Encoding the loaded sound again gives the bytes it came from.
    SysexReader current;
    {
        const juce::ScopedLock guard (processor->currentPresetLock);
        // Copied under the lock, so the encoding below can work on its own sound without holding
        // up other threads.
        current = *processor->currentPreset;
    }
    current.fillMemoryFromPreset();
    ASSERT_EQ (current.getDump().getSize(), 756u);
    // The comparison leaves out the first 23 bytes and covers the remaining 733 of the 756.
    EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (current.getDump().getData()) + 23, 733),
               juce::MemoryBlock (static_cast<const char*> (dump.getData()) + 23, 733));
    const juce::ScopedLock guard (processor->currentPresetLock);
    EXPECT_EQ (processor->currentPreset->sequence.firstStep, 3);
    EXPECT_EQ (processor->currentPreset->sequence.lastStep, 40);
    EXPECT_EQ (processor->savedSequence.lastStep, 40);
}

TEST_F (Dispatcher, LoadingAPresetWithSendingSendsEveryParameter)
{
    SysexReader preset;
    ASSERT_TRUE (preset.fillPresetFromMemory (SimulatedInstrument::makePresetDump (0x04, 0, busyPresetWords())));
    processor->loadPreset (preset, true);
    settle();
    // Each parameter of the preset (169 of them) once; the two sequence steps are never sent.
    // The four rows without an NRPN all set address 0/0: of those, one still waiting when the
    // next came was dropped.
    std::map<int, int> perAddress;
    // A single parameter change is 10 bytes long, with its address in bytes 5 and 6. The cutoff at
    // 3/115 is counted under 3 * 128 + 115 = 499.
    for (auto& m : instrument.sentMessages())
        if (m.getRawDataSize() == 10)
            ++perAddress[m.getRawData()[5] * 128 + m.getRawData()[6]];
    // Four of the 169 parameters share address 0/0, so 165 addresses of their own and that one
    // make 166.
    EXPECT_EQ (perAddress.size(), 166u);
    for (auto [address, count] : perAddress)
        EXPECT_EQ (count, address == 0 ? std::clamp (count, 1, 4) : 1) << address;
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
    // One 14-bit, one stepped and one on/off row, to compare the value that arrived in the
    // instrument with the table for each kind of encoding.
    for (int id : { 98, 8, 3 })
    {
        auto* row = processor->getParametersManager().getRow (id);
        EXPECT_EQ (instrument.getNrpnValue (row->nrpnMsb, row->nrpnLsb), (int) std::lround (native (id))) << row->name;
    }

    // A file that holds no preset changes nothing.
    auto junk = data.home().getChildFile ("junk.syx");
    junk.replaceWithText ("not a preset");
    clearSent();
    auto before = native (98);
    processor->loadPreset (junk, true);
    EXPECT_EQ (native (98), before);
    EXPECT_TRUE (sentHex().isEmpty());
}

TEST_F (Dispatcher, AStepSequenceReplyBecomesTheCurrentSequence)
{
    SysexReader source;
    source.sequence.firstStep = 2;
    source.sequence.lastStep = 33;
    source.sequence.steps[5].pitch1 = 64;
    // The message is made from the packed form, so the steps have to be packed after the last
    // change to them.
    source.PackSequence (source.packedPreset);
    fromInstrument (sysex (source.createMemoryFromPackedSequence()));
    settle();

    // The two step rows of the table have to follow the received sequence, or the host and the
    // editor would go on showing the old range.
    EXPECT_EQ (processor->getParametersManager().getValue (172), 33.0f);
    EXPECT_EQ (processor->getParametersManager().getValue (171), 2.0f);
    EXPECT_TRUE (pages.callsWithoutLed().contains ("sequenceChanged"));
    EXPECT_TRUE (sentHex().isEmpty());
    const juce::ScopedLock guard (processor->currentPresetLock);
    EXPECT_EQ (processor->currentPreset->sequence.steps[5].pitch1, 64);
    // The saved copy is replaced together with the current sequence.
    EXPECT_EQ (processor->savedSequence.lastStep, 33);
}

//==============================================================================
TEST_F (Dispatcher, TheHostsMidiStandsForTheInstrumentOffTheAudioThread)
{
    // Naming the host as the MIDI input makes the block's messages count as the instrument's; the
    // pump lets the change of setting take effect before the block is processed.
    props().setValue ("DefaultMidiInput", "DAW");
    pump();

    juce::MidiBuffer midi;
    // The knob move to 16383 sits at sample 0 and the slot dump at sample 5. Their order must
    // survive the handover to another thread, as the final cutoff tells which was applied last.
    for (auto& m : { cc (99, 3), cc (98, 115), cc (6, 127), cc (38, 127) })
        midi.addEvent (m, 0);
    midi.addEvent (sysex (SimulatedInstrument::makePresetDump (0x02, 12, busyPresetWords())), 5);

    juce::AudioBuffer<float> audio (2, 64);
    audio.clear();
    processor->setPlayConfigDetails (2, 2, 44100.0, 64);
    // processBlock is called on the test's thread, which therefore plays the audio thread. Loading
    // a slot reads and writes files, work that must not be done there.
    const auto audioThread = std::this_thread::get_id();
    processor->processBlock (audio, midi);
    // processBlock just hands the messages over, so the results may be read only after the other
    // thread has worked through them.
    ASSERT_TRUE (processor->waitForHostMidi());
    settle();

    EXPECT_EQ (native (98), 12.0f * 0.0f + (float) ((125 * 977) % 16384));   // the slot loaded after the knob
    EXPECT_TRUE (processor->getFolders().hardwareBankFolder.getChildFile ("012.syx").existsAsFile());
    // Four controllers and one dump. The count also keeps the loop below from passing on an empty
    // list.
    ASSERT_EQ (librarian.callingThreads().size(), 5u);
    for (auto& t : librarian.callingThreads())
        EXPECT_NE (t, audioThread);
    EXPECT_TRUE (sentHex().isEmpty());
}

//==============================================================================
TEST_F (Dispatcher, AFloodOfKnobMovesIsAppliedInFull)
{
    // Taken away here so that the roughly 350,000 messages of the flood are not all copied into
    // the recorder.
    processor->setLibrarianMidiCallback (nullptr);
    HostRecorder host (*processor);
    const int moves = 100000;
    const int ids[] = { 98, 22, 1, 8, 78, 3 };   // 14-bit, 14-bit, 14-bit, stepped, stepped, on/off
    // Written by the MIDI thread and read after the join, so it needs no lock.
    std::map<int, float> lastNormalised;

    std::thread midiThread ([&]
    {
        auto& table = processor->getParametersManager();
        for (int i = 0; i < moves; ++i)
        {
            const auto id = ids[i % 6];
            auto* row = table.getRow (id);
            instrument.sendFromDevice (kolt, cc (99, row->nrpnMsb));
            instrument.sendFromDevice (kolt, cc (98, row->nrpnLsb));
            if (row->type == "float")
            {
                // Stepping by 37 changes both halves of the value often, so a half paired with the
                // wrong partner would give a wrong result. The value 300, for example, goes out as
                // 2 and 44.
                const int v = (i * 37) % 16384;
                instrument.sendFromDevice (kolt, cc (6, v / 128));
                instrument.sendFromDevice (kolt, cc (38, v % 128));
                lastNormalised[id] = (float) v / 16383.0f;
            }
            else
            {
                // Counts up by one each time the same row comes round, then wraps after its
                // highest step. CC 38 alone is sent, as it sets a step directly whatever the
                // current one is.
                const int v = (i / 6) % ((int) row->max + 1);
                instrument.sendFromDevice (kolt, cc (38, v));
                lastNormalised[id] = table.convertTo01 (id, (float) v);
            }
        }
    });
    midiThread.join();
    settle();
    pump (100);

    for (auto [id, value] : lastNormalised)
    {
        // Moves on the way may be merged, but the last value of each row must have reached both
        // the table and the host.
        EXPECT_NEAR (processor->getParameter (id), value, 1e-6) << id;
        EXPECT_NEAR (host.lastValues()[id], value, 1e-6) << id;
    }
    EXPECT_TRUE (sentHex().isEmpty());
}
