/*
 * Checks the table that links destination codes to eight-character names, then what the processor
 * sends for them. The table is a ValueTree whose property names are the codes and whose values are
 * the names, so its property order is the order of the entries. The first three tests read one
 * shared copy of it through the lookup functions. The last one runs a processor against a
 * simulated instrument and compares whole MIDI messages byte by byte.
 */
#include <gtest/gtest.h>
#include "Parameters/DestinationCodes.h"
#include "PluginProcessor.h"
#include "SimulatedInstrument.h"
#include "TempDataFolder.h"
#include <set>

namespace
{
    // Built on first use and then shared by the tests, which only read it.
    const juce::ValueTree& table()
    {
        static const auto codes = DestinationCodes::createTree();
        return codes;
    }
}

TEST (DestinationCodes, TableHoldsNinetySevenCodesInFirstSetOrder)
{
    auto& t = table();
    EXPECT_EQ (t.getType().toString(), "CVSpecialValues");
    ASSERT_EQ (t.getNumProperties(), 97);

    EXPECT_EQ (t.getPropertyName (0).toString(), "0");
    EXPECT_EQ (t[t.getPropertyName (0)].toString(), " Default");
    EXPECT_EQ (t.getPropertyName (91).toString(), "254");
    EXPECT_EQ (t[t.getPropertyName (91)].toString(), "ST1 RSET");
    EXPECT_EQ (t.getPropertyName (96).toString(), "252");
    EXPECT_EQ (t[t.getPropertyName (96)].toString(), "SUST PED");

    // The five codes only the gate run offers come last, in its order.
    const char* added[] = { "4", "11", "153", "253", "252" };
    // The volume and pitch run fills indexes 0 to 91, so the additions start at 92 and bring the
    // total to 97.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (t.getPropertyName (92 + i).toString(), added[i]);

    std::set<juce::String> names;
    for (int i = 0; i < t.getNumProperties(); ++i)
    {
        auto name = t[t.getPropertyName (i)].toString();
        // Names are padded on the left to eight characters: "SUB ON" is stored with two spaces in
        // front. The next check rules out padding at the end.
        EXPECT_EQ (name.length(), 8) << name;
        EXPECT_EQ (name, name.trimEnd()) << name;
        // insert() reports false for a name already present. Names must be unique, or looking one
        // up could not lead back to a single code.
        EXPECT_TRUE (names.insert (name).second) << name;
    }
}

TEST (DestinationCodes, SelectorsOfferTheirRuns)
{
    auto volumeAndPitch = DestinationCodes::volumeAndPitchNames();
    auto gate = DestinationCodes::gateNames();

    // The gate run shares 30 of its 35 names with this one, which is why the two runs need only 97
    // codes: 92 + 5.
    ASSERT_EQ (volumeAndPitch.size(), 92);
    ASSERT_EQ (gate.size(), 35);
    EXPECT_EQ (volumeAndPitch[0], " Default");
    EXPECT_EQ (volumeAndPitch[91], "ST1 RSET");
    EXPECT_EQ (gate[1], "ARP SYNC");
    EXPECT_EQ (gate[34], "SUST PED");

    // Every name a selector offers turns back into a code that names it.
    for (auto& name : volumeAndPitch)
        EXPECT_EQ (DestinationCodes::nameForCode (table(), DestinationCodes::codeForName (table(), name)), name);
    // A name missing from the table would become -1, and -1 becomes an empty string, so the
    // comparison would fail.
    for (auto& name : gate)
        EXPECT_EQ (DestinationCodes::nameForCode (table(), DestinationCodes::codeForName (table(), name)), name);
}

