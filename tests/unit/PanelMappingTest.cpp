/*
 * Checks how a choice on the mapping page travels: from a combo box or toggle into the controller
 * mapping tree or the properties, and on to the instrument as SysEx. recallSettingsFromPrefs goes
 * the other way, from the stored values to the controls, and does nothing while a click's hold-off
 * lasts. Tests therefore call timerCallback (1) to end a hold-off without waiting, and settle()
 * before they read what arrived. The last test works without the page and checks which side wins
 * when the instrument and the tree change the mapping together.
 */
#include <gtest/gtest.h>
#include <thread>
#include "InstrumentTest.h"
#include "ParameterLookup.h"
#include "Panels/PanelMapping.h"
#include "Presets/Alerts.h"
#include "Protocol/ControllerMapping.h"
#include "ScratchMounts.h"

// The mapping page against a simulated instrument: its rows, the reassignment rule, the CV
// destinations and their codes, the toggles, the restore, the hold-off and the layout.

class MappingPage : public InstrumentTest
{
public:
    void SetUp() override
    {
        start();
        page = std::make_unique<PanelMapping> (processor.get());
        page->setComboboxesLook();
        // Drops what start-up sent, so the tests see only messages they caused themselves.
        clearSent();
    }

    // The page goes first, because it was built with a pointer to the processor that the base
    // class takes down.
    void TearDown() override
    {
        page = nullptr;
        InstrumentTest::TearDown();
    }

    // Controllers count from 1 and the boxes from 0, so row (5) is ccCombos[4]. The number must
    // belong to an existing row.
    juce::ComboBox& row (int controller) { return *page->ccCombos[controller - 1]; }

    /** What the box shows: its text, or its nothing-selected text. */
    static juce::String shown (juce::ComboBox& box)
    {
        // Texts such as "--Reserved--" are placeholders and no selection, so getText() alone would
        // return nothing for them.
        return box.getText().isNotEmpty() ? box.getText() : box.getTextWhenNothingSelected();
    }

    /** As the user picks the item with that text. */
    static void choose (juce::ComboBox& box, const juce::String& text)
    {
        // The synchronous notification runs the page's handler before this returns. A text that
        // isn't in the list changes nothing and raises no error, so a misspelt one shows only in
        // the later checks.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == text)
                box.setSelectedId (box.getItemId (i), juce::sendNotificationSync);
    }

    int parameterId (const juce::String& description)
    {
        // The instrument's mapping holds this id plus one, which is why the checks below add 1;
        // there the value 1 itself means unassigned.
        return parameterIdByDescription (processor->getParametersManager(), description);
    }

    juce::StringPairArray treeEntries()
    {
        // The copy keeps the order of the tree's properties, so tests can check where an entry was
        // added as well as what it holds.
        juce::StringPairArray entries;
        auto tree = processor->getControllerMapping();
        for (int i = 0; i < tree.getNumProperties(); ++i)
            entries.set (tree.getPropertyName (i).toString(), tree[tree.getPropertyName (i)].toString());
        return entries;
    }

    juce::PropertiesFile& props() { return processor->getProperties(); }

    std::unique_ptr<PanelMapping> page;
    RecordingAlertSink alerts;
    // Refers to the sink above, so it has to be declared after it and be destroyed before it.
    ScopedAlertSink alertScope { alerts };
};

