/*
 * Opens the editor directly on its mapping page and compares the rows with what the simulated
 * instrument holds, or with the stored properties when it does not answer. Two offsets run through
 * the tests: controller n is shown by ccCombos[n - 1], and the instrument stores a parameter as
 * its id plus one. A choice in a row travels through the message loop to the instrument, whose
 * mapping is then read back.
 */
#include "EditorTestFixture.h"
#include "ParameterLookup.h"

// The mapping page in the open editor, against a simulated instrument that keeps its own mapping.

class MappingPageInEditor : public EditorTest
{
protected:
    MappingPageInEditor()
    {
        instrument.setDevices ({ kolt }, { kolt });
    }

    PluginAudioProcessorEditor& openOnMapping (PluginAudioProcessor& p)
    {
        // The panel is chosen before the editor is built, so the editor opens on this page without
        // a click.
        p.getProperties().setValue ("currentPanel", "Mapping");
        // The list keeps the editor alive after this method returns, which the returned reference
        // needs.
        editors.push_back (std::make_unique<PluginAudioProcessorEditor> (&p));
        return *editors.back();
    }
};

TEST_F (MappingPageInEditor, OpeningThePageShowsTheInstrumentsMappingAndAReassignmentReachesIt)
{
    auto& p = makeProcessor();
    const auto arpRate = parameterIdByDescription (p.getParametersManager(), "Arp Rate");
    const auto cutoff = parameterIdByDescription (p.getParametersManager(), "Filter Cutoff");
    // Controller 5 holds the value 1, which is parameter id 0. Its row shows no text, yet the
    // entry has to survive the reassignment below.
    instrument.setMapping ({ { 3, arpRate + 1 }, { 5, 1 }, { 74, cutoff + 1 } });
    instrument.setGlobalWord (59, 254); // ext_pitch_map
    instrument.clearSentMessages();

    auto& editor = openOnMapping (p);
    auto& page = *editor.panelMapping;
    ASSERT_TRUE (page.isVisible());
    ASSERT_TRUE (page.looksApplied);

    ASSERT_TRUE (pumpUntil ([&] { return page.ccCombos[73]->getText() == "Filter Cutoff"; })) << "the instrument's mapping is shown";
    EXPECT_TRUE (page.mappingReceived);
    EXPECT_EQ (page.ccCombos[2]->getText(), "Arp Rate");
    EXPECT_EQ (page.ccCombos[4]->getText(), "");
    EXPECT_EQ (page.ext_pitch_map->getText(), "ST1 RSET");

    // Arp Rate to controller 7, as a pick from the row's menu.
    auto& row7 = *page.ccCombos[6];
    // The item's id is looked up by its text, so the test does not depend on how the menu numbers
    // its items.
    for (int i = 0; i < row7.getNumItems(); ++i)
        if (row7.getItemText (i) == "Arp Rate")
            row7.setSelectedId (row7.getItemId (i), juce::sendNotificationAsync);

    ASSERT_TRUE (pumpUntil ([&] { return instrument.getMapping().count (7) == 1; }));
    // The whole map is compared, so entry 3 must be gone and entries 5 and 74 untouched: a
    // parameter moves to its new controller instead of being on two.
    EXPECT_EQ (instrument.getMapping(), (std::map<int, int> { { 5, 1 }, { 74, cutoff + 1 }, { 7, arpRate + 1 } }));
    EXPECT_EQ (page.ccCombos[2]->getText(), "") << "controller 3 gave Arp Rate up";
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

TEST_F (MappingPageInEditor, WithoutTheInstrumentThePageShowsTheStoredMapping)
{
    // What an earlier session kept: a mapping edited while the instrument was away, and a CV route.
    {
        auto& earlier = makeProcessor();
        earlier.getProperties().setValue ("CCMAPPING", "<CCMAPPING 20=\"Arp Rate\" 74=\"Filter Cutoff\"/>");
        earlier.getProperties().setValue ("ext_gate_map", 253);
        // The properties must be on disk before the processor is destroyed in the next line,
        // because the second processor reads them from there. The reference is dead after that.
        earlier.getProperties().saveIfNeeded();
        processors.clear();
    }

    // Silenced before the second processor exists, so no answer can replace the stored mapping.
    instrument.setAnswering (false);
    auto& p = makeProcessor();
    auto& page = *openOnMapping (p).panelMapping;

    // Attribute 20 of the stored mapping belongs to controller 20, hence index 19.
    ASSERT_TRUE (pumpUntil ([&] { return page.ccCombos[19]->getText() == "Arp Rate"; })) << "shown without an answer";
    EXPECT_EQ (page.ccCombos[73]->getText(), "Filter Cutoff");
    EXPECT_EQ (page.ext_gate_map->getText(), "STEP ADV");
}
