/*
 * Checks where the editor puts its children, which page it opens on, and what it asks of its
 * processor while opening. One table of placements at the design size serves both the full-size
 * and the half-size test, with a lookup that turns each name into the live component. The
 * remaining tests store a property or a device list first and build the editor afterwards, because
 * the choices they check are made during construction. Requests are read from the fixture's record
 * of calls and not from a real instrument.
 */
#include "EditorTestFixture.h"

namespace
{
    struct Placement
    {
        // Has to match a name in the table inside member(); a new placement needs an entry in both
        // places.
        const char* member;
        juce::Rectangle<int> atDesignSize;
    };

    // The editor's pages and top bar at its design size of 1440 x 852.
    const Placement designPlacements[] = {
        { "panelEditor",               { 0, 0, 1440, 526 } },
        { "panelSetup",                { 0, 524, 1440, 328 } },
        { "panelSequencer",            { 0, 524, 1440, 328 } },
        { "panelMapping",              { 0, 524, 1440, 328 } },
        { "panelExtended",             { 0, 524, 1440, 328 } },
        { "panelLibrarian",            { 0, 102, 1440, 750 } },
        { "categorySelector_k",        { 663, 53, 208, 22 } },
        { "categorySelectorLabel_l",   { 663, 50, 192, 24 } },
        { "categoryIncrement_k",       { 853, 46, 15, 20 } },
        { "categoryDecrement_k",       { 853, 58, 15, 20 } },
        { "showEditor_k",              { 31, 43, 36, 24 } },
        { "showSequencer_k",           { 111, 43, 36, 24 } },
        { "showSetup_k",               { 191, 43, 36, 24 } },
        { "showMapping_k",             { 272, 43, 36, 24 } },
        { "showLibrarian_k",           { 351, 43, 36, 24 } },
        { "save_k",                    { 890, 43, 36, 24 } },
        { "saveAs_k",                  { 980, 43, 36, 24 } },
        { "captureHardwareSettings_k", { 1070, 43, 36, 24 } },
        { "randomize_k",               { 1160, 43, 36, 24 } },
        { "initPreset_k",              { 1249, 43, 36, 24 } },
        { "MidiInLed_k",               { 1351, 25, 60, 60 } },
        { "presetSelector_k",          { 437, 30, 208, 44 } },
    };

    // C++ cannot look up a member by its name, so this table pairs the two by hand. The pointers
    // are read afresh on each call and so belong to the editor passed in. An unknown name gives
    // nullptr.
    juce::Component* member (PluginAudioProcessorEditor& e, const juce::String& name)
    {
        const std::pair<const char*, juce::Component*> members[] = {
            { "panelEditor", e.panelEditor.get() }, { "panelSetup", e.panelSetup.get() },
            { "panelSequencer", e.panelSequencer.get() }, { "panelMapping", e.panelMapping.get() },
            { "panelExtended", e.panelExtended.get() }, { "panelLibrarian", e.panelLibrarian.get() },
            { "categorySelector_k", e.categorySelector_k.get() }, { "categorySelectorLabel_l", e.categorySelectorLabel_l.get() },
            { "categoryIncrement_k", e.categoryIncrement_k.get() }, { "categoryDecrement_k", e.categoryDecrement_k.get() },
            { "showEditor_k", e.showEditor_k.get() }, { "showSequencer_k", e.showSequencer_k.get() },
            { "showSetup_k", e.showSetup_k.get() }, { "showMapping_k", e.showMapping_k.get() },
            { "showLibrarian_k", e.showLibrarian_k.get() }, { "save_k", e.save_k.get() }, { "saveAs_k", e.saveAs_k.get() },
            { "captureHardwareSettings_k", e.captureHardwareSettings_k.get() }, { "randomize_k", e.randomize_k.get() },
            { "initPreset_k", e.initPreset_k.get() }, { "MidiInLed_k", e.MidiInLed_k.get() },
            { "presetSelector_k", e.presetSelector_k.get() },
        };
        // As name is a juce::String, this compares the text and not the addresses of two literals.
        for (auto& [n, c] : members)
            if (name == n)
                return c;
        return nullptr;
    }
}

class EditorLayout : public EditorTest {};

TEST_F (EditorLayout, EveryChildSitsWhereTheDesignPutsItAt1440x852)
{
    auto& editor = makeEditor();
    // Bounds are compared exactly here, so the size must be the design size itself, at which
    // nothing is scaled or rounded.
    editor.setSize (1440, 852);

    for (auto& placement : designPlacements)
    {
        auto* child = member (editor, placement.member);
        ASSERT_NE (child, nullptr) << placement.member;
        EXPECT_EQ (child->getBounds(), placement.atDesignSize) << placement.member;
    }
    // The progress window belongs to the librarian page but covers the whole editor, not just the
    // page's 750 pixels of height.
    EXPECT_EQ (editor.panelLibrarian->progressWindow->getBounds(), juce::Rectangle<int> (0, 0, 1440, 852));
}

