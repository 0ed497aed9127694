#include "PluginHostFixture.h"
#include <algorithm>
#include <cmath>
#include <map>

// The state a host keeps for an instance brings the sound back into a fresh instance.

namespace
{
    struct ParameterRow
    {
        juce::String description;
        int min = 0, max = 0;
        bool storedInPreset = false;
    };

    /** The ID, Description, StructureID, Min and Max columns of the parameter table. */
    std::vector<ParameterRow> parameterRows()
    {
        juce::StringArray lines;
        lines.addLines (juce::File (KOLT9_PARAMETERS_CSV).loadFileAsString());

        std::vector<ParameterRow> rows;
        for (int i = 1; i < lines.size(); ++i)
        {
            if (lines[i].isEmpty())
                continue;
            auto cells = juce::StringArray::fromTokens (lines[i], ";", "");
            ParameterRow row;
            row.description = cells[2].unquoted();
            row.min = cells[8].getIntValue();
            row.max = cells[9].getIntValue();
            // The sequence's first and last step travel inside the dump too.
            row.storedInPreset = cells[4].isNotEmpty() || row.description.startsWith ("Sequence ");
            rows.push_back (row);
        }
        return rows;
    }

    /** A current-sound reply of the instrument: a named preset with every other word 0. */
    juce::MidiMessage currentSoundReply (const juce::String& name)
    {
        std::vector<juce::uint8> bytes { 0xf0, 0x04, 0x0c, 0x04, 0x07 };
        bytes.resize (23, 0);
        bytes[14] = 0x60;
        bytes[22] = 0x01;

        auto padded = name.paddedRight (' ', 24);
        auto word = [&] (int i) -> juce::uint16
        {
            if (i < 12)
                return (juce::uint16) ((padded[2 * i] << 8) | padded[2 * i + 1]);
            return i == 25 ? 7 : 0; // format version 7, category 0
        };
        for (int i = 0; i < 244; ++i)
        {
            auto w = word (i);
            bytes.push_back ((juce::uint8) (0x40 | (w >> 12)));
            bytes.push_back ((juce::uint8) ((w >> 6) & 0x3f));
            bytes.push_back ((juce::uint8) (w & 0x3f));
        }
        bytes.push_back (0xf7);
        return juce::MidiMessage (bytes.data(), (int) bytes.size());
    }

    void runBlock (juce::AudioPluginInstance& plugin, const juce::MidiBuffer& input = {})
    {
        juce::AudioBuffer<float> buffer (juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 256);
        buffer.clear();
        juce::MidiBuffer midi (input);
        plugin.processBlock (buffer, midi);
    }

    /** Lets the plug-in's and the host's pending messages and timers run. */
    void settle (juce::AudioPluginInstance& plugin)
    {
        for (int i = 0; i < 3; ++i)
        {
            runBlock (plugin);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        }
    }

    /** Parameter values by name: LV2 lists its parameters in an order of its own. */
    std::map<juce::String, float> valuesOf (juce::AudioPluginInstance& plugin)
    {
        std::map<juce::String, float> values;
        for (auto* p : plugin.getParameters())
            values[p->getName (100)] = p->getValue();
        return values;
    }

    bool sameValues (const std::map<juce::String, float>& a, const std::map<juce::String, float>& b)
    {
        return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (auto& x, auto& y)
                           { return x.first == y.first && std::abs (x.second - y.second) <= 1.0e-6f; });
    }

    /** Runs blocks, as a playing host does, until the host shows the expected values or a
        generous time has passed. A restored plug-in announces its values from a message thread
        of its own (LV2, VST2), and a format may hand them over only with a later block. */
    void settleUntilHostShows (juce::AudioPluginInstance& plugin, const std::map<juce::String, float>& expected)
    {
        settle (plugin);
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (! sameValues (valuesOf (plugin), expected) && juce::Time::getMillisecondCounter() < end)
            settle (plugin);
    }

    /** Every parameter stored in a preset gets a value of its own, on its native grid and away
        from what a fresh instance shows; gives how many were changed. */
    int giveEveryStoredParameterANewValue (juce::AudioPluginInstance& plugin, std::map<juce::String, float> fresh)
    {
        auto rows = parameterRows();
        EXPECT_EQ (rows.size(), 176u);
        juce::Random random (9);
        int changed = 0;
        for (auto* p : plugin.getParameters())
        {
            auto row = std::find_if (rows.begin(), rows.end(), [&] (auto& r) { return r.description == p->getName (100); });
            if (row == rows.end() || ! row->storedInPreset)
                continue;
            auto range = row->max - row->min;
            // The three external-input maps hold a destination code: the dump keeps 8 bits of them.
            auto storable = row->description.endsWith ("_Map") ? 255 : range;
            auto freshStep = juce::roundToInt (fresh[p->getName (100)] * (float) range);
            auto step = random.nextInt (storable);
            if (step >= freshStep)
                ++step; // any step but the fresh one
            p->setValueNotifyingHost ((float) step / (float) range);
            ++changed;
        }
        return changed;
    }
}