TEST_F (MappingPage, RowsOfferTheParametersExceptOnReservedAndLowHalfControllers)
{
    struct Case { int controller; bool enabled; int items; const char* shown; };
    // The numbers sit at the edges of the ranges: 31 is the last full row before the low halves 32
    // to 63, which are disabled and hold a single item. Reserved rows hold none. A full row has
    // 133 items, the 132 assignable names and one for unassigned.
    const Case cases[] = {
        { 1, true, 133, "--Unassigned--" },   { 2, false, 0, "--Reserved--" },   { 6, false, 0, "--Reserved--" },
        { 31, true, 133, "--Unassigned--" },  { 32, false, 1, "--Disabled--" }, { 63, false, 1, "--Disabled--" },
        { 64, false, 0, "--Reserved--" },     { 68, false, 0, "--Reserved--" },  { 95, true, 133, "--Unassigned--" },
        { 96, false, 0, "--Reserved--" },     { 101, false, 0, "--Reserved--" }, { 102, true, 133, "--Unassigned--" },
        { 119, true, 133, "--Unassigned--" },
    };
    for (auto& c : cases)
    {
        auto& box = row (c.controller);
        EXPECT_EQ (box.isEnabled(), c.enabled) << c.controller;
        EXPECT_EQ (box.getNumItems(), c.items) << c.controller;
        EXPECT_EQ (shown (box), c.shown) << c.controller;
        EXPECT_EQ (box.getName(), juce::String (c.controller));
    }

    // Item 0 is the unassigned one, so the names begin at index 1. Their ids run two ahead of the
    // index: 1 has id 3, and 132 has id 134.
    auto& first = row (1);
    EXPECT_EQ (first.getItemText (1), "Mod Wheel");
    EXPECT_EQ (first.getItemId (1), 3);
    EXPECT_EQ (first.getItemText (132), "Ratchet Count");
    EXPECT_EQ (first.getItemId (132), 134);

    // Every name is the Description of a parameter, or it could never reach the instrument.
    const auto names = PanelMapping::assignableNames();
    EXPECT_EQ (names.size(), 132);
    for (auto& name : names)
        EXPECT_GE (parameterId (name), 0) << name;
}

