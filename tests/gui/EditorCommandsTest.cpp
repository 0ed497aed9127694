/*
 * Drives a plugin editor through its commands and checks what reaches the processor, the files on
 * disk and the screen. Each test builds an editor with makeEditor, then calls timer, button or
 * change callbacks directly, or pumps the message loop where the work is deferred. The shared
 * recorder lists processor calls as short strings in order, and its fields also steer the editor:
 * the current sound, the reply count and the open ports. Dialogs and alerts are replaced by
 * objects that answer at once, so no test waits for a user. State that must hold while the editor
 * is built, such as folders, ports and properties, is set before makeEditor, and the recorder is
 * cleared just before the step under test.
 */
#include "AlertTexts.h"
#include "BankFolder.h"
#include "DamagedPresetFiles.h"
#include "EditorTestFixture.h"
#include "Editor/EditorDialogs.h"
#include "Presets/Alerts.h"
#include "RealPointer.h"

namespace
{
    /** Dialogs that answer at once with what the test chose, and remember what they were asked. */
    struct AnsweringDialogs : EditorDialogs
    {
        // Runs onClosed before returning, so whatever the editor does after the message has
        // already happened when the call comes back.
        void showMessage (const juce::String& title, const juce::String& text, std::function<void()> onClosed) override
        {
            messages.add (title + "|" + text);
            if (onClosed != nullptr)
                onClosed();
        }
        void chooseFileToSave (juce::Component&, const juce::String& title, const juce::File& initial, const juce::String& patterns,
                               std::function<void (juce::File)> onChosen) override
        {
            // Keeps only the file name of the suggestion, not its folder, so an expected string
            // does not depend on where the test folders lie.
            asked.add (title + "|" + initial.getFileName() + "|" + patterns);
            // Calls back before returning. A default-constructed file, which is also the starting
            // value of fileToChoose, stands for a cancelled chooser.
            onChosen (fileToChoose);
        }
        void askForText (const juce::String&, const juce::String&, const juce::String& initial,
                         std::function<void (bool, juce::String)> onAnswered) override
        {
            // The "text " prefix tells these entries from those of the file chooser, which go into
            // the same list.
            asked.add ("text " + initial);
            // The answer is a confirmation in each case; a cancelled text question cannot be
            // played through this class.
            onAnswered (true, textToType);
        }
        // Only counts the request, because really quitting would end the test program with it.
        void quitApplication() override { ++quits; }

        juce::StringArray messages, asked;
        juce::File fileToChoose;
        juce::String textToType;
        int quits = 0;
    };

    // Builds a preset in memory without touching a file. The memory is filled last, after both
    // setters, so that it is made from the final name and category.
    SysexReader presetNamed (const juce::String& name, int category)
    {
        SysexReader preset;
        preset.setPresetName (name);
        preset.setPresetCategory (category);
        preset.fillMemoryFromPreset();
        return preset;
    }

    void writePreset (const juce::File& file, const juce::String& name, int category)
    {
        auto preset = presetNamed (name, category);
        // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this
        // helper. The calling test is marked as failed but runs on.
        ASSERT_TRUE (preset.writePresetToFile (file));
    }

    // Gives each item as "id:text", for example "1:Alpha", so one string comparison checks the
    // ids, the texts and their order together.
    juce::StringArray itemTexts (juce::ComboBox& box)
    {
        juce::StringArray texts;
        for (int i = 0; i < box.getNumItems(); ++i)
            texts.add (juce::String (box.getItemId (i)) + ":" + box.getItemText (i));
        return texts;
    }
}

// Fixture for all tests here. It adds the replaced dialogs and the category names to what
// EditorTest provides.
class EditorCommands : public EditorTest
{
protected:
    void SetUp() override
    {
        categories = PresetCategoriesNames();
    }

    // Reads the names from the same categories file the processor is set up with, in document
    // order, so that expected texts need not repeat them. If the file cannot be parsed the list
    // stays empty, and indexing a juce::StringArray out of range then gives an empty string rather
    // than a crash.
    juce::StringArray PresetCategoriesNames()
    {
        juce::StringArray names;
        if (auto root = juce::parseXML (processor().getFolders().categoriesFile))
            for (auto* child : root->getChildIterator())
                names.add (child->getStringAttribute ("Name"));
        return names;
    }

    juce::StringArray categories;
    AnsweringDialogs dialogs;
    // Must stay declared after dialogs. Members are built in order and destroyed in reverse, so
    // the override starts with a finished object and ends before that object is gone.
    EditorDialogs::ScopedOverride dialogsInUse { dialogs };
};

//============================================================================== start-up script
TEST_F (EditorCommands, TheStartUpScriptRunsTickByTick)
{
    auto& editor = makeEditor();
    // These two requests come from building the editor alone; no timer tick has run yet.
    EXPECT_EQ (recorded->calls.joinIntoString (","), "requestGlobal,requestPanelSound");
    EXPECT_EQ (editor.getTimerInterval (1), 500);
    EXPECT_EQ (editor.getTimerInterval (5), 250);

    // One row for each tick of timer 1: the calls made during that tick, and the interval the
    // timer has once the tick is over. By those intervals tick 3 falls at 3 x 500 = 1500 ms, tick
    // 7 at 1500 + 4 x 200 = 2300 ms and tick 8 at 2500 ms, after which the timer runs every 50 ms.
    struct Tick { int number; const char* calls; int timer1Interval; };
    const Tick ticks[] = {
        { 1, "requestCurrentNrpn", 500 },
        { 2, "", 500 },
        { 3, "requestMapping", 200 },
        { 4, "", 200 }, { 5, "", 200 }, { 6, "", 200 },
        { 7, "", 200 },
        { 8, "", 50 },
    };

    for (auto& tick : ticks)
    {
        // Cleared on each round, so a row lists its own calls and not the sum of the earlier ones.
        recorded->calls.clear();
        // The tick is called by hand, without pumping messages, so the count depends on the loop
        // and not on the speed of the machine.
        editor.timerCallback (1);
        EXPECT_EQ (editor.getStartupTickCount(), tick.number);
        EXPECT_EQ (recorded->calls.joinIntoString (","), tick.calls) << "tick " << tick.number;
        EXPECT_EQ (editor.getTimerInterval (1), tick.timer1Interval) << "tick " << tick.number;
        // The window opens at tick 7 and is still there at tick 8; timer 4 starts one tick later
        // than the window.
        EXPECT_EQ (editor.getNoConnectionWindow() != nullptr, tick.number >= 7) << "tick " << tick.number;
        EXPECT_EQ (editor.isTimerRunning (4), tick.number >= 8) << "tick " << tick.number;
    }
    EXPECT_EQ (editor.getTimerInterval (4), 100);
    EXPECT_EQ (editor.getNoConnectionWindow()->getLabel().getText(), NoConnectionWindow::defaultMessage);
    EXPECT_TRUE (editor.getNoConnectionWindow()->getContinueButton().isVisible());
}

