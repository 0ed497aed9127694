/*
 * Checks the embedded preset files against the code that has to read them. The initial preset must
 * equal what InitPreset creates from the parameter table, which is the table's defaults with a
 * short list of exceptions. The factory library is unzipped in memory and decoded, then tested
 * twice: that a preset encodes back to its own bytes, and that together the presets move each
 * mapped parameter and step field away from its starting value, so the round trip is not proved on
 * defaults alone.
 */
#include <gtest/gtest.h>
#include "BinaryData.h"
#include "Parameters/ParametersManager.h"
#include "Presets/InitPreset.h"
#include "Presets/SysexReader.h"
#include <map>
#include <set>

namespace
{
    const ParametersManager& embeddedParameters()
    {
        static const ParametersManager manager (BinaryData::PARAMETERS_csv, (size_t) BinaryData::PARAMETERS_csvSize);
        return manager;
    }

    // Rounds to the nearest integer before cutting to 16 bits, the form in which the record holds
    // a value.
    juce::uint16 defaultWord (const ParametersManager::Row& row)
    {
        return (juce::uint16) juce::roundToInt (row.defaultValue);
    }

    struct LibraryPreset
    {
        juce::String path;
        juce::MemoryBlock dump;
        SysexReader reader;
    };

    std::vector<LibraryPreset> factoryLibrary()
    {
        // The false makes the stream read the embedded bytes in place. Stream and zip have to live
        // until the last entry is read, while the presets returned hold their own copies.
        juce::MemoryInputStream stream (BinaryData::Zorv_Music_zip, (size_t) BinaryData::Zorv_Music_zipSize, false);
        juce::ZipFile zip (stream);

        std::vector<LibraryPreset> presets;
        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            auto* entry = zip.getEntry (i);
            if (entry->filename.endsWithChar ('/'))
                continue;

            LibraryPreset p { entry->filename, {}, {} };
            std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
            // An entry that cannot be opened stays in the list with an empty dump, which the size
            // check of the round-trip test then reports.
            if (in != nullptr)
                in->readIntoMemoryBlock (p.dump);
            p.reader.fillPresetFromMemory (p.dump);
            presets.push_back (std::move (p));
        }
        return presets;
    }
}

TEST (InitPresetResource, IsTheTableDefaultsWithTheInstrumentsExceptions)
{
    const juce::MemoryBlock embedded (BinaryData::Init_Preset_syx, (size_t) BinaryData::Init_Preset_syxSize);
    ASSERT_EQ (embedded.getSize(), 756u);
    EXPECT_EQ (InitPreset::create (embeddedParameters()).getDump(), embedded) << "regenerate with kolt9_make_presets";

    SysexReader init;
    ASSERT_TRUE (init.fillPresetFromMemory (embedded));
    EXPECT_EQ (juce::String ((const char*) init.unpackedPreset.nameBytes(), 24), "Init Preset             ");
    EXPECT_EQ (init.getPresetCategory(), 0);
    EXPECT_EQ (init.packedPreset[25], 0x0007);

    const std::map<juce::String, int> exceptions { { "p_Glide_Gate", 0 }, { "p_LFO1_Sync", 0 },
                                                   { "p_LFO1_Clk_Div", 10 }, { "p_Osc2_Wave", 5337 } };
    for (int id = 0; id < embeddedParameters().getNumParameters(); ++id)
    {
        auto& row = *embeddedParameters().getRow (id);
        // Rows without a word in the record have nothing to compare; word 0 itself belongs to the
        // name.
        if (row.structureId <= 0)
            continue;
        const auto it = exceptions.find (row.name);
        const int expected = it != exceptions.end() ? it->second : defaultWord (row);
        EXPECT_EQ (init.unpackedPreset[(size_t) row.structureId], expected) << row.name;
    }
    EXPECT_EQ (init.unpackedPreset[66], 0);
    EXPECT_EQ (init.unpackedPreset[67], 0);

    for (auto& step : init.sequence.steps)
    {
        // None of these fields can be negative, so one zero sum proves seven zeros.
        EXPECT_EQ (step.pitch1 + step.velocity + step.pitch2 + step.rest + step.tie + step.ratchet + step.skip, 0);
        EXPECT_EQ (step.modulation, 128);
    }
    EXPECT_EQ (init.sequence.firstStep, 0);
    // Differs from a newly made sequence, which ends at step 63.
    EXPECT_EQ (init.sequence.lastStep, 0);
    for (int w = 231; w <= 240; ++w)
        EXPECT_EQ (init.packedPreset[(size_t) w], 0) << w;

    // The 244 words add up to less than 16 million, so 32 bits cannot overflow. The last word is
    // chosen so that the low 16 bits come to 0.
    juce::uint32 sum = 0;
    for (auto w : init.packedPreset.words)
        sum += w;
    EXPECT_EQ (sum & 0xFFFF, 0u);
}

