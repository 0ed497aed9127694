/*
 * Tests the librarian page's slot table end to end: what it shows of a bank folder, how renames
 * and drops change the files there, and which slots then reach a simulated instrument. A typical
 * test fills the folder, opens the page with openPage, acts on the table or the page, and compares
 * files, modified flags, alert texts and received messages. A send goes on after the call that
 * starts it, so tests wait with waitForSends before reading what arrived. The page is built on the
 * processor and has to be closed before the processor is released.
 */
#include <gtest/gtest.h>
#include "AlertTexts.h"
#include "BankFolder.h"
#include "DamagedPresetFiles.h"
#include "ImmutableFile.h"
#include "InstrumentTest.h"
#include "Librarian/SlotDrop.h"
#include "Panels/PanelLibrarian.h"
#include "Presets/Alerts.h"
#include "TestClocks.h"
#include <set>

// The slot table of the librarian page against the simulated instrument, on the files of a
// temporary bank folder.

class HardwareBankView : public InstrumentTest
{
protected:
    void SetUp() override
    {
        // Only the path is kept here. Tests that need slot files write them before openPage, so
        // that the page finds them when it is built.
        bankFolder = data.folders().hardwareBankFolder;
    }

    /** The page with the bank folder as the test left it; ports open unless told otherwise. */
    void openPage (bool withInstrument = true)
    {
        if (withInstrument)
            start();
        else
            start (HostKind::other, {}, {});
        // The page takes the processor that start made, so it comes second. Its size gives the
        // table visible rows, which the scrolling test depends on, and clearSent drops what
        // opening has sent, so a test counts only its own messages.
        page = std::make_unique<PanelLibrarian> (processor.get());
        page->setSize (1440, 750);
        processor->librarian = page.get();
        clearSent();
    }

    // The processor's pointer is cleared before the page is destroyed, so it never points at a
    // dead page. Some tests close the page and release the processor themselves, and TearDown then
    // comes here again: hence the null check, and a second call that changes nothing.
    void closePage()
    {
        if (processor != nullptr)
            processor->librarian = nullptr;
        page = nullptr;
    }

    void TearDown() override
    {
        closePage();
        InstrumentTest::TearDown();
    }

    HardwareBank& bank() { return *page->hardwareBank; }

    juce::String cellText (int row, int column)
    {
        std::unique_ptr<juce::Component> cell (bank().refreshComponentForCell (row, column, false, nullptr));
        auto* value = dynamic_cast<HardwareBank::ValueCustomComponent*> (cell.get());
        return value != nullptr ? value->cellLabel.getText() : juce::String ("<none>");
    }

    // The drop has no source component and a default position, so the text and the row alone
    // decide what happens. Row -1 means a drop on no row.
    void drop (const juce::String& text, int row)
    {
        bank().itemDropped ({ text, nullptr, {} }, row);
    }

    juce::Array<int> slotsStored() { return BankFolder::slotsStored (instrument.sentMessages()); }

    // Gives up after 500 turns, so a stuck send fails the checks that follow instead of hanging
    // the run. It does not wait when no send has begun yet: work that is still to start one has to
    // be pumped first.
    void waitForSends()
    {
        for (int i = 0; i < 500 && page->slotSender.isSending(); ++i)
            pump (5);
        settle();
    }

    juce::String currentSoundName() { return processor->getCurrentPresetCopy().getPresetName(); }

    /** The slots whose dump has been handed to the cable to its last byte. */
    std::set<int> slotsHandedToTheCable() const
    {
        // Dumps reach the cable in pieces. A piece that starts with F0 opens a new message, later
        // pieces are added to it, and pieces before the first F0 are passed over.
        std::set<int> slots;
        juce::MemoryBlock sysex;
        for (auto& e : instrument.cableEvents())
        {
            const auto* b = static_cast<const juce::uint8*> (e.bytes.getData());
            if (b[0] == 0xf0)
                sysex.reset();
            else if (sysex.isEmpty())
                continue;
            sysex.append (b, e.bytes.getSize());
            const auto* s = static_cast<const juce::uint8*> (sysex.getData());
            // A dump counts when it ends in F7 at exactly 756 bytes with 05 in byte 3. Bytes 5 and
            // 6 carry the slot in 7-bit halves: 01 48 is 1 * 128 + 72 = 200. Anything added after
            // a finished dump makes the buffer too long to match until the next F0 empties it.
            if (s[sysex.getSize() - 1] == 0xf7 && sysex.getSize() == 756 && s[3] == 0x05)
                slots.insert (s[5] * 128 + s[6]);
        }
        return slots;
    }

    juce::File bankFolder;
    std::unique_ptr<PanelLibrarian> page;
    RecordingAlertSink alerts;
    // Has to stay below alerts: it is built from that member, and members are destroyed in reverse
    // order, so the recorder outlives it.
    ScopedAlertSink alertsInUse { alerts };
};

//============================================================================== rows, labels, loading
TEST_F (HardwareBankView, ACompleteBankShowsItsSlotsLabelledByPosition)
{
    BankFolder::write (bankFolder);
    openPage();

    ASSERT_EQ (bank().getNumRows(), 256);
    // Sixteen slots make a bank, and both numbers are shown from 1: row 37 is 2 * 16 + 5, so
    // B03-P06.
    const std::pair<int, const char*> labels[] = { { 0, "B01-P01" }, { 15, "B01-P16" }, { 16, "B02-P01" }, { 37, "B03-P06" }, { 255, "B16-P16" } };
    for (auto [row, label] : labels)
    {
        EXPECT_EQ (cellText (row, 1), label);
        EXPECT_EQ (cellText (row, 2), BankFolder::nameOfSlot (row));
    }
    EXPECT_EQ (cellText (256, 1), "<none>");
    EXPECT_EQ (cellText (3, 3), "<none>");
}