TEST_F (EditorCommands, TheConnectionCheckStaysQuietWhenItHasNoCause)
{
    // A void warnings value means that the property is absent, which is not the same as false: the
    // first row expects the window without any stored setting, so warnings are on by default. The
    // second row shows that an open input alone is not enough.
    struct Case { const char* what; bool inputOpen, outputOpen, sysexSeen; juce::var warnings; bool window; };
    const Case cases[] = {
        { "no ports", false, false, false, juce::var(), true },
        { "output missing", true, false, false, true, true },
        { "both ports open", true, true, false, true, false },
        { "the instrument has spoken", false, false, true, true, false },
        { "warnings switched off", false, false, false, false, false },
    };

    for (auto& c : cases)
    {
        // Ports, flag and property are in place before the editor is built, so its whole start-up
        // sees the same situation.
        recorded->inputOpen = c.inputOpen;
        recorded->outputOpen = c.outputOpen;
        processor().sysexSeen = c.sysexSeen;
        if (c.warnings.isVoid())
            processor().getProperties().removeValue ("MidiPortWarnings");
        else
            processor().getProperties().setValue ("MidiPortWarnings", c.warnings);

        auto& editor = makeEditor();
        // Seven ticks, because tick 7 is the one that opens the window; with fewer, the rows that
        // expect no window would pass without proving anything.
        for (int i = 0; i < 7; ++i)
            editor.timerCallback (1);
        EXPECT_EQ (editor.getNoConnectionWindow() != nullptr, c.window) << c.what;
        // Drops the editor of this case, so the next one starts its count of ticks from the
        // beginning.
        editors.clear();
    }
}

TEST_F (EditorCommands, TheRefreshFlagIsTakenBeforeThePanelsAreRefreshed)
{
    auto& editor = makeEditor();
    // Gets the eight start-up ticks out of the way. From then on a tick of timer 1 polls
    // guiNeedsRefresh.
    for (int i = 0; i < 8; ++i)
        editor.timerCallback (1);

    // A knob that, while the panel refreshes it, sees the instrument change a parameter again.
    struct KnobSeeingAChange : juce::Slider
    {
        // A juce::Slider asks for its text when its value changes, so this override runs in the
        // middle of the panel's refresh, at just the moment the test needs.
        juce::String getTextFromValue (double v) override
        {
            // The exchange empties onRefresh before calling it, so it fires once. If it stayed
            // set, a later request for text could raise the flag again and spoil the check after
            // the second poll.
            if (onRefresh != nullptr)
                std::exchange (onRefresh, nullptr)();
            return juce::Slider::getTextFromValue (v);
        }
        std::function<void()> onRefresh;
    };

    auto& p = processor();
    KnobSeeingAChange knob;
    // The panel finds the knob by this name, so it has to be the name of a real parameter. The
    // range holds 1234 and its step is a whole number, so the value arrives unrounded.
    knob.setName ("p_Filter_Cutoff");
    knob.setRange (0.0, 16383.0, 1.0);
    editor.panelEditor->addChildComponent (knob);

    const auto id = p.getParameterIDFromName ("p_Filter_Cutoff");
    p.getParametersManager().setValue (id, 1234.0f);
    p.guiNeedsRefresh = true;
    // Assigned last, since setting the range or adding the knob to the panel can ask for text too
    // and would use up the single call.
    knob.onRefresh = [&p] { p.guiNeedsRefresh = true; };

    // The poll has to clear the flag first and refresh afterwards. In the other order it would
    // wipe out the change that arrived during the refresh, and that change would never be shown.
    editor.timerCallback (1);
    EXPECT_EQ (knob.getValue(), 1234.0);
    EXPECT_TRUE (p.guiNeedsRefresh) << "the change made during the refresh waits for the next poll";

    // No new change arrives this time, so the poll leaves the flag down.
    editor.timerCallback (1);
    EXPECT_FALSE (p.guiNeedsRefresh);
    editor.panelEditor->removeChildComponent (&knob);
}