TEST_F (EditorLayout, AtHalfSizeEveryPlacementIsHalvedWithinAPixel)
{
    auto& editor = makeEditor();
    editor.setSize (720, 426);

    for (auto& placement : designPlacements)
    {
        const auto bounds = member (editor, placement.member)->getBounds();
        const auto d = placement.atDesignSize;
        // The prefix matches both categorySelector_k and categorySelectorLabel_l, but not the
        // increment and decrement buttons. The selector is designed at y = 53, so 26.5 + 1 = 27.5
        // is expected, and 27 or 28 passes.
        const auto offset = juce::String (placement.member).startsWith ("categorySelector") ? 1 : 0; // its two fixed pixels
        // The tolerance of one pixel leaves room for rounding odd sizes: a width of 15 halves to
        // 7.5, so both 7 and 8 are accepted.
        EXPECT_NEAR (bounds.getX(), d.getX() / 2.0, 1.0) << placement.member;
        EXPECT_NEAR (bounds.getY(), d.getY() / 2.0 + offset, 1.0) << placement.member;
        EXPECT_NEAR (bounds.getWidth(), d.getWidth() / 2.0, 1.0) << placement.member;
        EXPECT_NEAR (bounds.getHeight(), d.getHeight() / 2.0, 1.0) << placement.member;
    }
    // These sizes are even and halve without rounding, so they must be exact: 36 x 24 becomes 18 x
    // 12, and 208 x 44 becomes 104 x 22.
    EXPECT_EQ (editor.showEditor_k->getBounds().getWidth(), 18);
    EXPECT_EQ (editor.showEditor_k->getBounds().getHeight(), 12);
    EXPECT_EQ (editor.presetSelector_k->getBounds().getWidth(), 104);
    EXPECT_EQ (editor.presetSelector_k->getBounds().getHeight(), 22);
}

TEST_F (EditorLayout, OpensOnThePageShownLastAndOnTheEditorPageOtherwise)
{
    // A null stored value means that the property is removed, as on a first start; "Nonsense"
    // stands for a value that names no page.
    struct Case { const char* stored; const char* page; };
    const Case cases[] = { { nullptr, "Editor" }, { "Nonsense", "Editor" }, { "Sequencer", "Sequencer" },
                           { "Setup", "Setup" }, { "Mapping", "Mapping" }, { "Librarian", "Librarian" } };

    for (auto& c : cases)
    {
        auto& props = processor().getProperties();
        if (c.stored == nullptr)
            props.removeValue ("currentPanel");
        else
            props.setValue ("currentPanel", c.stored);

        auto& editor = makeEditor();
        const juce::String page (c.page);
        EXPECT_EQ (editor.showEditor_k->getToggleState(), page == "Editor") << page;
        EXPECT_EQ (editor.showSequencer_k->getToggleState(), page == "Sequencer") << page;
        EXPECT_EQ (editor.showSetup_k->getToggleState(), page == "Setup") << page;
        EXPECT_EQ (editor.showMapping_k->getToggleState(), page == "Mapping") << page;
        EXPECT_EQ (editor.showLibrarian_k->getToggleState(), page == "Librarian") << page;
        // The extended panel is shown with two pages, Editor and Librarian, while panelEditor
        // stays visible whichever page is chosen.
        EXPECT_EQ (editor.panelExtended->isVisible(), page == "Editor" || page == "Librarian") << page;
        EXPECT_EQ (editor.panelSetup->isVisible(), page == "Setup") << page;
        EXPECT_EQ (editor.panelLibrarian->isVisible(), page == "Librarian") << page;
        EXPECT_TRUE (editor.panelEditor->isVisible());
        // Opening also writes the page back, so a missing or unknown value is replaced by
        // "Editor".
        EXPECT_EQ (props.getValue ("currentPanel"), page);
        // The processor and its properties stay; only the editor is closed, so that the next case
        // reads its stored page in a new one.
        editors.clear();
    }
}

TEST_F (EditorLayout, OpeningOnTheSetupPageAsksForTheGlobalSettingsOnce)
{
    processor().getProperties().setValue ("currentPanel", "Setup");
    makeEditor();
    // The whole record is compared, so a second settings request from the setup page itself would
    // fail here.
    EXPECT_EQ (recorded->calls.joinIntoString (","), "requestGlobal,requestPanelSound");

    // Cleared before the first editor closes, so a request made while closing would show up in the
    // next comparison too.
    recorded->calls.clear();
    editors.clear();
    processor().getProperties().setValue ("currentPanel", "Editor");
    makeEditor();
    // The first editor knew the sound was restored; the second needs only the settings.
    EXPECT_EQ (recorded->calls.joinIntoString (","), "requestGlobal");
}

TEST_F (EditorLayout, InProToolsTheLastInstrumentInputIsOpenedAndShownOnTheSetupPage)
{
    // Two inputs belong to the instrument with another device between them, so taking the first
    // match, or simply the second input, would be noticed.
    instrument.setDevices ({ "Zorv Kolt 9 A", "Other", "Zorv Kolt 9 B" }, { "Zorv Kolt 9 A", "Zorv Kolt 9 B" });
    auto& p = makeProcessor (HostKind::proTools);
    // Without stored choices the editor has to pick a port by itself.
    p.getProperties().removeValue ("DefaultMidiInput");
    p.getProperties().removeValue ("DefaultMidiOutput");
    p.getProperties().removeValue ("KbControllerInput");
    p.rescanMidiPorts();

    auto& editor = makeEditor (p);
    EXPECT_TRUE (recorded->calls.contains ("openMidiIn Zorv Kolt 9 B 1 connect"));
    EXPECT_EQ (editor.panelSetup->midiInputCombo->getText(), "Zorv Kolt 9 B");
}

TEST_F (EditorLayout, OutsideProToolsTheEditorOpensNoPort)
{
    // The instrument is listed, so the absence of an openMidiIn call cannot be put down to a
    // missing port.
    instrument.setDevices ({ "Zorv Kolt 9" }, { "Zorv Kolt 9" });
    processor().rescanMidiPorts();
    makeEditor();
    for (auto& call : recorded->calls)
        EXPECT_FALSE (call.startsWith ("openMidiIn")) << call;
}