TEST_F (HardwareBankView, OnlyACompleteBankLoadsASlotButTheActiveRowAlwaysFollows)
{
    struct Case { const char* what; std::function<void (const juce::File&)> change; int rows; bool loads; const char* lastLabel; };
    // Labels follow the row, not the number in the file name. A file for slot 300 added to the 256
    // makes row 256 the last, and after 256 / 16 = 16 full banks that is B17-P01. Without slot 255
    // the last row is 254, B16-P15. The text file is not counted, so the bank still passes as
    // complete.
    const Case cases[] = {
        { "complete", [] (auto&) {}, 256, true, "B16-P16" },
        { "slot 255 missing", [] (auto& f) { BankFolder::slotFile (f, 255).deleteFile(); }, 255, false, "B16-P15" },
        { "one file more", [] (auto& f) { BankFolder::write (f, 300, 1); }, 257, false, "B17-P01" },
        { "a file of another type", [] (auto& f) { f.getChildFile ("notes.txt").replaceWithText ("x"); }, 256, true, "B16-P16" },
        { "no folder", [] (auto& f) { f.deleteRecursively(); }, 0, false, "" },
    };

    for (auto& c : cases)
    {
        bankFolder.deleteRecursively();
        BankFolder::write (bankFolder);
        c.change (bankFolder);
        openPage();
        // Puts a default sound in the processor, so slot 37's name can only be found there
        // afterwards if loadHardwarePreset loaded it.
        processor->loadPreset (SysexReader(), false);

        EXPECT_EQ (bank().getNumRows(), c.rows) << c.what;
        if (c.rows > 0)
        {
            EXPECT_EQ (cellText (c.rows - 1, 1), c.lastLabel) << c.what;
        }

        bank().loadHardwarePreset (37);
        EXPECT_EQ (bank().activeRow, 37) << c.what;
        // Comparing the match with c.loads checks both directions: a complete bank must load the
        // slot, and an incomplete one must not.
        EXPECT_EQ (currentSoundName() == BankFolder::nameOfSlot (37), c.loads) << c.what;
        EXPECT_EQ (page->loadedFile == BankFolder::slotFile (bankFolder, 37), c.loads) << c.what;
        if (c.loads)
        {
            // Slot 37 lies in the third bank, and the parameter counts from 0: 37 / 16 = 2.
            EXPECT_EQ (processor->getParametersManager().getValue (174), 2.0f) << c.what << ": BankNum";
        }

        // In a complete bank row 256 is one past the last, yet it still becomes the active row.
        bank().loadHardwarePreset (256);
        EXPECT_EQ (bank().activeRow, 256);
        closePage();
        // Each case gets a processor of its own. The page goes first because it uses the old one.
        processor.reset();
    }
}

TEST_F (HardwareBankView, APresetWithoutANameShowsAsNoName)
{
    BankFolder::write (bankFolder);
    SysexReader unnamed;
    unnamed.setPresetName ({});
    unnamed.writePresetToFile (BankFolder::slotFile (bankFolder, 7));
    openPage();
    EXPECT_EQ (cellText (7, 2), "(no name)");
}

//============================================================================== renaming
TEST_F (HardwareBankView, ARenameIsReducedToAsciiAndMarksTheSlot)
{
    BankFolder::write (bankFolder);
    openPage();
    // With automatic send on, a slot that has been sent loses its mark, and the checks on
    // rowModified below would fail. dontSendNotification flips the button without running its
    // handler.
    page->autoSend_k->setToggleState (false, juce::dontSendNotification);

    // The slash becomes #, and the accented letter is dropped rather than replaced. The second
    // name is cut to 24 characters, the last of them the blank after "than"; the name read back
    // from the file has no trailing blank, hence the trimEnd in the comparison.
    const std::pair<juce::String, juce::String> cases[] = {
        { juce::String::fromUTF8 ("Pad/Str\xc3\xa9"), "Pad#Str" },
        { "A name much longer than twenty-four", "A name much longer than " },
    };
    for (auto& [typed, stored] : cases)
    {
        bank().setPresetName (4, typed);
        EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 4), stored.trimEnd()) << typed;
        EXPECT_TRUE (bank().rowModified[4]);
    }

    // Nothing to write for an empty name, and the row keeps its flag.
    bank().rowModified[5] = false;
    bank().setPresetName (5, juce::String::fromUTF8 ("\xc3\xa9"));
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 5), BankFolder::nameOfSlot (5));
    EXPECT_FALSE (bank().rowModified[5]);
    EXPECT_TRUE (slotsStored().isEmpty()) << "automatic send is off";
}

TEST_F (HardwareBankView, RenamingTheLoadedSlotStoresTheEditorsSoundUnderTheNewName)
{
    BankFolder::write (bankFolder);
    openPage();
    bank().loadHardwarePreset (9);

    // The change is made to a copy and loaded into the processor only, while slot 9's file keeps
    // its old value at index 125. Finding 1234 in the file afterwards proves that the rename wrote
    // the editor's sound and did not just patch the name.
    SysexReader edited (BankFolder::slotFile (bankFolder, 9));
    edited.unpackedPreset[125] = 1234;
    edited.fillMemoryFromPreset();
    processor->loadPreset (edited, false);

    bank().setPresetName (9, "Renamed");
    SysexReader stored (BankFolder::slotFile (bankFolder, 9));
    EXPECT_EQ (stored.getPresetName(), "Renamed");
    EXPECT_EQ (stored.unpackedPreset[125], 1234);
    EXPECT_EQ (currentSoundName(), "Renamed");
}