//============================================================================== tabs
TEST_F (EditorCommands, EachTabShowsItsPagesDoesItsWorkAndIsRemembered)
{
    auto& editor = makeEditor();
    auto& p = processor();

    // What one tab is expected to do. A timer2 of 0 means that timer 2 must not run; a greater
    // number is its interval in milliseconds.
    struct Tab
    {
        juce::Button* button;
        const char* name;
        std::vector<juce::Component*> visible;
        const char* calls;
        int timer2;
    };
    // The order of the rows matters. A toggle button notifies only when its state changes, so
    // Editor comes last, after other tabs have been turned on.
    const Tab tabs[] = {
        { editor.showSequencer_k.get(), "Sequencer", { editor.panelEditor.get(), editor.panelSequencer.get() }, "", 0 },
        { editor.showSetup_k.get(), "Setup", { editor.panelEditor.get(), editor.panelSetup.get() }, "requestGlobal", 1 },
        { editor.showMapping_k.get(), "Mapping", { editor.panelEditor.get(), editor.panelMapping.get() }, "requestGlobal,requestMapping", 10 },
        { editor.showLibrarian_k.get(), "Librarian", { editor.panelEditor.get(), editor.panelExtended.get(), editor.panelLibrarian.get() }, "", 0 },
        { editor.showEditor_k.get(), "Editor", { editor.panelEditor.get(), editor.panelExtended.get() }, "", 0 },
    };
    // All six pages, so that each row also checks the pages that must be hidden, not only those
    // that must show.
    const std::vector<juce::Component*> pages = { editor.panelEditor.get(), editor.panelExtended.get(), editor.panelSequencer.get(),
                                                  editor.panelSetup.get(), editor.panelMapping.get(), editor.panelLibrarian.get() };

    for (auto& tab : tabs)
    {
        recorded->calls.clear();
        // Timer 2 and the refresh flag are reset before each click; what the tab before left
        // behind would otherwise count for this one.
        editor.stopTimer (2);
        p.guiNeedsRefresh = false;

        tab.button->setToggleState (true, juce::sendNotification);

        for (auto* page : pages)
            EXPECT_EQ (page->isVisible(), std::find (tab.visible.begin(), tab.visible.end(), page) != tab.visible.end()) << tab.name;
        EXPECT_EQ (recorded->calls.joinIntoString (","), tab.calls) << tab.name;
        EXPECT_EQ (editor.isTimerRunning (2), tab.timer2 > 0) << tab.name;
        if (tab.timer2 > 0)
        {
            EXPECT_EQ (editor.getTimerInterval (2), tab.timer2) << tab.name;
        }
        EXPECT_EQ (p.getProperties().getValue ("currentPanel"), tab.name);
        const juce::String name (tab.name);
        // Only Editor and Sequencer ask for a refresh of the controls. The other three must leave
        // the flag as it was reset above.
        EXPECT_EQ ((bool) p.guiNeedsRefresh, name == "Editor" || name == "Sequencer") << tab.name;
    }
    EXPECT_TRUE (editor.panelSequencer->lookApplied);
    EXPECT_TRUE (editor.panelSetup->lookApplied);
    EXPECT_TRUE (editor.panelMapping->looksApplied);

    // Clicking the tab that is on runs its work again; the tab a click turns off does nothing.
    recorded->calls.clear();
    // Editor was the last tab turned on, so this is a real change to Setup. The calls it makes are
    // cleared before the direct click that is being checked.
    editor.showSetup_k->setToggleState (true, juce::sendNotification);
    recorded->calls.clear();
    editor.buttonClicked (editor.showSetup_k.get());
    EXPECT_EQ (recorded->calls.joinIntoString (","), "requestGlobal");
    recorded->calls.clear();
    // Turned off without a notification, then clicked by hand: this is the state in which a button
    // finds itself when another tab has just replaced it.
    editor.showMapping_k->setToggleState (false, juce::dontSendNotification);
    editor.buttonClicked (editor.showMapping_k.get());
    EXPECT_TRUE (recorded->calls.isEmpty());
}

//============================================================================== randomise
TEST_F (EditorCommands, RandomiseKeepsTheSettingsAndEveryValueInItsRange)
{
    auto& editor = makeEditor();
    auto& p = processor();
    const auto tree = p.getParametersManager().getParameterTree();

    struct Extreme { float r; const char* what; };
    // The random source is taken to give values from 0 up to but not including 1. nextafter gives
    // the greatest float below 1, so the two rounds test both ends of each range.
    for (auto extreme : { Extreme { 0.0f, "lowest" }, Extreme { std::nextafter (1.0f, 0.0f), "highest" } })
    {
        // Every word starts one above its parameter's top, so a kept word is easy to tell.
        SysexReader start;
        for (int id = 0; id < p.getNumParameters(); ++id)
        {
            const auto node = tree.getChildWithProperty ("ID", id);
            // Parameters without a StructureID get -1 here and are passed over, as is everything
            // outside words 1 to 183. The check after the click uses the same limits, so each word
            // it reads was prepared here.
            const auto s = (int) node.getProperty ("StructureID", -1);
            // A parameter with a Max of 127, for example, starts at 128. Randomising cannot
            // produce that number, so finding it afterwards proves that the word was not touched.
            if (s > 0 && s < 184)
                start.unpackedPreset[(size_t) s] = (juce::uint16) ((int) node.getProperty ("Max") + 1);
        }
        recorded->current = start;
        // Replaces the editor's random source with a constant, captured by value because the loop
        // variable is gone after the round.
        editor.randomUnit = [r = extreme.r] { return r; };
        recorded->calls.clear();

        editor.buttonClicked (editor.randomize_k.get());
        // The order counts: the result is sent to the panel sound first and loaded into the editor
        // second.
        EXPECT_EQ (recorded->calls.joinIntoString (","), "sendToPanelSound,loadPreset record quiet");
        const auto& result = recorded->current;

        for (int id = 0; id < p.getNumParameters(); ++id)
        {
            const auto node = tree.getChildWithProperty ("ID", id);
            const auto s = (int) node.getProperty ("StructureID", -1);
            if (s <= 0 || s >= 184)
                continue;

            const auto min = (int) node.getProperty ("Min"), max = (int) node.getProperty ("Max");
            // The ids that randomising must leave alone. 13 and 164 are missing from the list
            // although their neighbours are in it, so these two have to change like the rest. Any
            // change to the editor's own choice of kept settings has to be repeated here.
            const bool kept = id <= 12 || id == 14 || id == 15 || id == 125 || (id >= 147 && id <= 163) || id == 165 || id == 166;
            const auto word = (int) result.unpackedPreset[(size_t) s];

            if (kept)
            {
                EXPECT_EQ (word, max + 1) << "id " << id << " must keep its value";
            }
            else
            {
                // A random 0 must give exactly Min, and the value just below 1 exactly Max, so the
                // scaling has to reach both ends without stepping over them.
                EXPECT_EQ (word, extreme.r == 0.0f ? min : max) << "id " << id << " " << extreme.what;
            }
        }
    }

    // The two switches among the kept settings are changed, and the LFO ranges never fall to 0.
    EXPECT_NE (tree.getChildWithProperty ("ID", 13).getProperty ("StructureID").toString(), "");
    const auto lfoRange = (int) tree.getChildWithProperty ("ID", 23).getProperty ("StructureID");
    editor.randomUnit = [] { return 0.0f; };
    editor.buttonClicked (editor.randomize_k.get());
    // The loop compares with the Min of the parameter tree; here the number itself is pinned, so
    // lowering that Min to 0 would be noticed.
    EXPECT_EQ (recorded->current.unpackedPreset[(size_t) lfoRange], 1);
}

