/*
 * Checks the table of global settings embedded as text, and how values from the instrument are
 * stored by means of it. The raw text is first split without the parser, so its shape is tested
 * independently; then come the tree built from it and the two ways of storing, a whole dump and a
 * single setting. The tests of the embedded table share one parsed copy, while the stored values
 * go into a fresh PropertySet for each case. Three of the 62 rows have names beginning with "&"
 * and get no child, so a child's index and its ID part ways from there on.
 */
#include <gtest/gtest.h>
#include "BinaryData.h"
#include "Parameters/GlobalSettingsTable.h"
#include <set>

namespace
{
    // Parsed on first use and then shared; it is const, so no test can change it for another.
    const GlobalSettingsTable& globals()
    {
        static const auto embedded = GlobalSettingsTable::fromEmbeddedTable();
        return embedded;
    }

    // A newline at the end of the text yields one empty token, which is removed so that it does
    // not count as a row.
    juce::StringArray embeddedLines()
    {
        auto text = juce::String::fromUTF8 (BinaryData::PREFERENCES_csv, BinaryData::PREFERENCES_csvSize);
        juce::StringArray lines;
        lines.addTokens (text, "\n", {});
        if (lines[lines.size() - 1].isEmpty())
            lines.remove (lines.size() - 1);
        return lines;
    }

    // With no quote characters given, a semicolon inside quotes would split its cell as well, and
    // the count of thirteen would show it. Empty cells are kept.
    juce::StringArray cellsOf (const juce::String& line)
    {
        juce::StringArray cells;
        cells.addTokens (line, ";", {});
        return cells;
    }
}

TEST (GlobalSettingsTable, EmbeddedTextHasSixtyTwoRowsOfThirteenCellsWithUniqueKeys)
{
    auto lines = embeddedLines();
    ASSERT_EQ (lines.size(), 63); // the header and 62 rows

    std::set<juce::String> names, structureIds;
    for (int i = 0; i < lines.size(); ++i)
    {
        auto cells = cellsOf (lines[i]);
        ASSERT_EQ (cells.size(), 13) << "line " << i;
        if (i == 0)
            continue;

        EXPECT_EQ (cells[0], juce::String (i - 1));
        EXPECT_TRUE (names.insert (cells[1]).second) << cells[1];
        if (cells[2].isNotEmpty())
        {
            EXPECT_TRUE (structureIds.insert (cells[2]).second) << cells[2];
        }
        // A setting sent on its own is sent under its row number.
        if (cells[4].isNotEmpty())
        {
            EXPECT_EQ (cells[4], cells[0]);
        }
    }
    // Three of the 62 rows therefore have an empty structure ID.
    EXPECT_EQ (structureIds.size(), 59u);
}

TEST (GlobalSettingsTable, TreeHoldsTheRowsWithValidNamesInOrder)
{
    auto tree = globals().getTree();
    EXPECT_EQ (tree.getType().toString(), "DATA");
    ASSERT_EQ (tree.getNumChildren(), 59);

    EXPECT_EQ (tree.getChild (0).getType().toString(), "knob_mode");
    EXPECT_EQ (tree.getChild (43).getType().toString(), "pot_message_rate");
    // From row 44 on a child's index is no longer its ID: the three "&globals" rows are absent.
    EXPECT_EQ (tree.getChild (44).getType().toString(), "last_received_preset");
    EXPECT_EQ (tree.getChild (44)["ID"].toString(), "47");
    EXPECT_EQ (tree.getChild (58).getType().toString(), "follow_spp");

    // Row 50 comes after the three absent rows, so it is child 47.
    auto row = tree.getChild (50 - 3);
    EXPECT_EQ (row.getType().toString(), "led_brightness");
    // One property for each column, whether its cell is filled or empty.
    EXPECT_EQ (row.getNumProperties(), 13);
    EXPECT_EQ (row["StructureID"].toString(), "54");
    EXPECT_EQ (row["JuceControl"].toString(), "Slider");
    EXPECT_EQ (row["Default"].toString(), "82");

    EXPECT_FALSE (globals().findByName ("&globals.noteCalStart").isValid());
    EXPECT_FALSE (globals().findByName ("").isValid());
    EXPECT_TRUE (globals().findByName ("midi_channel_in").isValid());
}