TEST (FactoryLibraryResource, EveryPresetDecodesAndEncodesToItsOwnBytes)
{
    const auto presets = factoryLibrary();
    ASSERT_GE (presets.size(), 12u);

    std::set<juce::String> folders;
    for (auto& p : presets)
    {
        SCOPED_TRACE (p.path);
        const auto parts = juce::StringArray::fromTokens (p.path, "/", "");
        ASSERT_EQ (parts.size(), 4) << "Zorv Music/Factory Presets/<folder>/<name>.syx";
        EXPECT_EQ (parts[0], "Zorv Music");
        EXPECT_EQ (parts[1], "Factory Presets");
        EXPECT_TRUE (parts[3].endsWith (".syx"));
        folders.insert (parts[2]);

        ASSERT_EQ (p.dump.getSize(), 756u);
        SysexReader reader;
        ASSERT_TRUE (reader.fillPresetFromMemory (p.dump));
        // The file name without its four-character ending has to be the stored name, so renaming a
        // file alone breaks this.
        EXPECT_EQ (reader.getPresetName(), parts[3].dropLastCharacters (4));
        // Packs the decoded fields again; without it getDump might just return the bytes that were
        // read.
        reader.fillMemoryFromPreset();
        EXPECT_EQ (reader.getDump(), p.dump);
    }
    EXPECT_GE (folders.size(), 3u);
}

TEST (FactoryLibraryResource, ExercisesEveryFieldOfTheRecord)
{
    const auto presets = factoryLibrary();
    const auto init = InitPreset::create (embeddedParameters());

    for (int id = 0; id < embeddedParameters().getNumParameters(); ++id)
    {
        auto& row = *embeddedParameters().getRow (id);
        if (row.structureId <= 0)
            continue;
        bool moved = false;
        // One preset that differs is enough, so a mapped parameter added to the table needs a
        // factory preset that uses it.
        for (auto& p : presets)
            moved = moved || p.reader.unpackedPreset[(size_t) row.structureId] != defaultWord (row);
        EXPECT_TRUE (moved) << row.name << " keeps its default in every factory preset";
    }

    std::set<int> categories;
    int fullLengthNames = 0;
    bool pitch1 = false, velocity = false, pitch2 = false, modulation = false, rest = false, tie = false,
         ratchet = false, skip = false, firstStep = false, lastStep = false;
    // A step of the initial preset is the yardstick, since its modulation rests at 128 and not at
    // 0.
    const auto& blank = init.sequence.steps[0];

    for (auto& p : presets)
    {
        categories.insert (p.reader.getPresetCategory());
        fullLengthNames += p.reader.getPresetName().length() == 24 ? 1 : 0;
        firstStep = firstStep || p.reader.sequence.firstStep != init.sequence.firstStep;
        lastStep = lastStep || p.reader.sequence.lastStep != init.sequence.lastStep;
        for (auto& s : p.reader.sequence.steps)
        {
            // Once true a flag stays true, so the presets have to cover a field together, not one
            // of them alone.
            pitch1 = pitch1 || s.pitch1 != blank.pitch1;
            velocity = velocity || s.velocity != blank.velocity;
            pitch2 = pitch2 || s.pitch2 != blank.pitch2;
            modulation = modulation || s.modulation != blank.modulation;
            rest = rest || s.rest != blank.rest;
            tie = tie || s.tie != blank.tie;
            ratchet = ratchet || s.ratchet != blank.ratchet;
            skip = skip || s.skip != blank.skip;
        }
    }

    EXPECT_GE (categories.size(), 5u);
    EXPECT_GE (fullLengthNames, 2);
    EXPECT_TRUE (pitch1 && velocity && pitch2 && modulation && rest && tie && ratchet && skip);
    EXPECT_TRUE (firstStep && lastStep);
}