//============================================================================== selectors
TEST_F (EditorCommands, TheSelectorsListTheFolderPresetsAndTheirCategories)
{
    // Four files, two of which may appear in the selector: a.syx and c.syx. The bank and the junk
    // file lie between and after them, to show whether a skipped file uses up an id.
    auto folder = processor().getFolders().userPresetsFolder;
    writePreset (folder.getChildFile ("a.syx"), "Alpha", 1);
    // The content of the block is left unset; its length is what the test fixes about this file.
    juce::MemoryBlock bank (203800);
    folder.getChildFile ("bank.syx").replaceWithData (bank.getData(), bank.getSize());
    writePreset (folder.getChildFile ("c.syx"), "", 2);
    folder.getChildFile ("junk.syx").replaceWithText ("not a preset");
    processor().getProperties().setValue ("PresetSelectorFolder", folder.getFullPathName());

    auto& editor = makeEditor();
    editor.updateCategoryAndPresetSelectorsV1();

    // The ids run without a gap although bank.syx sorts between the two presets, and an empty name
    // is shown as "(no name)".
    EXPECT_EQ (itemTexts (*editor.presetSelector_k->selector).joinIntoString (","), "1:Alpha,2:(no name)");
    // ALL has id 1, so here category 1 appears as id 2 and category 2 as id 3. Category 0 is not
    // offered, since no preset in the folder has it.
    EXPECT_EQ (itemTexts (*editor.categorySelector_k).joinIntoString (","),
               "1:ALL,2:" + categories[1] + ",3:" + categories[2]);
    EXPECT_EQ (editor.categorySelector_k->getText(), "ALL");

    // Choosing the second item loads the second preset file; the bank file takes no place.
    recorded->calls.clear();
    editor.presetSelector_k->setId (2, juce::sendNotificationSync);
    // Called directly because JUCE delivers change messages later, through the message loop; this
    // way the load can be checked on the next line.
    editor.changeListenerCallback (editor.presetSelector_k.get());
    EXPECT_TRUE (recorded->calls.contains ("loadPreset c.syx quiet")) << recorded->calls.joinIntoString (",");

    // A category narrows the list, keeping each preset's own id.
    editor.categorySelector_k->setSelectedId (3, juce::sendNotificationSync);
    // Only c.syx has the chosen category. It keeps id 2 although it is now the first item, so an
    // id still leads to the same file while the list is narrowed.
    EXPECT_EQ (itemTexts (*editor.presetSelector_k->selector).joinIntoString (","), "2:(no name)");
    // Choosing a category narrows the presets but not the list of categories; otherwise the user
    // could not go straight to another one.
    EXPECT_EQ (editor.categorySelector_k->getNumItems(), 3);
}

TEST_F (EditorCommands, InTheHardwareBankASlotIsFoundByItsFileName)
{
    auto& p = processor();
    auto bankFolder = p.getFolders().hardwareBankFolder;
    // Written out of order, with a stray file among them.
    for (auto slot : { 3, 0, 2, 1 })
        writePreset (bankFolder.getChildFile (juce::String (slot).paddedLeft ('0', 3) + ".syx"), "Slot " + juce::String (slot), 0);
    // Begins like the file name of slot 1 but is not one: a slot file is named by its three digits
    // alone, such as 001.syx.
    writePreset (bankFolder.getChildFile ("001 copy.syx"), "Stray", 0);
    p.getProperties().setValue ("PresetSelectorFolder", bankFolder.getFullPathName());

    auto& editor = makeEditor();
    editor.updateCategoryAndPresetSelectorsV1();

    // The id is looked up by text because the stray file has a place in the list too, so an id
    // need not be the slot number plus one.
    int idOfSlot2 = 0;
    for (int i = 0; i < editor.presetSelector_k->selector->getNumItems(); ++i)
        if (editor.presetSelector_k->selector->getItemText (i) == "Slot 2")
            idOfSlot2 = editor.presetSelector_k->selector->getItemId (i);
    // Item ids start at 1; a 0 would mean that the slot was not listed at all.
    ASSERT_GT (idOfSlot2, 0);

    recorded->calls.clear();
    editor.presetSelector_k->setId (idOfSlot2, juce::dontSendNotification);
    editor.changeListenerCallback (editor.presetSelector_k.get());

    EXPECT_EQ (editor.panelLibrarian->hardwareBank->activeRow, 2);
    EXPECT_TRUE (recorded->calls.contains ("loadPreset 002.syx quiet")) << recorded->calls.joinIntoString (",");
    // Loading a slot from the bank starts a hold-off: incoming dumps are refused while timer 1 of
    // the processor runs.
    EXPECT_FALSE (p.acceptDumps);
    EXPECT_TRUE (p.isTimerRunning (1));

    // The stray file is no slot: choosing it loads nothing.
    int idOfStray = 0;
    for (int i = 0; i < editor.presetSelector_k->selector->getNumItems(); ++i)
        if (editor.presetSelector_k->selector->getItemText (i) == "Stray")
            idOfStray = editor.presetSelector_k->selector->getItemId (i);
    recorded->calls.clear();
    editor.presetSelector_k->setId (idOfStray, juce::dontSendNotification);
    editor.changeListenerCallback (editor.presetSelector_k.get());
    EXPECT_TRUE (recorded->calls.isEmpty());
    // Ends the hold-off by hand, so that the test does not leave the processor with a running
    // timer and dumps refused.
    p.stopTimer (1);
    p.acceptDumps = true;
}

TEST_F (EditorCommands, ChoosingADamagedPresetFileInTheSelectorNamesItAndLoadsNothing)
{
    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse (alerts);
    auto& p = processor();
    using DamagedPresetFiles::Damage;

    // Library mode: a dump of another maker is listed as it is; a preset breaks after listing.
    auto folder = p.getFolders().userPresetsFolder;
    DamagedPresetFiles::write (folder.getChildFile ("a.syx"), Damage::foreignHeader);
    writePreset (folder.getChildFile ("b.syx"), "Breaks", 1);
    p.getProperties().setValue ("PresetSelectorFolder", folder.getFullPathName());
    auto& editor = makeEditor();
    editor.updateCategoryAndPresetSelectorsV1();
    // Damaged only after the list was built, so the selector still holds an entry from the good
    // file. The refusal therefore has to come from what is on disk at the moment of choosing.
    DamagedPresetFiles::damage (folder.getChildFile ("b.syx"), Damage::truncated);

    // Bank mode, in a bank folder that lacks slots (so no slot of the table is loaded first).
    auto bankFolder = p.getFolders().hardwareBankFolder;
    DamagedPresetFiles::write (bankFolder.getChildFile ("000.syx"), Damage::foreignHeader);

    struct Case { juce::File folder; int id; const char* file; };
    // The bank case comes last because it moves the selector to the other folder, while the first
    // two rely on the library list made above. In that list a.syx has id 1 and b.syx id 2; in the
    // bank folder the only file has id 1.
    for (auto& c : { Case { folder, 1, "a.syx" }, Case { folder, 2, "b.syx" }, Case { bankFolder, 1, "000.syx" } })
    {
        SCOPED_TRACE (c.file);
        if (c.folder == bankFolder)
        {
            p.getProperties().setValue ("PresetSelectorFolder", bankFolder.getFullPathName());
            editor.updateCategoryAndPresetSelectorsV1();
        }
        recorded->calls.clear();
        alerts.clear();

        editor.presetSelector_k->setId (c.id, juce::dontSendNotification);
        editor.changeListenerCallback (editor.presetSelector_k.get());

        // Comparing the whole list also proves that the user is told once and not twice.
        EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: \"" + juce::String (c.file) + "\" is not a valid Kolt 9 preset file: "
                                                            "it is damaged, or it holds no Kolt 9 sound.\n\nNothing was loaded." });
        EXPECT_TRUE (recorded->calls.isEmpty()) << recorded->calls.joinIntoString (",");
        EXPECT_TRUE (p.acceptDumps) << "no hold-off for a slot that was not loaded";
    }
}

