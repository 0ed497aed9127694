/*
 * Checks the parameter table built from the embedded CSV: row order and addresses, how host values
 * map to stored ones, what happens outside the id range, and the texts shown. Tests that just read
 * the rows share one manager, while those that look at or store values build a new one through
 * Fresh, so no stored value leaks between them. The two Converters tests cover the 14-bit split
 * and the ASCII filter on their own.
 */
#include <gtest/gtest.h>
#include "BinaryData.h"
#include "Parameters/Converters.h"
#include "Parameters/ParametersManager.h"
#include <cmath>

namespace
{
    ParametersManager& parameters()
    {
        static ParametersManager manager (BinaryData::PARAMETERS_csv, (size_t) BinaryData::PARAMETERS_csvSize);
        return manager;
    }

    // Values persist in the shared table; each test sets what it reads.
    struct Fresh
    {
        ParametersManager manager { BinaryData::PARAMETERS_csv, (size_t) BinaryData::PARAMETERS_csvSize };
    };
}

TEST (ParametersManager, HasEveryRowInIdOrder)
{
    auto tree = parameters().getParameterTree();
    ASSERT_EQ (parameters().getNumParameters(), 176);
    ASSERT_EQ (tree.getNumChildren(), 176);
    for (int id = 0; id < 176; ++id)
        EXPECT_EQ (tree.getChild (id)["ID"].toString().getIntValue(), id);

    EXPECT_EQ (tree.getChild (0).getType().toString(), "p_Pitch_Wheel");
    EXPECT_EQ (tree.getChild (175).getType().toString(), "PanelOn");
    EXPECT_EQ (parameters().getParameterName (98), "Filter Cutoff");
    EXPECT_EQ (parameters().getParameterName (9), "Arp On");
    EXPECT_EQ (parameters().getParameterName (176), "");
    EXPECT_EQ (parameters().getProgramBankTree().getChild (0).getType().toString(), "Default");
}

TEST (ParametersManager, NrpnAddressesFollowTheRule)
{
    // The address is msb * 128 + lsb and is normally 401 + id: id 98 gives 499, held as 3 and 115.
    // Ids 160 and 161 have swapped places, 173 to 175 start again at 800, and 167 to 172 have
    // none, marked by an msb of -1.
    for (int id = 0; id < 176; ++id)
    {
        auto* row = parameters().getRow (id);
        ASSERT_NE (row, nullptr);
        if (id >= 167 && id <= 172)
        {
            EXPECT_EQ (row->nrpnMsb, -1) << id;
            continue;
        }
        auto expected = id == 160 ? 562 : id == 161 ? 561 : id >= 173 ? 800 + id - 173 : 401 + id;
        EXPECT_EQ (row->nrpnMsb * 128 + row->nrpnLsb, expected) << id;
    }
}

TEST (ParametersManager, ValuesBeforeAnyIsStored)
{
    Fresh f;
    for (int id = 0; id < 176; ++id)
    {
        // Host values are not clamped on the way out. For id 23, whose host value 1 is stored as 2
        // in the next test, a stored 0 lies below a range of 1 to 2 and reads as (0 - 1) / (2 - 1)
        // = -1.
        auto expected = (id == 23 || id == 48) ? -1.0f : 0.0f;
        EXPECT_EQ (f.manager.getHostValue (id), expected) << id;
    }
    EXPECT_EQ (f.manager.getParameterText (23).toStdString(), "");
}

TEST (ParametersManager, TheTreeCarriesEachStoredValue)
{
    Fresh f;
    EXPECT_EQ (f.manager.getParameterTree().getChild (98)["Value"].toString(), "");

    f.manager.setValue (98, 8192.0f);
    f.manager.setHostValue (23, 1.0f);
    const auto tree = f.manager.getParameterTree();
    EXPECT_EQ ((float) tree.getChild (98)["Value"], 8192.0f);
    EXPECT_EQ ((float) tree.getChild (23)["Value"], 2.0f);
    // An unset row stays an empty string, so it can be told from a stored 0.
    EXPECT_EQ (tree.getChild (97)["Value"].toString(), "");
    EXPECT_EQ (tree.getChild (98)["Max"].toString(), "16383");
}