TEST_F (HardwareBankView, ACommittedCellEditRenamesAndWithAutomaticSendSendsTheSlot)
{
    BankFolder::write (bankFolder);
    openPage();
    page->autoSend_k->setToggleState (true, juce::dontSendNotification);

    std::unique_ptr<juce::Component> cell (bank().refreshComponentForCell (12, 2, false, nullptr));
    auto& label = dynamic_cast<HardwareBank::ValueCustomComponent&> (*cell).cellLabel;
    // The synchronous notification makes the label tell its listeners at once, as a finished edit
    // by the user would.
    label.setText ("Typed", juce::sendNotificationSync);
    // Lets work posted by the edit run first; waitForSends would return early if the send had not
    // started.
    pump (20);
    waitForSends();

    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 12), "Typed");
    EXPECT_EQ (slotsStored(), juce::Array<int> { 12 });
    EXPECT_FALSE (bank().rowModified[12]) << "sent";
}

//============================================================================== modified flags
TEST_F (HardwareBankView, ModifiedFlagsSurviveClosingAndReopening)
{
    BankFolder::write (bankFolder);
    openPage();
    page->autoSend_k->setToggleState (false, juce::dontSendNotification);
    // Marks four rows, 0 and 1 with their partners 10 and 11; the rename adds 200. These are the
    // five expected after reopening.
    drop ("HardwareBank0 HardwareBank1", 10);
    bank().setPresetName (200, "Kept");
    closePage();

    auto xml = juce::parseXML (processor->getProperties().getValue ("modifiedRows"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "modifiedRows");
    EXPECT_EQ (xml->getNumAttributes(), 256);
    EXPECT_EQ (xml->getAttributeName (255), "255");

    // Built directly on the same processor instead of through openPage, so the flags can only come
    // from the properties the closed page left.
    page = std::make_unique<PanelLibrarian> (processor.get());
    for (int row = 0; row < 256; ++row)
        EXPECT_EQ (bank().rowModified[(size_t) row], row == 0 || row == 1 || row == 10 || row == 11 || row == 200) << row;
}

TEST_F (HardwareBankView, TheStoredFlagsAreReadByTheFrameworksBooleanRule)
{
    // JUCE's getBoolAttribute skips leading blanks and takes a value that starts with 1, t or y,
    // in either case, as true, so " true" and "yes" set their rows and "0" and "no" do not. Row
    // 300 is outside the bank and must do no harm. Text that cannot be parsed leaves the rows
    // unmarked.
    const std::pair<const char*, std::vector<int>> cases[] = {
        { "<modifiedRows 0=\"1\" 1=\" true\" 2=\"yes\" 3=\"0\" 4=\"no\" 300=\"1\"/>", { 0, 1, 2 } },
        { "not xml at all", {} },
        { "", {} },
    };
    for (auto& [text, set] : cases)
    {
        data.folders().dataFolder.createDirectory();
        openPage();
        closePage();
        // Set while no page is open, because the flags are read when a page is built: the one made
        // next gets this text.
        processor->getProperties().setValue ("modifiedRows", juce::String (text));
        page = std::make_unique<PanelLibrarian> (processor.get());
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ (bank().rowModified[(size_t) row], std::find (set.begin(), set.end(), row) != set.end()) << text << " row " << row;
        closePage();
        processor.reset();
    }
}

TEST_F (HardwareBankView, SetRowModifiedWritesOneAttributeAndLeavesTheFlagAlone)
{
    openPage();
    // The stored text is no XML, so the call has to start a new element, which then holds the one
    // attribute it writes.
    processor->getProperties().setValue ("modifiedRows", "garbage");
    bank().setRowModified (42, true);
    auto xml = juce::parseXML (processor->getProperties().getValue ("modifiedRows"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumAttributes(), 1);
    EXPECT_TRUE (xml->getBoolAttribute ("42"));
    EXPECT_FALSE (bank().rowModified[42]);
}

//============================================================================== program change
TEST_F (HardwareBankView, AProgramChangeSelectsTheSlotOnTheInstrument)
{
    openPage();
    // A slot goes out as bank select, controllers 00 and 20 hex, followed by a program change.
    // Slot 200 is 1 * 128 + 72, so 01 and 48 hex; slot 255 gives 01 and 7F. The property sets the
    // channel in the low half of the status byte and is capped at 15, so 20 gives BF and CF. Slot
    // -1 sends nothing but is still recorded as program and active row.
    const struct { int slot, channelProperty; const char* sent; } cases[] = {
        { 200, 0, "B0 00 00,B0 20 01,C0 48" },
        { 5, 3, "B3 00 00,B3 20 00,C3 05" },
        { 255, 20, "BF 00 00,BF 20 01,CF 7F" },
        { -1, 0, "" },
    };
    for (auto& c : cases)
    {
        processor->getProperties().setValue ("midi_channel_in", c.channelProperty);
        clearSent();
        bank().sendProgramChange (c.slot);
        EXPECT_EQ (sentHex().joinIntoString (","), c.sent) << c.slot;
        EXPECT_EQ (processor->getCurrentProgramNumber(), c.slot);
        EXPECT_EQ (bank().activeRow, c.slot);
    }
}

TEST_F (HardwareBankView, ReturnLoadsAndSelectsTheSlot)
{
    BankFolder::write (bankFolder);
    openPage();
    bank().returnKeyPressed (77);
    EXPECT_EQ (currentSoundName(), BankFolder::nameOfSlot (77));
    EXPECT_EQ (sentHex().joinIntoString (","), "B0 00 00,B0 20 00,C0 4D");
}

TEST_F (HardwareBankView, ChoosingADamagedSlotFileNamesItLoadsNothingAndStillSelectsTheSlot)
{
    BankFolder::write (bankFolder);
    openPage();
    const juce::MouseEvent doubleClick (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                        &bank(), &bank(), juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 2, false);
    const std::pair<const char*, std::function<void (int)>> gestures[] = {
        { "double-click", [&] (int row) { bank().cellDoubleClicked (row, 2, doubleClick); } },
        { "Return", [&] (int row) { bank().returnKeyPressed (row); } },
    };

    for (auto& [gesture, choose] : gestures)
        for (auto damage : DamagedPresetFiles::both)
        {
            SCOPED_TRACE (juce::String (gesture) + ", " + DamagedPresetFiles::nameOf (damage));
            // Restores slot 78 first, as the round before left it damaged.
            BankFolder::write (bankFolder, 78, 1);
            DamagedPresetFiles::damage (BankFolder::slotFile (bankFolder, 78), damage);
            // Loads a good slot, so there is a known sound and a known file to compare with after
            // the refusal. The messages this causes are cleared before the gesture under test.
            bank().returnKeyPressed (20);
            clearSent();
            alerts.clear();

            choose (78);

            EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: \"078.syx\" is not a valid Kolt 9 preset file: "
                                                                "it is damaged, or it holds no Kolt 9 sound.\n\nNothing was loaded." });
            EXPECT_EQ (currentSoundName(), BankFolder::nameOfSlot (20)) << "nothing loaded into the panel";
            EXPECT_EQ (page->loadedFile, juce::File()) << "slot 20's file is no longer the one SAVE writes";
            // Only the editor's copy is damaged: the instrument goes to its slot.
            EXPECT_EQ (sentHex().joinIntoString (","), "B0 00 00,B0 20 00,C0 4E");
            EXPECT_EQ (bank().activeRow, 78);
            EXPECT_EQ (processor->getCurrentProgramNumber(), 78);
            // Slot 78 is in the fifth bank: 78 / 16 = 4, counted from 0.
            EXPECT_EQ (processor->getParametersManager().getValue (174), 4.0f);
        }
}