TEST_F (EditorCommands, ADamagedSlotChosenInTheBankSelectorLoadsNothingAndIsStillSelected)
{
    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse (alerts);
    auto& p = processor();
    const auto bankFolder = p.getFolders().hardwareBankFolder;
    putTheBankInStep (p);
    p.getProperties().setValue ("PresetSelectorFolder", bankFolder.getFullPathName());
    auto& editor = makeEditor();
    editor.updateCategoryAndPresetSelectorsV1();

    const auto slotFile = BankFolder::slotFile (bankFolder, 37);
    int id = 0;
    // The selector's ids count from 1 and this array from 0, so the entry at index i is chosen
    // with id i + 1.
    for (int i = 0; i < p.presetSelectorSysexs.size(); ++i)
        if (p.presetSelectorSysexs[i]->getFile() == slotFile)
            id = i + 1;
    ASSERT_GT (id, 0);

    for (auto damage : DamagedPresetFiles::both)
    {
        SCOPED_TRACE (DamagedPresetFiles::nameOf (damage));
        // The slot is written anew in each round, so the second kind of damage is done to a whole
        // file and not to one already damaged.
        BankFolder::write (bankFolder, 37, 1);
        DamagedPresetFiles::damage (slotFile, damage);
        // Some other program than 37, so the check below cannot pass on a number left from the
        // round before.
        p.getProtocolState().currentProgramNumber = 3;
        recorded->calls.clear();
        alerts.clear();

        editor.presetSelector_k->setId (id, juce::dontSendNotification);
        editor.changeListenerCallback (editor.presetSelector_k.get());

        EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: \"037.syx\" is not a valid Kolt 9 preset file: "
                                                            "it is damaged, or it holds no Kolt 9 sound.\n\nNothing was loaded." });
        EXPECT_TRUE (recorded->calls.isEmpty()) << recorded->calls.joinIntoString (",");
        // The instrument's own slot is fine: it is selected there.
        EXPECT_EQ (p.getCurrentProgramNumber(), 37);
        EXPECT_EQ (editor.panelLibrarian->hardwareBank->activeRow, 37);
    }
}

TEST_F (EditorCommands, TheCategoryArrowsStepWithinTheList)
{
    auto& editor = makeEditor();
    auto& box = *editor.categorySelector_k;
    // The arrows work on the index in the list: increment moves towards the top, to a smaller
    // index, and decrement towards the bottom.
    editor.buttonClicked (editor.categoryIncrement_k.get()); // an empty list ignores both
    EXPECT_EQ (box.getSelectedItemIndex(), -1);

    box.addItem ("ALL", 1);
    box.addItem ("BASS", 2);
    box.addItem ("LEAD", 3);
    // From no selection, index -1, the step leads to 0. The increment after it stays at 0, and
    // four decrements then go 1, 2, 2, 2, stopping at the last of the three items.
    editor.buttonClicked (editor.categoryDecrement_k.get()); // nothing selected: the first item
    pump (20);
    EXPECT_EQ (box.getSelectedItemIndex(), 0);
    editor.buttonClicked (editor.categoryIncrement_k.get());
    pump (20);
    EXPECT_EQ (box.getSelectedItemIndex(), 0);
    for (int i = 0; i < 4; ++i)
        editor.buttonClicked (editor.categoryDecrement_k.get());
    pump (20);
    EXPECT_EQ (box.getSelectedItemIndex(), 2);
}

TEST_F (EditorCommands, TheCategoryListOpensInTheSelectorsOwnLook)
{
    // Connected, so the no-connection window never covers the label on a slow machine.
    recorded->inputOpen = recorded->outputOpen = true;
    auto& editor = makeEditor();
    editor.categorySelector_k->addItem ("ALL", 1);
    editor.categorySelector_k->addItem ("BASS", 2);
    RealPointer::showOnDesktop (editor);
    RealPointer::moveTo (*editor.categorySelectorLabel_l);
    // A real click through the X server, so this test needs a display and the xdotool program. The
    // editor has to be on the desktop and the pointer over the label before it.
    RealPointer::xdotool ("click 1");

    auto* modals = juce::ModalComponentManager::getInstance();
    // An ASSERT, because the next line uses the first modal component and must not run without
    // one.
    ASSERT_TRUE (RealPointer::waitFor ([modals] { return modals->getNumModalComponents() == 1; }));
    EXPECT_NE (dynamic_cast<CategorySelectorLookAndFeel*> (&modals->getModalComponent (0)->getLookAndFeel()), nullptr);
    // The open menu is modal; it is closed and the loop pumped so that it does not outlive the
    // test.
    juce::PopupMenu::dismissAllActiveMenus();
    pump (20);
}