TEST_F (MappingPage, AParameterMovesToTheControllerItIsChosenOn)
{
    auto tree = processor->getControllerMapping();
    // The tree is emptied first, because the test compares its complete list of keys. The nullptr
    // means that no undo history is kept.
    tree.removeAllProperties (nullptr);
    tree.setProperty ("3", "Arp Rate", nullptr);
    // An empty text is an entry of its own, a controller that is explicitly unassigned, and
    // differs from having no entry.
    tree.setProperty ("7", "", nullptr);
    tree.setProperty ("9", "", nullptr);
    tree.setProperty ("12", "Glide Time", nullptr);
    page->recallSettingsFromPrefs();
    EXPECT_EQ (row (3).getText(), "Arp Rate");

    // A parameter can sit on one controller only, so choosing it on 5 removes the entry for 3. The
    // new entry is added at the end, which gives 7, 9, 12, 5.
    choose (row (5), "Arp Rate");
    settle();
    EXPECT_EQ (treeEntries().getAllKeys(), (juce::StringArray { "7", "9", "12", "5" }));
    EXPECT_EQ (treeEntries()["5"], "Arp Rate");
    EXPECT_EQ (shown (row (3)), "--Unassigned--");
    EXPECT_EQ (instrument.getMapping(), (std::map<int, int> { { 5, parameterId ("Arp Rate") + 1 }, { 7, 1 }, { 9, 1 },
                                                              { 12, parameterId ("Glide Time") + 1 } }));

    // Unassigned on 12: every other unassigned entry goes, 12 stays as unassigned.
    page->timerCallback (1);
    choose (row (12), "--Unassigned--");
    settle();
    // Controller 12 keeps its place in front of 5, since its entry is changed and not added anew;
    // 7 and 9 are gone.
    EXPECT_EQ (treeEntries().getAllKeys(), (juce::StringArray { "12", "5" }));
    EXPECT_EQ (treeEntries()["12"], "");
    // The box goes back to no selection and doesn't stay on the item that was picked.
    EXPECT_EQ (row (12).getSelectedId(), 0);
    EXPECT_EQ (instrument.getMapping(), (std::map<int, int> { { 5, parameterId ("Arp Rate") + 1 }, { 12, 1 } }));
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

TEST_F (MappingPage, RecallShowsTheTreeAsItStands)
{
    auto tree = processor->getControllerMapping();
    tree.removeAllProperties (nullptr);
    // Controllers 0 and 120 have no row, and 2 is reserved. Recall has to pass over all three, and
    // "Mod Wheel" must not slip into row 1 instead.
    for (auto [controller, text] : { std::pair { "2", "Arp Rate" }, { "40", "Glide Time" }, { "73", "Arp Run" },
                                     { "80", "Filter Cutoff" }, { "0", "Mod Wheel" }, { "120", "Mod Wheel" } })
        tree.setProperty (controller, text, nullptr);

    page->recallSettingsFromPrefs();
    EXPECT_EQ (shown (row (2)), "--Reserved--") << "a reserved controller changes no row";
    EXPECT_EQ (row (40).getText(), "Glide Time") << "under row 72, never seen";
    EXPECT_EQ (row (73).getText(), "Arp Run");
    EXPECT_EQ (row (73).getSelectedId(), 0) << "no parameter has that Description";
    EXPECT_EQ (row (80).getText(), "Filter Cutoff");
    // Parameter ids begin at 3, so anything above 2 is a real parameter.
    EXPECT_GT (row (80).getSelectedId(), 2);
    EXPECT_EQ (shown (row (1)), "--Unassigned--");
}

TEST_F (MappingPage, ADestinationIsSentByItsCodeAndANameWithoutOneIsNeverSent)
{
    SysexReader preset;
    processor->loadPreset (preset, false);
    // Loading gives the edits a known preset to land in; whatever it sent is not part of the test.
    clearSent();

    choose (*page->ext_vol_map, "ST1 RSET");
    settle();
    // The code goes out as two seven-bit halves, the high one first: 254 is 1 * 128 + 126, so 01
    // 7E. In the same way 252 becomes 01 7C and 88 becomes 00 58.
    EXPECT_EQ (sentHex(), juce::StringArray { "F0 04 0C 23 36 01 7E 00 F7" });
    EXPECT_EQ (props().getIntValue ("ext_vol_map"), 254);
    // The choice also lands in the current preset, here at byte 180; the gate uses 181 and the
    // pitch 179.
    EXPECT_EQ (processor->getCurrentPresetCopy().unpackedPreset[180], 254);

    choose (*page->ext_gate_map, "SUST PED");
    choose (*page->ext_pitch_map, "OSC2BEAT");
    settle();
    // Nothing was cleared in between, so index 0 is still the volume message and the new ones
    // follow in the order of the choices.
    EXPECT_EQ (sentHex()[1], "F0 04 0C 23 38 01 7C 00 F7");
    EXPECT_EQ (sentHex()[2], "F0 04 0C 23 37 00 58 00 F7");
    EXPECT_EQ (processor->getCurrentPresetCopy().unpackedPreset[181], 252);
    EXPECT_EQ (processor->getCurrentPresetCopy().unpackedPreset[179], 88);

    clearSent();
    // This text isn't in the list and has no code. The change is ignored as a whole, so the 88 of
    // "OSC2BEAT" stays stored.
    page->ext_pitch_map->setText ("NO SUCH", juce::sendNotificationSync);
    settle();
    EXPECT_TRUE (sentHex().isEmpty());
    EXPECT_EQ (props().getIntValue ("ext_pitch_map"), 88) << "nothing stored either";
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

TEST_F (MappingPage, RecalledDestinationsShowTheirTextsOrNothing)
{
    struct Case { const char* key; juce::var stored; const char* text; int selectedId; };
    // Code 200 belongs to no destination and leaves the box empty. Code 4 is known to the gate
    // list alone, so the pitch box can't show its text as a selection. A missing value selects the
    // default, whose text begins with a space.
    const Case cases[] = {
        { "ext_gate_map", 253, "STEP ADV", 34 },
        { "ext_gate_map", 200, "", 0 },
        { "ext_pitch_map", 4, "ARP SYNC", 0 },  // a destination of the gate list only
        { "ext_vol_map", juce::var(), " Default", 1 },
    };
    for (auto& c : cases)
    {
        // A void value stands for no property at all. Storing it would leave an empty text under
        // the key, which is a different case.
        if (c.stored.isVoid())
            props().removeValue (c.key);
        else
            props().setValue (c.key, c.stored);
        page->recallSettingsFromPrefs();

        // Wrapping one side in a juce::String compares the texts; two plain char pointers would
        // compare addresses.
        auto* box = c.key == juce::String ("ext_gate_map") ? page->ext_gate_map.get()
                  : c.key == juce::String ("ext_pitch_map") ? page->ext_pitch_map.get() : page->ext_vol_map.get();
        EXPECT_EQ (box->getText(), c.text) << c.key << " " << c.stored.toString();
        EXPECT_EQ (box->getSelectedId(), c.selectedId) << c.key << " " << c.stored.toString();
    }
    // Recall only shows what is stored: setting the boxes must not trigger the sending that a
    // user's choice does.
    EXPECT_TRUE (sentHex().isEmpty());
}

TEST_F (MappingPage, TogglesSendTheirStateAndKeepIt)
{
    SysexReader preset;
    processor->loadPreset (preset, false);
    clearSent();

    page->map_per_preset->triggerClick();
    page->ext_gate_invert->triggerClick();
    // triggerClick() only posts the click, so the message loop has to run before there is anything
    // to settle.
    pump (20);
    settle();
    EXPECT_EQ (sentHex(), (juce::StringArray { "F0 04 0C 23 3A 00 01 00 F7", "F0 04 0C 23 39 00 01 00 F7" }));
    EXPECT_TRUE (props().getBoolValue ("map_per_preset"));
    EXPECT_TRUE (props().getBoolValue ("ext_gate_invert"));
    EXPECT_EQ (processor->getCurrentPresetCopy().unpackedPreset[182], 1);

    // One value is stored as off and the other is removed, which separates a stored false from no
    // value: the first switches its toggle off, the second leaves its toggle as it was.
    props().setValue ("ext_gate_invert", false);
    props().removeValue ("map_per_preset");
    // The clicks above started a hold-off, and the recall would be ignored while it lasts.
    page->timerCallback (1);
    page->recallSettingsFromPrefs();
    EXPECT_FALSE (page->ext_gate_invert->getToggleState());
    EXPECT_TRUE (page->map_per_preset->getToggleState()) << "no stored value: kept";
}

TEST_F (MappingPage, RestoreSendsTheFactoryMappingWithTheInstrumentsSysexId)
{
    // The instrument's answers to the restore's requests rewrite these: each round starts from them.
    auto storeSettings = [this]
    {
        // The id 10 must come back as the 0A near the end of the restore message. Pitch and gate
        // are put on other destinations while volume is already on 0, so only two inputs have
        // anything to restore.
        props().setValue ("sysex_id", 10);
        props().setValue ("ext_pitch_map", 254);
        props().setValue ("ext_vol_map", juce::var (0));
        props().setValue ("ext_gate_map", 253);
    };
    storeSettings();
    page->recallSettingsFromPrefs();

    alerts.answer = false;
    page->restoreButton->triggerClick();
    pump (30);
    settle();
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].message, "This will restore all mappings to factory default values.\n\nAre you sure ?");
    // A cancelled restore must not send anything, not even the requests.
    EXPECT_TRUE (sentHex().isEmpty()) << "cancelled";

    for (bool perPreset : { true, false })
    {
        SCOPED_TRACE (perPreset ? "map per preset" : "one mapping");
        storeSettings();
        props().setValue ("map_per_preset", perPreset);
        // The click of the previous round still holds the recall off, so this round's values would
        // not reach the page without this call.
        page->timerCallback (1);
        page->recallSettingsFromPrefs();
        clearSent();
        alerts.answer = true;
        page->restoreButton->triggerClick();
        pump (50);
        settle();

        auto sent = sentHex();
        // The instrument's answer to the settings request asks for its BANK state, at a moment of its own.
        for (int i = sent.size(); --i >= 0;)
            if (sent[i].startsWith ("F0 04 0C 06 09 06 20"))
                sent.remove (i);
        // Asserted, because sent[0] is read next; the restore message and the two requests make
        // three at least.
        ASSERT_GE (sent.size(), 3);
        EXPECT_EQ (sent[0], "F0 04 0C 18 7D 00 00 00 00 00 00 00 00 00 01 0A F7");
        // Then the two requests, in this order; the instrument's answers may set off others between them.
        const auto globalsRequest = sent.indexOf ("F0 04 0C 06 04 00 00 00 00 00 00 00 00 00 00 00 F7");
        int mappingRequest = -1;
        // Finds the first mapping request and stays at -1 if there is none, which fails the order
        // check below. The restore message begins in a similar way but has 7D where this one has
        // 01.
        for (int i = 0; i < sent.size() && mappingRequest < 0; ++i)
            if (sent[i].startsWith ("F0 04 0C 18 01"))
                mappingRequest = i;
        EXPECT_GT (globalsRequest, 0) << sent.joinIntoString (" | ");
        EXPECT_GT (mappingRequest, globalsRequest) << sent.joinIntoString (" | ");
        // The inputs that were not on their default go back to it, after the requests.
        juce::StringArray settings;
        for (auto& m : sent)
            if (m.startsWith ("F0 04 0C 23"))
                settings.add (m);
        // Only 37 for the pitch and 38 for the gate, both with value 0. Volume's 36 is absent
        // because it was on its default already, and with a map per preset none of them is sent.
        const juce::StringArray toDefault { "F0 04 0C 23 37 00 00 00 F7", "F0 04 0C 23 38 00 00 00 F7" };
        EXPECT_EQ (settings, perPreset ? juce::StringArray() : toDefault);
    }
}