TEST (DestinationCodes, Lookups)
{
    struct CodeCase { int code; const char* name; };
    const CodeCase codeToName[] = {
        { 0, " Default" }, { 100, "FILT RES" }, { 3, "ARP RATE" }, { 4, "ARP SYNC" },
        { 253, "STEP ADV" }, { 1, "" }, { 2, "" }, { 255, "" }, { -1, "" },
    };
    for (auto& c : codeToName)
        EXPECT_EQ (DestinationCodes::nameForCode (table(), c.code), juce::String (c.name)) << c.code;

    struct NameCase { const char* name; int code; };
    // A name must match exactly, with its padding and case: " Default" is code 0, while "Default"
    // and "filt res" give -1.
    const NameCase nameToCode[] = {
        { "FILT RES", 100 }, { " Default", 0 }, { "  SUB ON", 91 }, { "SUST PED", 252 },
        { "Default", -1 }, { "SUB ON", -1 }, { "", -1 }, { "filt res", -1 },
    };
    for (auto& c : nameToCode)
    {
        EXPECT_EQ (DestinationCodes::codeForName (table(), c.name), c.code) << c.name;
        // Code 0 is a real destination, so "found" means 0 or more, and findCode() must hold a
        // value for it.
        EXPECT_EQ (DestinationCodes::findCode (table(), c.name).has_value(), c.code >= 0) << c.name;
    }
}

//==============================================================================

class DestinationSending : public TempDataFolderTest
{
protected:
    SimulatedInstrument instrument;
};

TEST_F (DestinationSending, KnownNamesGoOutAsTheirCodeUnknownOnesNotAtAll)
{
    // The devices are set before the processor is built, so they are there when it starts.
    instrument.setDevices ({ "Zorv Kolt 9" }, { "Zorv Kolt 9" });
    PluginAudioProcessor processor (instrument.processorEnvironment());
    // Lets the messages queued at start go out first, so they don't mix with those counted below.
    instrument.waitFirstFor ([&] { processor.waitForOutgoingMessages(); });

    EXPECT_EQ (processor.getDestinationCodes().getNumProperties(), 97);
    EXPECT_EQ (processor.getDestinationName (100), "FILT RES");
    EXPECT_EQ (processor.getDestinationCode ("Default"), -1);

    struct Case
    {
        const char* setting;
        const char* destination;
        std::vector<juce::uint8> sent; // empty: nothing goes out
    };
    // MIDI data bytes hold seven bits, so a code is split into a high and a low part: 252 = 1 *
    // 128 + 124 goes out as 0x01, 0x7c, and 100 as 0x00, 0x64. The byte before them changes with
    // the setting.
    const Case cases[] = {
        { "ext_pitch_map", "FILT RES", { 0xf0, 0x04, 0x0c, 0x23, 0x37, 0x00, 0x64, 0x00, 0xf7 } },
        { "ext_gate_map", "SUST PED", { 0xf0, 0x04, 0x0c, 0x23, 0x38, 0x01, 0x7c, 0x00, 0xf7 } },
        { "ext_vol_map", " Default", { 0xf0, 0x04, 0x0c, 0x23, 0x36, 0x00, 0x00, 0x00, 0xf7 } },
        { "ext_vol_map", "Default", {} },        // not a destination name: never the code -1
        { "ext_pitch_map", "", {} },
        { "last_received_preset", "FILT RES", {} }, // a setting that is never sent
        { "no_such_setting", "FILT RES", {} },
    };

    for (auto& c : cases)
    {
        instrument.clearSentMessages();
        auto ok = processor.sendDestinationToHardware (c.setting, c.destination);
        auto sent = instrument.sentMessages();

        // The return value must agree with the traffic: true exactly when a message is expected.
        EXPECT_EQ (ok, ! c.sent.empty()) << c.setting << " " << c.destination;
        if (c.sent.empty())
        {
            EXPECT_TRUE (sent.empty()) << c.setting << " " << c.destination;
            continue;
        }
        ASSERT_EQ (sent.size(), 1u) << c.setting << " " << c.destination;
        // The raw data includes the 0xf0 and 0xf7 around the message, so the framing is compared
        // too.
        EXPECT_EQ (std::vector<juce::uint8> (sent[0].getRawData(), sent[0].getRawData() + sent[0].getRawDataSize()), c.sent)
            << c.setting << " " << c.destination;
    }
}