//============================================================================== save, save as, rename, init
TEST_F (EditorCommands, SaveWritesTheInstrumentsSoundOnceItHasAnswered)
{
    auto& editor = makeEditor();
    auto file = processor().getFolders().userPresetsFolder.getChildFile ("Mine.syx");
    writePreset (file, "Old", 0);
    editor.panelLibrarian->loadedFile = file;

    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse (alerts);

    // The count at the time of the click is the mark to compare with. The editor takes the
    // instrument to have answered once the count differs from it.
    recorded->replyCount = 4;
    editor.buttonClicked (editor.save_k.get());
    EXPECT_TRUE (recorded->calls.contains ("requestPanelSound"));
    pump (120);
    EXPECT_EQ (SysexReader (file).getPresetName(), "Old") << "nothing is written before the reply";

    // The new sound is put in place before the count goes up, and no messages are pumped in
    // between, so no poll can see the count without the sound.
    recorded->current = presetNamed ("From The Kolt", 3);
    recorded->replyCount = 5;
    pump (150);
    // Timer 6 does the waiting; it has to stop once the file is written, or the same save would go
    // on being polled.
    EXPECT_FALSE (editor.isTimerRunning (6));
    EXPECT_EQ (SysexReader (file).getPresetName(), "From The Kolt");
    EXPECT_TRUE (alerts.getAlerts().empty());
}

TEST_F (EditorCommands, WithoutAReplySaveWritesTheEditorsSoundAndSaysSo)
{
    auto& editor = makeEditor();
    auto file = processor().getFolders().userPresetsFolder.getChildFile ("Mine.syx");
    writePreset (file, "Old", 0);
    editor.panelLibrarian->loadedFile = file;
    recorded->current = presetNamed ("Held", 0);

    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse (alerts);
    recorded->replyCount = 0;
    editor.buttonClicked (editor.save_k.get());
    // The two waits enclose the time limit: after 700 ms the file must be untouched, and after
    // 1300 ms in all the editor's own sound must be in it.
    pump (700);
    EXPECT_EQ (SysexReader (file).getPresetName(), "Old");
    pump (600);
    EXPECT_EQ (SysexReader (file).getPresetName(), "Held");
    // The sound is saved all the same, but the user must learn that it is not the instrument's
    // answer.
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_TRUE (alerts.getAlerts()[0].message.contains ("did not send"));
}

TEST_F (EditorCommands, WithoutACountOfRepliesASoundLoadedAfterTheRequestCountsAsTheReply)
{
    auto& editor = makeEditor();
    auto file = processor().getFolders().userPresetsFolder.getChildFile ("Mine.syx");
    writePreset (file, "Old", 0);
    editor.panelLibrarian->loadedFile = file;
    // With -1 the processor keeps no count, so the editor has to go by the notice that a sound was
    // loaded.
    recorded->replyCount = -1;

    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse (alerts);
    editor.buttonClicked (editor.save_k.get());
    pump (100);
    recorded->current = presetNamed ("Answered", 0);
    // Both waits together take about 200 ms, well short of the time limit, so it is this notice
    // and not the limit that ends the wait. The empty list of alerts confirms it.
    editor.getPageLink().presetLoaded (0);
    pump (100);

    EXPECT_FALSE (editor.isTimerRunning (6));
    EXPECT_EQ (SysexReader (file).getPresetName(), "Answered");
    EXPECT_TRUE (alerts.getAlerts().empty());
}

TEST_F (EditorCommands, SavingIntoAnActiveSlotSendsTheModifiedSlots)
{
    // A full bank and an instrument to send to: only a slot that went out counts as sent.
    instrument.setDevices ({ SimulatedInstrument::defaultPortName }, { SimulatedInstrument::defaultPortName });
    processor().rescanMidiPorts();
    ASSERT_TRUE (processor().openMidiOut (SimulatedInstrument::defaultPortName, false));
    BankFolder::write (data.folders().hardwareBankFolder);
    auto& editor = makeEditor();
    auto& bank = *editor.panelLibrarian->hardwareBank;
    auto slotFile = bank.slotFiles[5];
    bank.activeRow = 5;
    // Sending is switched off, to show that saving into the active slot sends regardless and then
    // puts the toggle back as it was.
    editor.panelLibrarian->autoSend_k->setToggleState (false, juce::dontSendNotification);
    recorded->current = presetNamed ("Into Slot", 0);
    recorded->replyCount = -1; // the processor cannot tell: the held sound is saved after a second

    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse (alerts);
    editor.buttonClicked (editor.save_k.get());
    // Longer than the second that the editor waits when there is no count of replies.
    pump (1300);

    EXPECT_EQ (SysexReader (slotFile).getPresetName(), "Into Slot");
    EXPECT_TRUE (bank.inSync) << "the modified slots were sent";
    EXPECT_FALSE (bank.rowModified[5]);
    const auto sent = instrument.sentMessages();
    // Searched for among all sent messages, since the save may send others as well. The last
    // comparison is with the row that was made active above.
    EXPECT_TRUE (std::any_of (sent.begin(), sent.end(), [] (auto& m)
                              { return m.isSysEx() && m.getRawDataSize() == 756 && m.getRawData()[3] == 0x05 && m.getRawData()[6] == 5; }));
    EXPECT_FALSE (editor.panelLibrarian->autoSend_k->getToggleState()) << "the toggle gets its state back";
    EXPECT_TRUE (recorded->calls.contains ("loadPreset 005.syx quiet"));
}