TEST_F (MappingPage, AClickHoldsTheRecallOffForASecond)
{
    auto tree = processor->getControllerMapping();
    tree.setProperty ("20", "Arp Rate", nullptr);
    // The click is on the row of controller 5 while the change is on 20, so the hold-off covers
    // the whole page and not just one row.
    page->rowButtons[4]->triggerClick();
    pump (20);

    page->recallSettingsFromPrefs();
    EXPECT_NE (row (20).getText(), "Arp Rate") << "held off";
    EXPECT_TRUE (page->isTimerRunning (1));

    // Called directly in place of waiting for the second to pass; the next recall then goes
    // through.
    page->timerCallback (1);
    EXPECT_FALSE (page->holdOff);
    page->recallSettingsFromPrefs();
    EXPECT_EQ (row (20).getText(), "Arp Rate");

    // A combo change lengthens a hold-off but starts none.
    choose (*page->ext_vol_map, "OSC1 LEV");
    // The timer runs again after the choice, but the flag stays off, so a recall would still be
    // let through.
    EXPECT_FALSE (page->holdOff);
    EXPECT_TRUE (page->isTimerRunning (1));
}

TEST_F (MappingPage, TheLayoutFollowsThePageSize)
{
    struct Case { int controller; juce::Point<int> atDesign; };
    // Each column has 22 lines, 40 apart, and the columns are 292 apart. Controller 22 is at 21 *
    // 40 = 840 and 23 starts the second column. Controllers 32 to 63 take no line of their own, so
    // 64 follows 31 directly, at 360 after 320. Controller 40 shares the place of 72, at 360 + 8 *
    // 40 = 680.
    const Case cases[] = { { 1, { 0, 0 } }, { 22, { 0, 840 } }, { 23, { 292, 0 } }, { 31, { 292, 320 } }, { 64, { 292, 360 } },
                           { 76, { 292, 840 } }, { 77, { 584, 0 } }, { 98, { 584, 840 } }, { 99, { 876, 0 } }, { 119, { 876, 800 } },
                           { 40, { 292, 680 } } };  // under controller 72

    page->setSize (1440, 328);
    for (auto& c : cases)
        EXPECT_EQ (page->rowButtons[c.controller - 1]->getPosition(), c.atDesign) << c.controller;
    EXPECT_EQ (page->ext_pitch_map->getBounds(), juce::Rectangle<int> (58, 29, 107, 21));
    EXPECT_EQ (page->ext_gate_invert->getBounds(), juce::Rectangle<int> (97, 189, 36, 24));
    EXPECT_EQ (page->restoreButton->getBounds(), juce::Rectangle<int> (137, 248, 36, 24));
    EXPECT_EQ (page->viewport->getBounds(), juce::Rectangle<int> (251, 27, 1168, 263));
    EXPECT_EQ (page->ccLabels[0]->getBounds(), juce::Rectangle<int> (5, 6, 40, 18));
    EXPECT_EQ (page->ccCombos[0]->getBounds(), juce::Rectangle<int> (52, 4, 190, 21));
    // Four columns of 292 make 1168, exactly the width of the viewport.
    EXPECT_EQ (page->getMap().getBounds().getWidth(), 1168);
    EXPECT_EQ (page->viewport->getScrollBarThickness(), 16);

    // At half size the steps are halved too: 292 becomes 146, 40 becomes 20, and four columns make
    // 584.
    page->setSize (720, 164);
    EXPECT_EQ (page->rowButtons[0]->getBounds(), juce::Rectangle<int> (0, 0, 125, 14));
    EXPECT_EQ (page->rowButtons[22]->getPosition(), juce::Point<int> (146, 0)) << "columns 146 apart";
    EXPECT_EQ (page->rowButtons[1]->getPosition(), juce::Point<int> (0, 20)) << "lines 20 apart";
    EXPECT_EQ (page->getMap().getWidth(), 584);
    EXPECT_EQ (page->getMap().getHeight(), 450);
    EXPECT_EQ (page->viewport->getScrollBarThickness(), 8);
    EXPECT_EQ (page->ccLabels[0]->getFont().getHeight(), 7.5f);
}