class HostState : public PluginHostTest, public testing::WithParamInterface<PluginHostTest::Build>
{
protected:
    void SetUp() override
    {
        PluginHostTest::SetUp();

        // The host's MIDI stands in for the instrument's input, so the test can hand the
        // instance a named sound as the instrument would.
        auto prefs = home.getChildFile (".config/Zorv Music Inc./Kolt 9/Kolt 9 Editor.prefs");
        ASSERT_TRUE (prefs.getParentDirectory().createDirectory());
        ASSERT_TRUE (prefs.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                            "  <VALUE name=\"DefaultMidiInput\" val=\"DAW\"/>\n</PROPERTIES>\n"));
    }

    std::unique_ptr<juce::AudioPluginInstance> start()
    {
        auto plugin = load (GetParam());
        if (plugin != nullptr)
        {
            plugin->enableAllBuses();
            plugin->prepareToPlay (44100.0, 256);
        }
        return plugin;
    }
};

TEST_P (HostState, SavedStateRestoresEveryParameterInAFreshInstance)
{
    auto original = start();
    ASSERT_NE (original, nullptr);

    juce::MidiBuffer reply;
    reply.addEvent (currentSoundReply ("Host Round Trip"), 0);
    runBlock (*original, reply);
    settle (*original);

    // A fresh instance, to restore into later: what it shows before must differ from the state.
    auto restored = start();
    ASSERT_NE (restored, nullptr);
    auto before = valuesOf (*restored);
    const auto changed = giveEveryStoredParameterANewValue (*original, before);
    EXPECT_EQ (changed, 171);
    settle (*original);

    juce::MemoryBlock state;
    original->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    restored->setStateInformation (state.getData(), (int) state.getSize());
    auto expected = valuesOf (*original);
    settleUntilHostShows (*restored, expected);

    auto actual = valuesOf (*restored);
    ASSERT_EQ (actual.size(), expected.size());
    int differentFromFresh = 0;
    for (auto& [name, value] : expected)
    {
        EXPECT_NEAR (actual[name], value, 1.0e-6) << name.toStdString();
        if (std::abs (before[name] - value) > 1.0e-6)
            ++differentFromFresh;
    }
    // The values came from the state, not from a fresh instance that happened to match.
    EXPECT_EQ (differentFromFresh, changed);
}

TEST_P (HostState, AReopenedProjectBringsBackAnUnnamedSoundSetByTheHost)
{
    // A new instance's sound has no name; the host sets its parameters, saves, and is closed.
    std::map<juce::String, float> fresh, saved;
    juce::MemoryBlock state;
    {
        auto original = start();
        ASSERT_NE (original, nullptr);
        fresh = valuesOf (*original);
        EXPECT_EQ (giveEveryStoredParameterANewValue (*original, fresh), 171);
        settle (*original);
        saved = valuesOf (*original);
        original->getStateInformation (state);
    }
    ASSERT_GT (state.getSize(), 0u);

    auto reopened = start();
    ASSERT_NE (reopened, nullptr);
    reopened->setStateInformation (state.getData(), (int) state.getSize());
    settleUntilHostShows (*reopened, saved);

    auto actual = valuesOf (*reopened);
    int restoredAwayFromFresh = 0;
    for (auto& [name, value] : saved)
    {
        EXPECT_NEAR (actual[name], value, 1.0e-6) << name.toStdString();
        restoredAwayFromFresh += std::abs (fresh[name] - value) > 1.0e-6 ? 1 : 0;
    }
    EXPECT_EQ (restoredAwayFromFresh, 171);
}

using Build = PluginHostTest::Build;
INSTANTIATE_TEST_SUITE_P (Builds, HostState,
                          testing::Values (Build::vst3, Build::vst3Instrument, Build::lv2, Build::vst2),
                          [] (const auto& info) { return PluginHostTest::buildName (info.param).replace (" ", "_").toStdString(); });