TEST_F (EditorCommands, SaveAsWritesTheChosenNameAsAPlainPresetName)
{
    auto& editor = makeEditor();
    auto folder = processor().getFolders().userPresetsFolder;
    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse (alerts);
    // Answers no to each question, so an existing file must survive.
    alerts.answer = false;

    // "Bss.syx" is someone else's: the plain name leads there, so that is what the question is about.
    struct Case { const char* chosen; const char* written; const char* presetName; };
    writePreset (folder.getChildFile ("Bss.syx"), "Someone else", 0);
    const Case cases[] = {
        { "Bass.syx", "Bass.syx", "Bass" },
        { "B\xc3\xa4ss.syx", nullptr, nullptr },
        { "Lead", "Lead.syx", "Lead" },
    };

    for (auto& c : cases)
    {
        // The bar in the name cannot be suggested as part of a file name, so the dialog is
        // expected to offer "Pad ! Wide". Each round sets the sound again, because a save changes
        // its name.
        recorded->current = presetNamed ("Pad | Wide", 0);
        dialogs.asked.clear();
        alerts.clear();
        recorded->calls.clear();
        // The second name holds the two UTF-8 bytes of an a with two dots. That letter is dropped,
        // not replaced, which turns the chosen name into Bss.syx.
        dialogs.fileToChoose = folder.getChildFile (juce::String::fromUTF8 (c.chosen));
        editor.buttonClicked (editor.saveAs_k.get());
        pump (50);

        EXPECT_EQ (dialogs.asked[0], "Save preset as |Pad ! Wide|*.syx");
        if (c.written == nullptr)
        {
            ASSERT_EQ (alerts.getAlerts().size(), 1u);
            // The question has to name the file that would really be overwritten, not the one
            // typed in the dialog.
            EXPECT_TRUE (alerts.getAlerts()[0].message.contains (folder.getChildFile ("Bss.syx").getFullPathName()));
            EXPECT_FALSE (recorded->calls.joinIntoString (",").contains ("loadPreset")) << "declined: nothing written";
            continue;
        }
        const auto written = folder.getChildFile (c.written);
        ASSERT_TRUE (written.existsAsFile()) << c.chosen;
        // The preset takes its name from the file without the extension; a name typed without one,
        // like "Lead", gets .syx added.
        EXPECT_EQ (SysexReader (written).getPresetName(), c.presetName);
        EXPECT_TRUE (recorded->calls.contains ("loadPreset " + juce::String (c.written) + " quiet"));
        EXPECT_TRUE (alerts.getAlerts().empty());
    }
    EXPECT_EQ (SysexReader (folder.getChildFile ("Bss.syx")).getPresetName(), "Someone else");
    EXPECT_EQ (processor().getProperties().getValue ("CurrentWorkingDirectory"), folder.getFullPathName());

    // Cancelling writes nothing.
    const auto before = folder.getNumberOfChildFiles (juce::File::findFiles);
    dialogs.fileToChoose = juce::File();
    editor.buttonClicked (editor.saveAs_k.get());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), before);
}

TEST_F (EditorCommands, RenamingInTheSelectorRewritesTheLoadedFile)
{
    auto& editor = makeEditor();
    auto file = processor().getFolders().userPresetsFolder.getChildFile ("Mine.syx");
    writePreset (file, "Old Name", 4);
    editor.panelLibrarian->loadedFile = file;
    // The editor holds the same sound as the file, so the category check below shows that only the
    // name was rewritten.
    recorded->current = SysexReader (file);

    dialogs.textToType = "New/Name";
    // Calls the answer handler directly, without opening the text question. The slash becomes a #
    // in the label as well as in the file, so both show the same name.
    editor.presetSelector_k->renameAnswered (true, dialogs.textToType);

    EXPECT_EQ (editor.presetSelector_k->label->getText(), "New#Name");
    EXPECT_EQ (SysexReader (file).getPresetName(), "New#Name");
    EXPECT_EQ (SysexReader (file).getPresetCategory(), 4);
    // The file keeps its own name, Mine.syx; only the preset name inside it changes, and the file
    // is then loaded again.
    EXPECT_TRUE (recorded->calls.contains ("loadPreset Mine.syx quiet"));
}

TEST_F (EditorCommands, ASlotRenameThatChangesNoFileMarksNoSlotModified)
{
    putTheBankInStep (processor());
    auto& editor = makeEditor();
    auto& page = *editor.panelLibrarian;
    auto& bank = *page.hardwareBank;
    constexpr int row = 30;
    const auto slotFile = BankFolder::slotFile (bank.bankFolder, row);
    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse (alerts);

    const auto renameInTheCell = [&] (const juce::String& typed)
    {
        // Passing no existing component makes the table create a new one, which the caller owns,
        // hence the unique_ptr.
        std::unique_ptr<juce::Component> cell (bank.refreshComponentForCell (row, 2, false, nullptr));
        // The synchronous notification makes the label behave as if the user had finished typing.
        // A cell of another type would make the reference cast throw and so fail the test.
        dynamic_cast<HardwareBank::ValueCustomComponent&> (*cell).cellLabel.setText (typed, juce::sendNotificationSync);
        pump (20);
    };
    const auto renameInTheTopBar = [&] (const juce::String& typed)
    {
        // The slot is the one loaded, its file damaged since.
        page.loadedFile = slotFile;
        bank.activeRow = row;
        editor.presetSelector_k->renameAnswered (true, typed);
    };

    const auto renameInTheTopBarAfterChoosingTheSlot = [&] (const juce::String& typed)
    {
        // As the user gets there: the slot chosen in the table, which loads nothing of a refused file.
        bank.chooseSlot (row);
        // An ASSERT inside a lambda returns from the lambda only; the checks of the loop still run
        // after it.
        ASSERT_EQ (page.loadedFile, juce::File());
        ASSERT_EQ (alerts.getAlerts().size(), 1u) << "the slot's own refusal";

        // The same name twice: the second answer is tried, and told, like the first.
        alerts.clear();
        editor.presetSelector_k->renameAnswered (true, typed);
        ASSERT_EQ (alerts.getAlerts().size(), 1u);
        alerts.clear();
        editor.presetSelector_k->renameAnswered (true, typed);
    };

    const auto library = processor().getFolders().presetsLibraryFolder.getChildFile ("Pads");
    const auto libraryPreset = library.getChildFile ("Warm Pad.syx");
    const auto renameInTheTopBarAfterALibraryPresetAndTheSlot = [&] (const juce::String& typed)
    {
        // The library preset leaves the selector listing its folder, not the bank's.
        ASSERT_TRUE (library.createDirectory());
        writePreset (libraryPreset, "Warm Pad", 1);
        juce::MemoryBlock libraryBefore, libraryAfter;
        libraryPreset.loadFileAsData (libraryBefore);
        ASSERT_TRUE (processor().loadPreset (libraryPreset, false));
        // The page learns of the loaded preset through the message loop, so the test waits until
        // it has arrived.
        ASSERT_TRUE (pumpUntil ([&] { return page.loadedFile == libraryPreset; }));
        ASSERT_EQ (processor().getProperties().getValue ("PresetSelectorFolder"), library.getFullPathName());
        alerts.clear();

        renameInTheTopBarAfterChoosingTheSlot (typed);

        // With no slot file loaded, a rename could wrongly fall back on the preset loaded before;
        // comparing the bytes rules that out.
        libraryPreset.loadFileAsData (libraryAfter);
        EXPECT_TRUE (libraryAfter == libraryBefore) << "the preset loaded before keeps its name";
    };

    // Holds the way of renaming as a function, so that each of them runs through the same
    // preparation and the same checks.
    struct Case { const char* what; std::function<void (const juce::String&)> rename; bool damaged; juce::String typed; };
    const Case cases[] = {
        { "the cell, a refused file", renameInTheCell, true, "New" },
        { "the top bar in bank mode, a refused file", renameInTheTopBar, true, "New" },
        { "the top bar in bank mode, a refused file chosen in the table", renameInTheTopBarAfterChoosingTheSlot, true, "Newer" },
        { "the top bar, a refused file chosen in the table after a library preset", renameInTheTopBarAfterALibraryPresetAndTheSlot, true, "Newer" },
        { "the cell, a name of no plain letter", renameInTheCell, false, juce::String::fromUTF8 ("\xc3\xa9") },
        { "the top bar in bank mode, a name of no plain letter", renameInTheTopBar, false, juce::String::fromUTF8 ("\xc3\xa9") },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Set again in each round, because the library case leaves the property pointing at its
        // own folder.
        processor().getProperties().setValue ("PresetSelectorFolder", bank.bankFolder.getFullPathName());
        BankFolder::write (bank.bankFolder, row, 1);
        if (c.damaged)
            DamagedPresetFiles::damage (slotFile, DamagedPresetFiles::Damage::foreignHeader);
        // Done after the file was written and perhaps damaged, so the table knows its present
        // state before the rename.
        bank.reloadFolder();
        // The flags are cleared in memory and then stored, so a flag found later in either place
        // can only come from the rename.
        bank.rowModified.fill (false);
        bank.storeModifiedRows();
        juce::MemoryBlock before, after;
        slotFile.loadFileAsData (before);
        alerts.clear();

        c.rename (c.typed);

        slotFile.loadFileAsData (after);
        // A comparison of the raw bytes, which works for the damaged file too, where no preset
        // name could be read back.
        EXPECT_TRUE (after == before);
        EXPECT_FALSE (bank.isModified (row));
        auto stored = juce::parseXML (processor().getProperties().getValue ("modifiedRows"));
        ASSERT_NE (stored, nullptr);
        // The flags are stored as XML attributes named by row, here "30". A missing attribute
        // reads as false as well, so both forms count as not modified.
        EXPECT_FALSE (stored->getBoolAttribute (juce::String (row))) << "nor in the stored flags";
        // A damaged file must be reported, while a name with no plain letter in it is dropped
        // without a word. In both cases the slot stays as it was.
        EXPECT_EQ (alertTexts (alerts), c.damaged ? juce::StringArray { "Error: \"030.syx\" is not a valid Kolt 9 preset file: it is "
                                                                        "damaged, or it holds no Kolt 9 sound.\n\nIt was not renamed." }
                                                  : juce::StringArray());
    }
}