TEST_F (MappingPage, AMappingMadeWithoutTheInstrumentIsKeptForTheNextStart)
{
    // Without answers from the instrument, the mapping has to survive through what the editor
    // itself keeps.
    instrument.setAnswering (false);
    page->timerCallback (1);
    choose (row (9), "Filter Cutoff");
    settle();

    // The page must go before its processor. start() then builds a new processor, which has to
    // read the mapping back from the settings.
    page = nullptr;
    processor = nullptr;
    start();
    // The tree and the record are separate stores, and both must know the mapping after the
    // restart.
    EXPECT_EQ (treeEntries()["9"], "Filter Cutoff");
    EXPECT_EQ (processor->getControllerMappingRecord().parameterForController (9), parameterId ("Filter Cutoff"));
}

TEST_F (MappingPage, AMappingThatCannotBeKeptSaysSoAndIsSentAllTheSame)
{
    const auto settingsFolder = props().getFile().getParentDirectory();
    // The folder is held read-only by this object, so it has to live until the checks are done.
    ScratchMounts::ReadOnlyFolder readOnly (settingsFolder);
    // Some systems or users can write regardless, and then the failure can't be provoked, so the
    // test is skipped and not failed.
    if (! readOnly.isReadOnly())
        GTEST_SKIP() << "no read-only folder to be had: " << readOnly.whyNotReadOnly();

    page->timerCallback (1);
    choose (row (9), "Filter Cutoff");
    settle();

    // Sending doesn't depend on saving: the instrument has the new mapping although the file could
    // not be written.
    EXPECT_EQ (instrument.getMapping()[9], parameterId ("Filter Cutoff") + 1);
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].message,
               "The new mapping is in use, but it couldn't be kept for the Editor's next start.\nNothing was saved: the folder \""
                   + settingsFolder.getFullPathName() + "\" is read-only.\nThe file \"" + props().getFile().getFileName()
                   + "\" keeps what it held.");
}

