/*
 * Checks byte for byte what the processor puts on the wire for requests, parameter values,
 * controllers, the controller mapping and dumps. Most tests hand a table of cases to expectTable,
 * which clears the record, runs one send and compares the hex text, then lets the simulated
 * instrument judge the messages at the end. The cases of a test share one processor, so a property
 * or flag set between two tables stays in force for the later one. An empty expectation means that
 * the send must put nothing on the wire.
 */
#include <gtest/gtest.h>
#include <functional>
#include "InstrumentTest.h"
#include "Protocol/ControllerMapping.h"
#include "Protocol/SysexText.h"

namespace
{
    // One row of a table: send is run on the test's processor, and what is printed if the bytes
    // differ.
    struct Case
    {
        const char* what;
        std::function<void (PluginAudioProcessor&)> send;
        juce::StringArray expected;   // the messages on the wire, as hex text
    };

    // The id has to belong to an existing row, because the result of the lookup is dereferenced at
    // once.
    const ParametersManager::Row& row (PluginAudioProcessor& p, int id)
    {
        return *p.getParametersManager().getRow (id);
    }

    // Each byte brings its own leading blank, so the result is appended directly to hex text:
    // zeros (2) is " 00 00". Text that follows has to start with a blank too.
    juce::String zeros (int count)
    {
        juce::String z;
        for (int i = 0; i < count; ++i)
            z << " 00";
        return z;
    }
}

class Outgoing : public InstrumentTest
{
protected:
    // The wire bytes alone: the instrument checks them but does not answer, so no reply of its
    // leads to a message of the editor's in the middle of a case.
    void SetUp() override
    {
        start();
        instrument.setAnswering (false);
    }

    void expectTable (const std::vector<Case>& cases)
    {
        for (auto& c : cases)
        {
            // Cleared before each case, so that a message left by the previous one cannot count
            // for this one.
            clearSent();
            c.send (*processor);
            EXPECT_EQ (sentHex(), c.expected) << c.what;
        }
        // Every message above is one the instrument understands.
        settle();
        EXPECT_TRUE (instrument.unexpectedMessages().empty());
    }
};

TEST_F (Outgoing, HexTextBecomesBytes)
{
    using SysexText::toBytes;
    EXPECT_EQ (toBytes ("F0 04 0C 06 04 00 00 00 00 00 00 00 00 00 00 00 F7").size(), 17u);
    // An empty token between two blanks becomes a byte 00 and is not skipped.
    EXPECT_EQ (toBytes ("F0  F7"), (std::vector<juce::uint8> { 0xf0, 0x00, 0xf7 }));
    // Only the low eight bits of a token are kept, so 1a2 becomes A2; a token without hex digits
    // becomes 00.
    EXPECT_EQ (toBytes ("7f 7F 1a2 x"), (std::vector<juce::uint8> { 0x7f, 0x7f, 0xa2, 0x00 }));
    // CR and LF each separate tokens, and the empty one between them gives the extra 00.
    EXPECT_EQ (toBytes ("F0\t01\r\n02 F7"), (std::vector<juce::uint8> { 0xf0, 0x01, 0x00, 0x02, 0xf7 }));
    EXPECT_TRUE (toBytes ("").empty());

    // The same conversion seen from the sender: 1a2 turns into A2, which has its top bit set and
    // cannot stand inside a SysEx, so the whole message is held back.
    expectTable ({
        { "two blanks", [] (auto& p) { p.createAndSendSysex ("F0  F7"); }, { "F0 00 F7" } },
        { "either case", [] (auto& p) { p.createAndSendSysex ("F0 7f 7F F7"); }, { "F0 7F 7F F7" } },
        { "a token that reads as no data byte", [] (auto& p) { p.createAndSendSysex ("F0 1a2 F7"); }, {} },
    });
}