//============================================================================== drags
TEST_F (HardwareBankView, TheDragTextNamesTheSelectedRowsAndItsSlotsAreRangeChecked)
{
    BankFolder::write (bankFolder);
    openPage();
    juce::SparseSet<int> rows;
    for (int r : { 3, 4, 10 })
        rows.addRange ({ r, r + 1 });
    EXPECT_EQ (bank().getDragSourceDescription (rows).toString(), "HardwareBank3 HardwareBank4 HardwareBank10");

    // The word is found in any case and inside a longer token, and leading zeros are accepted.
    // With 256 slots the highest valid number is 255. A minus sign, missing digits and a number
    // too large for a 32-bit int all give -1, the same answer as a token of another kind.
    const std::pair<const char*, int> tokens[] = {
        { "HardwareBank12", 12 }, { "hardwarebank7", 7 }, { "xHardwareBank3", 3 }, { "HardwareBank0255", 255 },
        { "HardwareBank256", -1 }, { "HardwareBank-1", -1 }, { "HardwareBank", -1 }, { "HardwareBank99999999999", -1 },
        { "PresetsDisplay:/a.syx", -1 },
    };
    for (auto [token, slot] : tokens)
        EXPECT_EQ (SlotDrop::slotOfToken (token, 256), slot) << token;
}

TEST_F (HardwareBankView, ADragHeldAtAnEdgeOfTheTableScrollsItThatWay)
{
    BankFolder::write (bankFolder);
    openPage();
    auto& table = bank().bankTable;
    const auto topRow = [&] { return table.getRowContainingPosition (0, 0); };
    ASSERT_EQ (topRow(), 0);

    // The drag stops over the last visible row; the table moves on under the still pointer.
    const auto nearBottom = table.getRowPosition (table.getRowContainingPosition (0, table.getHeight() - 1), true).getCentre();
    bank().itemDragEnter ({ "HardwareBank3", nullptr, nearBottom }, 0);
    bank().itemDragMove ({ "HardwareBank3", nullptr, nearBottom }, 0);
    // No further move event arrives during this time, so any scrolling comes from the table
    // itself.
    pump (1500);
    EXPECT_GT (topRow(), 3) << "several rows, not one";

    const auto scrolledTo = topRow();
    // Worked out only now, because the row at the top edge has changed with the scrolling.
    const auto nearTop = table.getRowPosition (scrolledTo, true).getCentre();
    bank().itemDragMove ({ "HardwareBank3", nullptr, nearTop }, 0);
    pump (1000);
    EXPECT_LT (topRow(), scrolledTo);

    bank().itemDragExit ({ "HardwareBank3", nullptr, nearTop }, 0);
    // Taken straight after the exit, so even one more step during the next wait would show.
    const auto stoppedAt = topRow();
    pump (500);
    EXPECT_EQ (topRow(), stoppedAt) << "the drag has left: no more scrolling";
}