TEST (ParametersManager, OutOfRangeIdsAreRefused)
{
    Fresh f;
    for (int id : { -1, 176, 1000 })
    {
        EXPECT_FALSE (f.manager.setValue (id, 1.0f));
        EXPECT_FALSE (f.manager.setHostValue (id, 1.0f));
        EXPECT_EQ (f.manager.getValue (id), 0.0f);
        EXPECT_EQ (f.manager.getHostValue (id), 0.0f);
        EXPECT_EQ (f.manager.getDefaultValue (id), 0.0f);
        // NaN would fail the equality below as well; this line names that cause.
        EXPECT_FALSE (std::isnan (f.manager.convertTo01 (id, 5.0f)));
        EXPECT_EQ (f.manager.convertTo01 (id, 5.0f), 0.0f);
    }
}

TEST (ParametersManager, OnlySetHostValueClamps)
{
    struct Case { float in; bool host; float stored; };
    // The range tops out at 16383, so host 0.5 is stored as 8191.5 with its fraction kept, while
    // setValue takes 20000 as it is.
    for (auto c : { Case { 1.5f, true, 16383.0f }, Case { -0.2f, true, 0.0f }, Case { 0.5f, true, 8191.5f },
                    Case { 20000.0f, false, 20000.0f } })
    {
        Fresh f;
        c.host ? f.manager.setHostValue (98, c.in) : f.manager.setValue (98, c.in);
        EXPECT_EQ (f.manager.getValue (98), c.stored) << c.in;
    }
}

TEST (ParametersManager, DisplayTexts)
{
    struct Case { int id; float hostValue; const char* text; };
    // Switches turn on at 0.5 exactly. Id 98 holds 8191.5 at half way but shows 8192, so rounding
    // happens in the text. Padding spaces are part of the expected strings.
    const Case cases[] = {
        { 3, 0.5f, "On" },   { 3, 0.49f, "Off" },       { 8, 1.0f, "  RECORD" }, { 29, 0.5f, "100%" },
        { 171, 0.5f, "32 " }, { 98, 0.5f, "8192 " },    { 4, 0.0f, "-2.1" },     { 4, 1.0f, "2.1" },
        { 12, 10.0f / 20.0f, "1/4" }, { 156, 0.5f, "OFF" }, { 174, 1.0f, "16" },
    };
    for (auto& c : cases)
    {
        Fresh f;
        f.manager.setHostValue (c.id, c.hostValue);
        EXPECT_EQ (f.manager.getParameterText (c.id), juce::String (c.text)) << "id " << c.id << " at " << c.hostValue;
    }
}

TEST (Converters, FourteenBitValues)
{
    struct Case { float x; int value, msb, lsb; };
    // Conversion cuts off instead of rounding: 0.5 * 16383 = 8191.5 becomes 8191, which is 63 *
    // 128 + 127.
    for (auto c : { Case { 0.5f, 8191, 63, 127 }, Case { 1.0f, 16383, 127, 127 }, Case { 0.0f, 0, 0, 0 } })
    {
        auto v = Converters::convertFloatTo14bitsInt (c.x);
        EXPECT_EQ (v, c.value);
        EXPECT_EQ (Converters::getMSBFrom14bitsInt (v), c.msb);
        EXPECT_EQ (Converters::getLSBFrom14bitsInt (v), c.lsb);
    }
}

TEST (Converters, AsciiKeepsSevenBitCharacters)
{
    // Each accented letter is two UTF-8 bytes but one character, and is dropped without a
    // substitute.
    EXPECT_EQ (Converters::convertStringToAscii (juce::CharPointer_UTF8 ("Bass \xc3\xa9t\xc3\xa9 1")), "Bass t 1");
}