TEST_F (Outgoing, EveryTemplateByteForByte)
{
    auto& props = processor->getProperties();

    // Numbers above 127 are split into seven-bit halves, high half first: slot 200 is 1 * 128 + 72
    // and goes out as 01 48. The NRPN select and the plain data entry use controller messages
    // instead of a SysEx, so each of them gives two messages.
    expectTable ({
        { "panel sound, no sysex_id", [] (auto& p) { p.requestPanelSound(); }, { "F0 04 0C 06 00" + zeros (10) + " 00 F7" } },
        { "one preset, slot 200", [] (auto& p) { p.requestPreset (200); }, { "F0 04 0C 06 01 01 48" + zeros (9) + " F7" } },
        { "one preset, slot 0", [] (auto& p) { p.requestPreset (0); }, { "F0 04 0C 06 01 00 00" + zeros (9) + " F7" } },
        { "all presets", [] (auto& p) { p.requestAllPresets(); }, { "F0 04 0C 06 03" + zeros (11) + " F7" } },
        { "global settings", [] (auto& p) { p.requestGlobal(); }, { "F0 04 0C 06 04 00 00 00 00 00 00 00 00 00 00 00 F7" } },
        { "NRPN 6/32", [] (auto& p) { p.requestNrpnParameter (6, 32); }, { "F0 04 0C 06 09 06 20 00 00 00 00 00 00 00 60 00 F7" } },
        { "current NRPN", [] (auto& p) { p.requestCurrentNrpn(); }, { "F0 04 0C 32" + zeros (11) + " 00 F7" } },
        { "mapping", [] (auto& p) { p.requestMapping(); }, { "F0 04 0C 18 01" + zeros (17) + " 01 F7" } },
        { "global setting 23", [] (auto& p) { p.sendGlobalSysexToHardware (5, 1, 2); }, { "F0 04 0C 23 05 01 02 00 F7" } },
        { "parameter change", [] (auto& p) { p.setSelectedparameterAndValue (3, 115, 63, 127); }, { "F0 04 0C 37 01 03 73 3F 7F F7" } },
        { "cancel", [] (auto& p) { p.cancellGet(); }, { "F0 04 08 28 F7" } },
        { "NRPN select", [] (auto& p) { p.setSelectedParameter (3, 95); }, { "B0 63 03", "B0 62 5F" } },
        { "data entry of an on/off value", [] (auto& p) { p.sendValueToOnOffMSB (0, 0.6f); }, { "B0 06 00", "B0 26 01" } },
        { "one controller", [] (auto& p) { p.createCCMidiMessage (7, 100); }, { "B0 07 64" } },
    });

    // The id is read when a message is built, so it takes effect on a running processor. It fills
    // the byte before F7, which is 00 while the property is not set.
    props.setValue ("sysex_id", 5);
    expectTable ({
        { "panel sound, sysex_id 5", [] (auto& p) { p.requestPanelSound(); }, { "F0 04 0C 06 00" + zeros (10) + " 05 F7" } },
        { "NRPN value, sysex_id 5", [] (auto& p) { p.requestNrpnParameter (3, 95); }, { "F0 04 0C 06 09 03 5F 00 00 00 00 00 00 00 60 05 F7" } },
    });

    // Both the NRPN select and the last request above name 3/95, and the state has to hold that
    // address afterwards.
    EXPECT_EQ (processor->getProtocolState().selectedNrpnMsb.load(), 3);
    EXPECT_EQ (processor->getProtocolState().selectedNrpnLsb.load(), 95);
}

// The scaled value is cut down, not rounded: 0.5 * 16383 = 8191.5 goes out as 8191, which is 63 *
// 128 + 127 or 3F 7F, and 0.199 * 5 = 0.995 goes out as 0. An on/off value switches at exactly
// 0.5. A stepped value travels in the last data byte alone, so one above 127 does not fit and
// nothing is sent.
TEST_F (Outgoing, ParameterValuesByEncoder)
{
    // p_Filter_Cutoff (98, NRPN 3/115) is 14-bit, p_Arp_Pattern (8, NRPN 3/25) stepped 0..5,
    // p_Arp_Sync (3, NRPN 3/20) on/off.
    expectTable ({
        { "14-bit at 1.0", [] (auto& p) { p.sendValueTo14BitsMSBLSB (98, 1.0f, row (p, 98)); }, { "F0 04 0C 37 01 03 73 7F 7F F7" } },
        { "14-bit at 0.5", [] (auto& p) { p.sendValueTo14BitsMSBLSB (98, 0.5f, row (p, 98)); }, { "F0 04 0C 37 01 03 73 3F 7F F7" } },
        { "14-bit at 0", [] (auto& p) { p.sendValueTo14BitsMSBLSB (98, 0.0f, row (p, 98)); }, { "F0 04 0C 37 01 03 73 00 00 F7" } },
        { "stepped at 0.2", [] (auto& p) { p.sendValueToSteppedMSB (8, 0.2f, row (p, 8)); }, { "F0 04 0C 37 01 03 19 00 01 F7" } },
        { "stepped at 0.199", [] (auto& p) { p.sendValueToSteppedMSB (8, 0.199f, row (p, 8)); }, { "F0 04 0C 37 01 03 19 00 00 F7" } },
        { "stepped at 1.0", [] (auto& p) { p.sendValueToSteppedMSB (8, 1.0f, row (p, 8)); }, { "F0 04 0C 37 01 03 19 00 05 F7" } },
        { "on/off at 0.5", [] (auto& p) { p.sendValueToOnOffMSB (3, 0.5f, row (p, 3)); }, { "F0 04 0C 37 01 03 14 00 01 F7" } },
        { "on/off at 0.49", [] (auto& p) { p.sendValueToOnOffMSB (3, 0.49f, row (p, 3)); }, { "F0 04 0C 37 01 03 14 00 00 F7" } },
        { "a stepped value above 127 is no data byte", [] (auto& p) { p.sendValueToSteppedMSB (72, 1.0f, row (p, 72)); }, {} },
    });

    // Values that came from the instrument or a preset are not echoed back.
    processor->changeFromPanels = false;
    // The first two inputs did send bytes in the table above, so it is the flag that silences them
    // here. Selecting an NRPN carries no value and still goes out.
    expectTable ({
        { "14-bit, not from the panels", [] (auto& p) { p.sendValueTo14BitsMSBLSB (98, 0.5f, row (p, 98)); }, {} },
        { "stepped, not from the panels", [] (auto& p) { p.sendValueToSteppedMSB (8, 0.2f, row (p, 8)); }, {} },
        { "on/off, not from the panels", [] (auto& p) { p.sendValueToOnOffMSB (3, 1.0f, row (p, 3)); }, {} },
        { "data entry, not from the panels", [] (auto& p) { p.sendValueToOnOffMSB (0, 1.0f); }, {} },
        { "NRPN select is not gated", [] (auto& p) { p.setSelectedParameter (6, 32); }, { "B0 63 06", "B0 62 20" } },
    });
}