TEST_F (HardwareBankView, EveryDropPlanKeepsEverySlotExactlyOnce)
{
    // moved maps a row to the row whose preset it takes; rows not listed keep their own. flagged
    // lists the rows to be marked modified, which can include rows that do not move.
    struct Case { std::vector<int> dragged; int target; std::map<int, int> moved; std::vector<int> flagged; };
    // The n-th dragged slot goes to target + n, and normally each pair swaps: 0 and 1 dropped on
    // 10 trade with 10 and 11. A token that names no slot still uses up its place, so in { -1, 4 }
    // on 10 slot 4 goes to 11. A run that overlaps its own target moves as a block: 5, 6, 7 on 4
    // fill rows 4 to 6, and the displaced slot 4 ends up in row 7.
    const Case cases[] = {
        { { 0, 1 }, 10, { { 0, 10 }, { 10, 0 }, { 1, 11 }, { 11, 1 } }, { 0, 10, 1, 11 } },
        { { 0, 2 }, 2, {}, {} },                                            // a target is another dragged slot
        { { 3, 4, 5 }, 3, {}, { 3, 4, 5 } },                                // onto itself
        { { 0, 2 }, 0, { { 1, 2 }, { 2, 1 } }, { 0, 2, 1 } },
        { { 7 }, -1, {}, {} },                                              // on no row
        { { 250, 251 }, 255, { { 250, 255 }, { 255, 250 } }, { 250, 255 } }, // the second has no row to go to
        { { -1, 4 }, 10, { { 4, 11 }, { 11, 4 } }, { 4, 11 } },             // a token naming no slot
        { { 4, 4 }, 10, {}, {} },                                           // a slot dragged twice
        // Overlapping ranges move the block and shift the slots between.
        { { 0, 1, 2 }, 1, { { 0, 3 }, { 1, 0 }, { 2, 1 }, { 3, 2 } }, { 0, 1, 2, 3 } },
        { { 5, 6, 7 }, 4, { { 4, 5 }, { 5, 6 }, { 6, 7 }, { 7, 4 } }, { 4, 5, 6, 7 } },
        { { 253, 254 }, 254, { { 253, 255 }, { 254, 253 }, { 255, 254 } }, { 253, 254, 255 } },
    };

    for (auto& c : cases)
    {
        const auto plan = SlotDrop::plan (c.dragged, c.target, 256);
        std::vector<int> seen (256, 0);
        for (int row = 0; row < 256; ++row)
        {
            // Counts how often each slot serves as a source. If all 256 counts are 1, the plan is
            // a permutation, so no preset is lost or doubled.
            ++seen[(size_t) plan.takesFrom[(size_t) row]];
            const auto expected = c.moved.count (row) ? c.moved.at (row) : row;
            EXPECT_EQ (plan.takesFrom[(size_t) row], expected) << "row " << row << ", target " << c.target;
        }
        EXPECT_EQ (std::count (seen.begin(), seen.end(), 1), 256) << "target " << c.target;

        auto flagged = plan.flagged;
        auto expectedFlags = c.flagged;
        std::sort (flagged.begin(), flagged.end());
        std::sort (expectedFlags.begin(), expectedFlags.end());
        EXPECT_EQ (flagged, expectedFlags) << "target " << c.target;
    }
}

TEST_F (HardwareBankView, DroppedSlotsExchangeTheirFilesWithoutLosingOne)
{
    BankFolder::write (bankFolder);
    openPage();
    page->autoSend_k->setToggleState (false, juce::dontSendNotification);

    drop ("HardwareBank0 HardwareBank1", 10);
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 10), BankFolder::nameOfSlot (0));
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 0), BankFolder::nameOfSlot (10));
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 11), BankFolder::nameOfSlot (1));
    EXPECT_EQ (bank().getPresetName (1), BankFolder::nameOfSlot (11)) << "the table reloads";

    // The run overlaps its target, so it moves as a block to 21 to 23, and slot 23's preset fills
    // the gap at 20.
    drop ("HardwareBank20 HardwareBank21 HardwareBank22", 21);
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 21), BankFolder::nameOfSlot (20));
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 20), BankFolder::nameOfSlot (23));

    juce::StringArray names;
    // The bank began with a different name in each slot, so 256 distinct names after both drops
    // mean that every preset is still there once.
    for (int slot = 0; slot < 256; ++slot)
        names.addIfNotAlreadyThere (BankFolder::presetNameIn (bankFolder, slot));
    EXPECT_EQ (names.size(), 256) << "no slot lost, none doubled";
    EXPECT_EQ (bankFolder.getNumberOfChildFiles (juce::File::findFiles, "*"), 256) << "nothing left beside them";

    // Text from another drag source is ignored without a mark or a message.
    drop ("CategoriesEditor:3", 40);
    EXPECT_FALSE (bank().rowModified[40]);
    EXPECT_TRUE (alerts.getAlerts().empty());
}

TEST_F (HardwareBankView, AnExchangeThatCannotWriteLeavesEveryFileAsItWas)
{
    BankFolder::write (bankFolder);
    openPage();
    // Since the table was read, a folder took the place of one slot's file: it cannot be replaced.
    auto blocked = BankFolder::slotFile (bankFolder, 11);
    blocked.deleteFile();
    blocked.createDirectory();

    // Slot 11 is only in the second pair, with slot 1. That slots 0 and 10 keep their presets as
    // well shows that the first pair is not exchanged on its own when a file of the drop cannot be
    // used.
    drop ("HardwareBank0 HardwareBank1", 10);
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 0), BankFolder::nameOfSlot (0));
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 10), BankFolder::nameOfSlot (10));
    EXPECT_FALSE (bank().rowModified[0]);
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].title, "Error");
}