TEST (GlobalSettingsTable, DoubledQuotesReadAsOneAndTheRootIsData)
{
    const char text[] = "\"ID\";\"Name\";\"Label\"\n"
                        "0;\"first\";\"|say \"\"hi\"\"|\"\n"
                        "1;\"&skipped\";\"x\"\n"
                        "2;\"\"quoted\"\";\n";
    // The size leaves out the terminating zero of the literal. Row 1 is dropped for its "&", so
    // row 2 becomes child 1.
    auto tree = GlobalSettingsTable::createTree (text, sizeof (text) - 1);

    EXPECT_EQ (tree.getType().toString(), "DATA");
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_EQ (tree.getChild (0)["Label"].toString(), "|say \"hi\"|");
    // ""quoted"" collapses to "quoted" and then loses its pair of quotes.
    EXPECT_EQ (tree.getChild (1).getType().toString(), "quoted");
    EXPECT_EQ (tree.getChild (1)["Label"].toString(), "");
}

TEST (GlobalSettingsTable, GlobalDumpStoresEveryReceivedSettingAndNothingElse)
{
    // Each word holds 1000 plus its index, so a stored value tells which word it came from: 1006
    // is word 6. Word 30 is then set to 5.
    std::array<juce::uint16, 268> words {};
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = (juce::uint16) (1000 + i);
    words[30] = 5;

    juce::PropertySet properties;
    globals().applyDump (properties, words.data(), (int) words.size());

    EXPECT_EQ (properties.getIntValue ("midi_channel_in", -1), 5);
    EXPECT_EQ (properties.getIntValue ("knob_mode", -1), 1006);
    EXPECT_EQ (properties.getIntValue ("last_received_preset", -1), 1002); // stored though never sent
    EXPECT_EQ (properties.getIntValue ("follow_spp", -1), 1065);
    EXPECT_FALSE (properties.containsKey ("boot_panel_active")); // disabled: word 9 changes nothing
    EXPECT_FALSE (properties.containsKey ("vco1_wave_max"));
    EXPECT_FALSE (properties.containsKey ("&globals.noteCalStart"));
}

// Words 0 to 9 exist, so a setting whose word lies beyond them must be skipped without reading
// past the array. The return value is the number of settings stored.
TEST (GlobalSettingsTable, ShortDumpStoresOnlyTheWordsItHas)
{
    std::array<juce::uint16, 10> words {};
    words[6] = 2;

    juce::PropertySet properties;
    auto stored = globals().applyDump (properties, words.data(), (int) words.size());

    EXPECT_EQ (properties.getIntValue ("knob_mode", -1), 2);
    EXPECT_FALSE (properties.containsKey ("midi_channel_in")); // word 30 is past the end
    EXPECT_EQ (stored, properties.getAllProperties().size());
}

TEST (GlobalSettingsTable, SingleSettingReplies)
{
    struct Case
    {
        int sysexId, msb, lsb;
        const char* storedName; // empty: nothing stored
        int storedValue;
    };
    // A row without a number must not be read as number 0, or it would compete with knob_mode,
    // which really has that number.
    const Case cases[] = {
        { 0x03, 0x00, 0x01, "", 0 },                  // boot_panel_active is disabled
        { 0x11, 0x00, 0x02, "sysex_id", 2 },
        { 0x32, 0x01, 0x10, "led_brightness", 144 },
        { 0x00, 0x00, 0x02, "knob_mode", 2 },         // SysexID 0 is a real number
        { 0x07, 0x00, 0x01, "", 0 },                  // load_preset_sequence has no number
        { 47, 0x00, 0x05, "", 0 },                    // last_received_preset is never sent
        { 0x37, 0x00, 0x64, "ext_pitch_map", 100 },
        { 99, 0x00, 0x01, "", 0 },
    };

    for (auto& c : cases)
    {
        juce::PropertySet properties;
        // Two seven-bit halves make the value: 0x01 and 0x10 give 1 * 128 + 16 = 144. The name
        // returned is empty when nothing was stored.
        auto name = globals().applySingleSetting (properties, c.sysexId, c.msb * 128 + c.lsb);

        EXPECT_EQ (name, juce::String (c.storedName)) << c.sysexId;
        if (*c.storedName != 0)
        {
            EXPECT_EQ (properties.getIntValue (c.storedName, -1), c.storedValue) << c.sysexId;
        }
        else
        {
            EXPECT_TRUE (properties.getAllProperties().getAllKeys().isEmpty()) << c.sysexId;
        }
    }
}