TEST_F (EditorCommands, InitLoadsTheInitPresetAndAsksForTheSoundAfterwards)
{
    auto& editor = makeEditor();
    // Drops the requests made while the editor was being built, so the comparison below sees the
    // click alone.
    recorded->calls.clear();
    editor.buttonClicked (editor.initPreset_k.get());

    // At this point only the load has happened. The request for the panel sound must not be sent
    // yet, which is why the whole list is compared.
    EXPECT_EQ (recorded->calls.joinIntoString (","), "loadPreset record quiet");
    EXPECT_EQ (editor.presetSelector_k->label->getText(), "Init Preset");
    // Asked a moment later, by a timer that a busy machine may run late.
    EXPECT_TRUE (pumpUntil ([&] { return recorded->calls.joinIntoString (",") == "loadPreset record quiet,requestPanelSound"; }))
        << recorded->calls.joinIntoString (",");
    EXPECT_EQ (editor.categorySelector_k->getText(), "ALL");
}

//============================================================================== hover pop-up
TEST_F (EditorCommands, TheValueShowsAfterTheMouseRestsOnAKnobFor750ms)
{
    auto& editor = makeEditor();
    editor.setSize (1440, 852);
    juce::Point<int> mouse;
    // The hook stands in for the real mouse. The position is kept in screen coordinates, which
    // getLocalPoint with a null source converts into those of the panel.
    editor.mousePositionIn = [&mouse] (juce::Component& panel) { return panel.getLocalPoint (nullptr, mouse); };

    juce::Slider knob, stranger;
    knob.setName ("p_Filter_Cutoff");
    // The second slider looks the same and lies in the same panel; only its name keeps it from
    // being a parameter.
    stranger.setName ("not a parameter");
    for (auto* s : { &knob, &stranger })
    {
        s->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        s->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        editor.panelEditor->addAndMakeVisible (*s);
    }
    knob.setBounds (600, 200, 72, 78);
    stranger.setBounds (800, 200, 72, 78);

    auto restOn = [&] (juce::Component& c) { mouse = c.getScreenBounds().getCentre(); };
    auto& popup = *editor.panelEditor->valuePopup;

    restOn (knob);
    // Timer 5 ticks every 250 ms. The first tick only finds the knob and the next ones add up the
    // time, so after three ticks 500 ms have been counted, and the fourth brings it to 750.
    for (int tick = 0; tick < 3; ++tick)
        editor.timerCallback (5);
    EXPECT_FALSE (popup.isVisible()) << "not before 750 ms";
    editor.timerCallback (5);
    EXPECT_TRUE (popup.isVisible());
    EXPECT_EQ (popup.getParamId(), processor().getParameterIDFromName ("p_Filter_Cutoff"));

    restOn (stranger);
    // One tick more than the knob needed, so a pop-up for this slider would have shown by now.
    for (int tick = 0; tick < 5; ++tick)
        editor.timerCallback (5);
    EXPECT_EQ (popup.getAttachedComponent(), &knob) << "no pop-up for a slider that is no parameter";

    restOn (knob);
    editor.panelEditor->isDragging = true;
    // The time and the remembered name are cleared, so the knob counts as newly entered and only
    // the dragging can keep the time at 0.
    editor.panelEditor->hoverTimeMs = 0;
    editor.panelEditor->hoveredName = {};
    for (int tick = 0; tick < 5; ++tick)
        editor.timerCallback (5);
    EXPECT_EQ (editor.panelEditor->hoverTimeMs, 0) << "no hover counting while a knob is dragged";

    // Both sliders live on the test's stack, so they are taken out of the panel before they are
    // destroyed.
    editor.panelEditor->removeChildComponent (&knob);
    editor.panelEditor->removeChildComponent (&stranger);
}