TEST_F (HardwareBankView, AnExchangeThatFailsHalfwaySaysWhatChangedAndMarksIt)
{
    BankFolder::write (bankFolder);
    openPage();
    // Automatic send is on, so the empty list at the end shows that the failure held the send
    // back, not the setting.
    page->autoSend_k->setToggleState (true, juce::dontSendNotification);
    // Slot 11's file can be read but not replaced: the other files of the exchange go ahead.
    ImmutableFile stuck (BankFolder::slotFile (bankFolder, 11));
    if (! stuck.isSet())
        GTEST_SKIP() << "this file system or user cannot make a file immutable";

    drop ("HardwareBank0 HardwareBank1", 10);
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 0), BankFolder::nameOfSlot (10));
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 10), BankFolder::nameOfSlot (0));
    // Slot 1 has taken slot 11's preset, but slot 11 could not take slot 1's. Slot 11's preset is
    // now in both and slot 1's old one in neither, which is the loss the message reports for
    // B01-P02.
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 1), BankFolder::nameOfSlot (11));
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 11), BankFolder::nameOfSlot (11));

    for (int slot : { 0, 1, 10 })
        EXPECT_TRUE (bank().rowModified[(size_t) slot]) << slot;
    EXPECT_FALSE (bank().rowModified[11]);
    EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: Couldn't exchange all the presets.\n\n"
                                                        "These slots took their new presets and are marked modified: B01-P01, B01-P02, B01-P11.\n"
                                                        "These slots kept their own: B01-P12.\n\n"
                                                        "What B01-P02 held is in no slot any longer.\n\n"
                                                        "Nothing was sent to the Kolt 9: GET brings back the bank it holds." });
    waitForSends();
    EXPECT_TRUE (slotsStored().isEmpty()) << "a half-done exchange is not sent by itself";
}

TEST_F (HardwareBankView, LibraryPresetsDroppedOnSlotsReplaceThem)
{
    BankFolder::write (bankFolder);
    auto library = data.folders().userPresetsFolder;
    BankFolder::write (library, 100, 3);
    // Tokens in a drop are separated by blanks, and a path may contain some, so each token is
    // quoted.
    auto token = [&library] (int n) { return "\"PresetsDisplay:" + BankFolder::slotFile (library, n).getFullPathName() + "\""; };
    openPage();
    page->autoSend_k->setToggleState (true, juce::dontSendNotification);

    drop (token (100), 10);
    waitForSends();
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 10), BankFolder::nameOfSlot (100));
    EXPECT_EQ (slotsStored(), juce::Array<int> { 10 }) << "automatic send";

    page->autoSend_k->setToggleState (false, juce::dontSendNotification);
    // Three presets from row 254 on would need rows 254, 255 and 256; the last does not exist.
    drop (token (100) + " " + token (101) + " " + token (102), 254);
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 254), BankFolder::nameOfSlot (100));
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 255), BankFolder::nameOfSlot (101));
    EXPECT_TRUE (bank().rowModified[254] && bank().rowModified[255]);
    EXPECT_TRUE (alerts.getAlerts().empty()) << "the third is skipped without a message";

    // A drop on no row, a missing file and a relative path all end in the same message.
    const struct { juce::String text; int row; const char* message; } failures[] = {
        { token (100), -1, "Couldn't copy file.\n\nPlease click the GET button to have the library synced with your Kolt 9, then try again." },
        { "\"PresetsDisplay:/no/such/file.syx\"", 3, "Couldn't copy file.\n\nPlease click the GET button to have the library synced with your Kolt 9, then try again." },
        { "\"PresetsDisplay:relative.syx\"", 3, "Couldn't copy file.\n\nPlease click the GET button to have the library synced with your Kolt 9, then try again." },
    };
    for (auto& f : failures)
    {
        alerts.clear();
        drop (f.text, f.row);
        ASSERT_EQ (alerts.getAlerts().size(), 1u) << f.text;
        EXPECT_EQ (alerts.getAlerts()[0].message, f.message);
    }

    // A file that is no preset never becomes a slot, and the box names it; the files of one
    // drop that are refused are named in one box.
    using DamagedPresetFiles::Damage;
    const auto foreign = DamagedPresetFiles::write (library.getChildFile ("foreign.syx"), Damage::foreignHeader);
    const auto cut = DamagedPresetFiles::write (library.getChildFile ("cut.syx"), Damage::truncated);
    auto presetToken = [] (const juce::File& f) { return "\"PresetsDisplay:" + f.getFullPathName() + "\""; };

    alerts.clear();
    drop (presetToken (foreign), 30);
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 30), BankFolder::nameOfSlot (30));
    EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: \"foreign.syx\" is not a valid Kolt 9 preset file: "
                                                        "it is damaged, or it holds no Kolt 9 sound.\n\nThe slot keeps its preset." });

    alerts.clear();
    // Each file keeps the slot its position in the drop gives it: the refused first file leaves 40
    // alone, the good one still goes to 41 and not to 40, and the refused third leaves 42 alone.
    drop (presetToken (foreign) + " " + token (101) + " " + presetToken (cut), 40);
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 40), BankFolder::nameOfSlot (40));
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 41), BankFolder::nameOfSlot (101));
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 42), BankFolder::nameOfSlot (42));
    EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: These files are not valid Kolt 9 preset files: they are damaged, "
                                                        "or they hold no Kolt 9 sound.\n\n\"foreign.syx\"\n\"cut.syx\"\n\n"
                                                        "Their slots keep their presets." });
}