class OutgoingInLogic : public Outgoing
{
protected:
    void SetUp() override
    {
        // Replaces the SetUp of Outgoing without calling it, since the kind of host is given to
        // start() and that must happen once.
        start (HostKind::logic);
        instrument.setAnswering (false);
    }
};

// In this host 0.199 * 5 = 0.995 is sent as 1, where the other fixture expects 0. The nudge must
// stay small enough that 0.2 does not become 2, and 1.0 must not pass the top step 5.
TEST_F (OutgoingInLogic, SteppedValuesGetTheirNudge)
{
    expectTable ({
        { "0.2 of 0..5 stays 1", [] (auto& p) { p.sendValueToSteppedMSB (8, 0.2f, row (p, 8)); }, { "F0 04 0C 37 01 03 19 00 01 F7" } },
        { "0.199 becomes 1", [] (auto& p) { p.sendValueToSteppedMSB (8, 0.199f, row (p, 8)); }, { "F0 04 0C 37 01 03 19 00 01 F7" } },
        { "1.0 stays at the top", [] (auto& p) { p.sendValueToSteppedMSB (8, 1.0f, row (p, 8)); }, { "F0 04 0C 37 01 03 19 00 05 F7" } },
    });
}

TEST_F (Outgoing, ControllerChannelIsKeptTo1To16)
{
    struct ChannelCase { juce::var stored; int channel; };
    // The stored channel counts from 0 and one is added before it is cut to 1..16: 15 gives 16, 16
    // would give 17 and stays at 16, and -3 ends on 1. Text without a number counts as 0.
    for (auto c : { ChannelCase { juce::var(), 1 }, ChannelCase { 0, 1 }, ChannelCase { 15, 16 },
                    ChannelCase { 16, 16 }, ChannelCase { -3, 1 }, ChannelCase { "abc", 1 } })
    {
        // An empty var stands for a property that is absent, which has to act like channel 1.
        if (c.stored.isVoid())
            processor->getProperties().removeValue ("midi_channel_in");
        else
            processor->getProperties().setValue ("midi_channel_in", c.stored);
        clearSent();
        processor->createCCMidiMessage (1, 64);
        auto sent = instrument.sentMessages();
        // An ASSERT, because the next line reads the first element.
        ASSERT_EQ (sent.size(), 1u) << c.stored.toString();
        EXPECT_EQ (sent[0].getChannel(), c.channel) << c.stored.toString();
    }
}

TEST_F (Outgoing, ControllerMappingGoesOutAsTriples)
{
    auto mapping = processor->getControllerMapping();
    // The tree is a handle to the processor's own data, so these edits are what gets sent.
    // Emptying it first keeps earlier assignments out of the expected bytes.
    mapping.removeAllProperties (nullptr);
    mapping.setProperty ("74", "Osc1 Octave", nullptr);
    mapping.setProperty ("75", "", nullptr);
    mapping.setProperty ("76", "No Such Parameter", nullptr);
    mapping.setProperty ("200", "Filter Cutoff", nullptr);
    mapping.setProperty ("1", "Pitch Wheel", nullptr);

    // After the header each assignment takes three bytes, the controller and then a number in two
    // bytes: 74 with 79 is 4A 00 4F, and the unassigned 75 is 4B 00 01. They follow in the order
    // in which the properties were set, so controller 1 comes last.
    expectTable ({
        { "74 Osc1 Octave, 75 unassigned, unknown and out-of-range ones left out, ID 0 as unassigned",
          [] (auto& p) { p.sendCCMappingToHardware(); },
          { "F0 04 0C 18 00 00 00 00 00 00 00 00 00 00 01 00 4A 00 4F 4B 00 01 01 00 01 F7" } },
    });
    // Read after expectTable has let the instrument settle, so it has already taken the message
    // in.
    EXPECT_EQ (instrument.getMapping(), (std::map<int, int> { { 1, 1 }, { 74, 79 }, { 75, 1 } }));
}