//==============================================================================
TEST_F (InstrumentTest, AMappingFromTheInstrumentWinsOverAnEditThatTheTreeHasNotYetSeen)
{
    // The record is what the instrument's side writes and the tree is what the page edits; each
    // has to be brought up to date from the other.
    start();
    auto& record = processor->getControllerMappingRecord();

    // The instrument's mapping arrives on its own thread while the page edits the tree.
    std::thread midi ([&] { record.replaceAll ({ { 10, "Arp Rate" }, { 11, "" } }); });
    // After the join the record holds the new mapping, but the message loop hasn't run yet, so the
    // tree still shows the old one. The edit on the next line is made in just that gap.
    midi.join();
    processor->getControllerMapping().setProperty ("5", "Glide Time", nullptr);
    EXPECT_EQ (record.getEntries().size(), 2u) << "the edit does not overwrite what is on its way";

    // Running the message loop carries the record over to the tree. It replaces the whole content,
    // so the early edit on 5 disappears with the old entries.
    pump (20);
    auto tree = processor->getControllerMapping();
    EXPECT_EQ (tree.getNumProperties(), 2);
    EXPECT_EQ (tree["10"].toString(), "Arp Rate");
    EXPECT_FALSE (tree.hasProperty ("5"));

    // Once the tree has caught up, the page's edits count again.
    tree.setProperty ("5", "Glide Time", nullptr);
    // The instrument's two entries plus the new one on 5 make three, which shows that the edit now
    // reaches the record.
    EXPECT_EQ (record.getEntries().size(), 3u);
}