//============================================================================== SEND and automatic send
TEST_F (HardwareBankView, SendGoesSlotBySlotAndClearsTheFlagsOfTheSlotsSent)
{
    BankFolder::write (bankFolder);
    openPage();
    bank().rowModified[3] = bank().rowModified[200] = true;

    page->buttonClicked (page->sendBank_k.get());
    EXPECT_EQ (slotsStored(), juce::Array<int> { 3 }) << "the second waits while the first is on the wire";
    waitForSends();

    ASSERT_EQ (slotsStored(), (juce::Array<int> { 3, 200 }));
    // Slot 200 travels as 01 48, its two 7-bit halves, in bytes 5 and 6.
    EXPECT_TRUE (sentHex()[1].startsWith ("F0 04 0C 05 01 01 48 00"));
    // Compares the sound data only. The first 23 bytes are left out because the header sent
    // carries the slot's address; 756 - 23 leaves 733.
    EXPECT_EQ (juce::MemoryBlock (instrument.sentMessages()[1].getRawData() + 23, 733),
               juce::MemoryBlock (static_cast<const char*> (SysexReader (BankFolder::slotFile (bankFolder, 200)).getDump().getData()) + 23, 733));
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
    for (int row = 0; row < 256; ++row)
        EXPECT_FALSE (bank().rowModified[(size_t) row]) << row;
    EXPECT_TRUE (bank().inSync);
}

TEST_F (HardwareBankView, SendOfTheWholeBankWhileAKnobMovesLosesNothingAndClearsNoMarkEarly)
{
    // Time on the cable passes only when allowSeconds grants it, so the test can look at the marks
    // while dumps are still under way. The clock is set before openPage so that it is in place
    // when the processor starts.
    auto cable = std::make_shared<ManualClock>();
    pacingClock = cable;
    BankFolder::write (bankFolder);
    openPage();
    for (int row = 0; row < 256; ++row)
        bank().rowModified[(size_t) row] = true;

    page->buttonClicked (page->sendBank_k.get());
    int knob = 0;
    for (int i = 0; i < 20000 && page->slotSender.isSending(); ++i)
    {
        // A new knob value every round competes with the dumps for the cable. Values run from 0 to
        // 127 and start again, and knob ends one past the last one sent, hence the (knob - 1) %
        // 128 in the final check.
        processor->setSelectedparameterAndValue (3, 1, 0, knob++ % 128);
        cable->allowSeconds (0.05);
        pump (1);
        // Checked in each round, not just at the end: a mark may go only when the slot's complete
        // dump is among the bytes already handed over.
        const auto handed = slotsHandedToTheCable();
        for (int row = 0; row < 256; ++row)
        {
            if (! bank().rowModified[(size_t) row])
            {
                ASSERT_TRUE (handed.count (row) == 1) << "slot " << row << " lost its mark before its last byte left";
            }
        }
    }
    ASSERT_FALSE (page->slotSender.isSending());

    // The sender is done, but the last bytes may still need time on the cable and the instrument
    // time to take them in, so the test polls until all 256 have arrived.
    cable->allowSeconds (5.0);
    ASSERT_TRUE (instrument.waitUntilIdle());
    auto stored = slotsStored();
    for (int wait = 0; wait < 500 && stored.size() < 256; ++wait)
    {
        pump (5);
        stored = slotsStored();
    }
    juce::Array<int> everySlot;
    for (int slot = 0; slot < 256; ++slot)
        everySlot.add (slot);
    EXPECT_EQ (stored, everySlot) << "every slot arrived whole, in order";
    EXPECT_EQ (instrument.droppedSysexCount(), 0);
    EXPECT_EQ (instrument.getNrpnValue (3, 1), (knob - 1) % 128) << "and the knob's last value";
    for (int row = 0; row < 256; ++row)
        EXPECT_FALSE (bank().rowModified[(size_t) row]) << row;
    EXPECT_TRUE (bank().inSync);
}

TEST_F (HardwareBankView, SendDuringABankWaitsBehindItAndSaysSo)
{
    auto cable = std::make_shared<ManualClock>();
    pacingClock = cable;
    BankFolder::write (bankFolder);
    openPage();
    // One long message framed by F0 and F7; the filler 11 hex is below 80 hex and so is valid
    // sysex data. At the standard MIDI rate of 3125 bytes a second it takes about 65 seconds, so
    // the one second granted next leaves most of it waiting, and the 70 granted later are enough
    // for the rest.
    std::vector<juce::uint8> bankBytes (203800, 0x11);
    bankBytes.front() = 0xf0;
    bankBytes.back() = 0xf7;
    processor->sendMidiMessage (juce::MidiMessage (bankBytes.data(), (int) bankBytes.size()));
    cable->allowSeconds (1.0);
    bank().rowModified[3] = bank().rowModified[200] = true;

    page->buttonClicked (page->sendBank_k.get());
    pump (50);
    EXPECT_TRUE (page->hardwareDisconnected_l->isVisible());
    EXPECT_EQ (page->hardwareDisconnected_l->getText(), "SEND WAITS FOR THE BANK");
    EXPECT_TRUE (bank().rowModified[3] && bank().rowModified[200]);
    EXPECT_TRUE (slotsHandedToTheCable().empty());

    cable->allowSeconds (70.0);
    for (int i = 0; i < 2000 && page->slotSender.isSending(); ++i)
        pump (5);
    ASSERT_FALSE (page->slotSender.isSending());
    ASSERT_TRUE (instrument.waitUntilIdle());
    pump (20);
    // Counted from the end, because other messages may have come before. The size check keeps the
    // subtraction from going below zero.
    const auto heard = instrument.sentMessages();
    ASSERT_GE (heard.size(), 3u);
    EXPECT_EQ (heard[heard.size() - 3].getRawDataSize(), 203800) << "the bank first";
    EXPECT_EQ (slotsStored(), (juce::Array<int> { 3, 200 }));
    EXPECT_FALSE (bank().rowModified[3] || bank().rowModified[200]);
    EXPECT_FALSE (page->hardwareDisconnected_l->isVisible()) << "the note goes once the slots have gone";
}