TEST_F (Outgoing, ValuesThatAreNoDataBytesAreRefused)
{
    // A data byte has to lie in 0..127. One value outside it stops the whole send; it is not
    // masked, and a two-message NRPN select does not go out by half. A template also has to start
    // with F0 and end with F7.
    expectTable ({
        { "NRPN LSB 128", [] (auto& p) { p.setSelectedparameterAndValue (3, 128, 0, 0); }, {} },
        { "data -1", [] (auto& p) { p.setSelectedparameterAndValue (3, 1, 0, -1); }, {} },
        { "setting code -1", [] (auto& p) { p.sendGlobalSysexToHardware (-1, 0, 5); }, {} },
        { "setting value high 128", [] (auto& p) { p.sendGlobalSysexToHardware (5, 128, 0); }, {} },
        { "controller 128", [] (auto& p) { p.createCCMidiMessage (128, 0); }, {} },
        { "controller value 200", [] (auto& p) { p.createCCMidiMessage (1, 200); }, {} },
        { "NRPN select 255", [] (auto& p) { p.setSelectedParameter (255, 0); }, {} },
        { "request NRPN -1", [] (auto& p) { p.requestNrpnParameter (-1, 5); }, {} },
        { "slot -1", [] (auto& p) { p.requestPreset (-1); }, {} },
        { "a status byte inside a template", [] (auto& p) { p.createAndSendSysex ("F0 04 0C 80 F7"); }, {} },
        { "no F7 at the end", [] (auto& p) { p.createAndSendSysex ("F0 04 0C 13"); }, {} },
        { "not a SysEx", [] (auto& p) { p.createAndSendSysex ("90 40 7F"); }, {} },
        { "empty text", [] (auto& p) { p.createAndSendSysex (""); }, {} },
    });

    // The id is a data byte as well, so a bad one stops a request whose other bytes are all in
    // range.
    processor->getProperties().setValue ("sysex_id", 128);
    expectTable ({ { "sysex_id 128", [] (auto& p) { p.requestPanelSound(); }, {} } });
}

TEST_F (Outgoing, DumpsToTheInstrument)
{
    EXPECT_FALSE (processor->sendToPanelSound (SysexReader()));   // a new record holds no dump of the instrument's

    auto dump = SimulatedInstrument::makePresetDump (0x04, 0, {});
    SysexReader preset;
    ASSERT_TRUE (preset.fillPresetFromMemory (dump));
    clearSent();
    EXPECT_TRUE (processor->sendToPanelSound (preset));
    auto sent = instrument.sentMessages();
    ASSERT_EQ (sent.size(), 1u);
    ASSERT_EQ (sent[0].getRawDataSize(), 756);
    EXPECT_TRUE (hexOf (sent[0]).startsWith ("F0 04 0C 04 05 00 00 00 00 00 00 00 00 00 60 00 00 00 00 00 00 00 01 "));
    // The first 23 bytes are the header checked above; the other 733 of the 756 have to match the
    // dump that was read in, byte for byte.
    EXPECT_EQ (juce::MemoryBlock (sent[0].getRawData() + 23, 733), juce::MemoryBlock (static_cast<const char*> (dump.getData()) + 23, 733));
    settle();
    EXPECT_EQ (instrument.getPanelSound(), juce::MemoryBlock (sent[0].getRawData(), 756));

    clearSent();
    {
        // The block ends the lock before the send, so it is held only while the shared preset is
        // edited.
        const juce::ScopedLock guard (processor->currentPresetLock);
        processor->currentPreset->sequence.steps[3].pitch1 = 60;
        processor->currentPreset->sequence.lastStep = 15;
    }
    EXPECT_TRUE (processor->sendActiveSequenceToHardware());
    sent = instrument.sentMessages();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].getRawDataSize(), 414);
    SysexReader back;
    // The sequence travels packed, so the message is decoded again and the two edited fields are
    // compared instead of raw bytes.
    ASSERT_TRUE (back.fillPackedSequenceFromSysex (sent[0]));
    EXPECT_EQ (back.sequence.steps[3].pitch1, 60);
    EXPECT_EQ (back.sequence.lastStep, 15);
    settle();
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}