TEST_F (HardwareBankView, WithoutAnOutputNothingCountsAsSent)
{
    BankFolder::write (bankFolder);
    openPage (false);
    bank().rowModified[3] = true;

    page->buttonClicked (page->sendBank_k.get());
    waitForSends();
    EXPECT_TRUE (instrument.sentMessages().empty());
    EXPECT_TRUE (bank().rowModified[3]);
    EXPECT_FALSE (bank().inSync);
    EXPECT_TRUE (alerts.getAlerts().empty()) << "nothing went on its way, so nothing stopped part-way";
}

TEST_F (HardwareBankView, ASendWhoseOutputGoesPartWaySaysItDidNotFinishAndKeepsTheMarks)
{
    auto cable = std::make_shared<ManualClock>();
    pacingClock = cable;
    BankFolder::write (bankFolder);
    openPage();
    bank().rowModified[3] = bank().rowModified[4] = bank().rowModified[5] = true;

    page->buttonClicked (page->sendBank_k.get());
    // At 3125 bytes a second this lets about 937 bytes out: the whole first dump of 756 and part
    // of the second. The loop then waits for the first mark to go.
    cable->allowSeconds (0.3);
    for (int i = 0; i < 500 && bank().rowModified[3]; ++i)
        pump (5);
    ASSERT_FALSE (bank().rowModified[3]) << "the first slot went";

    // The instrument is unplugged while the second is on its way.
    instrument.setDevices ({}, {});
    // Called by hand so that the processor meets the empty device list now, not at its next tick.
    // The time granted afterwards rules out a slow cable as the reason slots 4 and 5 stay behind.
    processor->timerCallback (4);
    cable->allowSeconds (5.0);
    waitForSends();

    EXPECT_EQ (slotsStored(), juce::Array<int> { 3 });
    EXPECT_TRUE (bank().rowModified[4] && bank().rowModified[5]);
    EXPECT_FALSE (bank().inSync);
    EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: 2 presets were changed in the Editor and not sent to the Kolt 9: "
                                                        "SEND did not finish.\nThe slots stay marked, and the next SEND sends them." });
}

TEST_F (HardwareBankView, ASlotFileThatIsNoPresetIsNeverSent)
{
    BankFolder::write (bankFolder);
    BankFolder::slotFile (bankFolder, 3).replaceWithText ("short");
    openPage();
    // The bad slot comes first, so slot 4's arrival shows that skipping one does not stop the
    // rest.
    bank().rowModified[3] = bank().rowModified[4] = true;

    page->buttonClicked (page->sendBank_k.get());
    waitForSends();
    EXPECT_EQ (slotsStored(), juce::Array<int> { 4 });
    EXPECT_TRUE (bank().rowModified[3]) << "not sent";
    EXPECT_FALSE (bank().inSync);
}

TEST_F (HardwareBankView, SendAndAutomaticSendLeaveRefusedSlotsToTheInstrumentAndNameThemOncePerSend)
{
    const std::pair<const char*, std::function<void (PanelLibrarian&)>> sends[] = {
        { "SEND", [] (PanelLibrarian& p) { p.buttonClicked (p.sendBank_k.get()); } },
        { "automatic send", [] (PanelLibrarian& p) { p.autoSend_k->setToggleState (true, juce::dontSendNotification); p.autoSync(); } },
    };
    const auto named = juce::StringArray { "Error: These files are not valid Kolt 9 preset files: they are damaged, or they hold "
                                           "no Kolt 9 sound.\n\n\"003.syx\"\n\"005.syx\"\n\nThey were not sent: the Kolt 9 "
                                           "keeps its own presets in those slots." };

    BankFolder::write (bankFolder);
    DamagedPresetFiles::damage (BankFolder::slotFile (bankFolder, 3), DamagedPresetFiles::Damage::foreignHeader);
    DamagedPresetFiles::damage (BankFolder::slotFile (bankFolder, 5), DamagedPresetFiles::Damage::truncated);
    openPage();
    for (auto& [what, send] : sends)
    {
        SCOPED_TRACE (what);
        page->autoSend_k->setToggleState (false, juce::dontSendNotification);
        // The second round repeats the send with the same bad files: they must be named again, and
        // once only. The marks are set anew because slot 4 lost its own when it was sent.
        for (int round = 0; round < 2; ++round)
        {
            bank().rowModified[3] = bank().rowModified[4] = bank().rowModified[5] = true;
            clearSent();
            alerts.clear();
            send (*page);
            waitForSends();

            EXPECT_EQ (slotsStored(), juce::Array<int> { 4 });
            EXPECT_EQ (alertTexts (alerts), named) << "round " << round;
            EXPECT_TRUE (bank().rowModified[3] && bank().rowModified[5]) << "not sent";
            EXPECT_FALSE (bank().inSync);
        }
    }
}

TEST_F (HardwareBankView, SwitchingAutomaticSendOnSendsWhatARenameLeftModified)
{
    BankFolder::write (bankFolder);
    openPage();
    page->autoSend_k->setToggleState (false, juce::dontSendNotification);
    // Leaves slot 17 marked. The explicit call after it must send nothing while the button is off.
    bank().setPresetName (17, "Later");
    bank().panelLibrarianAutoSync();
    waitForSends();
    EXPECT_TRUE (slotsStored().isEmpty());

    // Here the button's handler has to run, as it does the sending and stores the setting, so the
    // change is notified, unlike in the other tests.
    page->autoSend_k->setToggleState (true, juce::sendNotificationSync);
    waitForSends();
    EXPECT_EQ (slotsStored(), juce::Array<int> { 17 });
    EXPECT_EQ (processor->getProperties().getIntValue ("AutoSend"), 1);
}
