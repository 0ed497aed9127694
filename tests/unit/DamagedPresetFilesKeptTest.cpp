/*
 * Compares the raw bytes of broken preset files before and after each way of changing, copying or
 * moving them. The first test runs a list of actions against each kind of damage in
 * DamagedPresetFiles::ofWholeLength, the second turns to a slot file of the hardware bank, and the
 * third makes a plain move. Each works on real files in the fixture's folders and loads the table
 * or bank after the damage is done, so the listing includes the broken file. Alerts gather in one
 * shared list, which is cleared before a step whose messages are counted.
 */
#include "LibraryPageFixture.h"
#include "AlertTexts.h"
#include "BankFolder.h"
#include "DamagedPresetFiles.h"
#include "Librarian/LibraryFileActions.h"

// A preset file that the codec refuses is listed (it has the size of one), but every action that
// would write it through the codec leaves its bytes as they are and names it: the table would
// write a blank preset in its place, and a copy would only spread the damage. A move that does
// not rewrite the file takes it as it is.

namespace
{
    // Reads the file without the codec, which refuses these files, so a difference of a single
    // byte shows.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }
}

// The two names are made public for the lambdas in the first test, which reach them through a
// DamagedPresetFilesKept&. A class derived from this one may use protected members only through
// its own type.
class DamagedPresetFilesKept : public LibraryPageTest
{
public:
    using LibraryPageTest::library;
    using LibraryPageTest::table;

protected:
    juce::File folder = library().getChildFile ("Fixture");
    juce::File bankFolder = processor.getFolders().hardwareBankFolder;
};

TEST_F (DamagedPresetFilesKept, NoActionWritesOverOrCopiesAFileTheCodecRefuses)
{
    // One way to touch the file: what labels a failure, run performs it, and consequence is the
    // sentence that the alert must contain.
    struct Action
    {
        const char* what;
        std::function<void (DamagedPresetFilesKept&, const juce::File& damaged)> run;
        const char* consequence;
    };
    const Action actions[] = {
        { "category change", [] (DamagedPresetFilesKept& t, const juce::File&) { t.table().setCategoryId (0, 5); },
          "Its category was not changed." },
        { "rename in the table", [] (DamagedPresetFilesKept& t, const juce::File&) { t.table().setPresetName (0, "New"); },
          "It was not renamed." },
        { "paste", [] (DamagedPresetFilesKept& t, const juce::File& damaged)
          {
              // Fills the list of copied files directly, so the paste meets the damaged file
              // whatever the copy command would have done with it.
              t.table().copiedFiles = juce::StringArray { damaged.getFullPathName() };
              t.table().pastePresets();
          },
          "It was not copied." },
        { "copy onto a folder (Alt held)", [] (DamagedPresetFilesKept& t, const juce::File& damaged)
          {
              // movePresetsInto() puts its failures into the report and leaves showing them to the
              // caller. Showing it here lets the alert checks below serve all four actions.
              LibraryReport report;
              LibraryFileActions::movePresetsInto (t.library(), { damaged }, true, report);
              report.showIfAny ("Some presets could not be copied:");
          },
          "It was not copied." },
    };

    for (auto damage : DamagedPresetFiles::ofWholeLength)
    {
        for (auto& action : actions)
        {
            SCOPED_TRACE (juce::String (action.what) + ", " + DamagedPresetFiles::nameOf (damage));
            // Each round starts from a new folder, so what one action leaves behind can't affect
            // the next.
            folder.deleteRecursively();
            const auto damaged = DamagedPresetFiles::write (folder.getChildFile ("Broken.syx"), damage);
            writePreset (folder.getChildFile ("Good.syx"), "Good");
            const auto before = bytesOf (damaged);
            const auto libraryBefore = namesIn (library());
            table().loadData (folder);
            // The actions on the table use row 0, so the test stops here if the damaged file isn't
            // first; they would change Good.syx instead.
            ASSERT_EQ (table().presetFiles.getFirst(), damaged) << "a damaged file of the right size is listed";

            // Cleared after loading, so only messages of the action itself are counted.
            alerts.clear();
            action.run (*this, damaged);

            EXPECT_EQ (bytesOf (damaged), before);
            EXPECT_EQ (namesIn (folder), (juce::StringArray { "Broken.syx", "Good.syx" }));
            EXPECT_EQ (namesIn (library()), libraryBefore);
            const auto texts = alertTexts (alerts);
            ASSERT_EQ (texts.size(), 1);
            EXPECT_TRUE (texts[0].startsWith ("Error: ")) << texts[0];
            EXPECT_TRUE (texts[0].contains ("\"Broken.syx\" is not a valid Kolt 9 preset file")) << texts[0];
            EXPECT_TRUE (texts[0].contains (action.consequence)) << texts[0];
        }
    }
}

TEST_F (DamagedPresetFilesKept, ADamagedSlotFileIsNeitherRenamedNorCopiedIntoTheLibrary)
{
    BankFolder::write (bankFolder);
    const auto slotFile = BankFolder::slotFile (bankFolder, 3);
    // Damaged before reloadFolder(), so that the bank reads the slot in its broken state.
    DamagedPresetFiles::damage (slotFile, DamagedPresetFiles::Damage::foreignHeader);
    const auto before = bytesOf (slotFile);
    auto& bank = *page->hardwareBank;
    bank.reloadFolder();
    folder.createDirectory();
    table().loadData (folder);

    bank.setPresetName (3, "New");
    EXPECT_EQ (bytesOf (slotFile), before);
    EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: \"003.syx\" is not a valid Kolt 9 preset file: "
                                                        "it is damaged, or it holds no Kolt 9 sound.\n\nIt was not renamed." });

    alerts.clear();
    // Drags a good slot and the damaged one together. Slot 2 still arrives, under its preset name
    // and not its slot number, and only slot 3 is reported.
    table().itemDropped (dragOf ("HardwareBank2 HardwareBank3", &bank), -1);
    EXPECT_EQ (namesIn (folder), juce::StringArray { BankFolder::nameOfSlot (2) + ".syx" });
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_TRUE (alerts.getAlerts()[0].message.contains ("\"003.syx\" is not a valid Kolt 9 preset file"));
}

TEST_F (DamagedPresetFilesKept, AMoveTakesTheFileAsItIs)
{
    const auto damaged = DamagedPresetFiles::write (folder.getChildFile ("Broken.syx"), DamagedPresetFiles::Damage::byteAbove7F);
    const auto before = bytesOf (damaged);

    LibraryReport report;
    // The false asks for a move, where the copy action above passes true. The file goes from
    // Fixture up to the library's own folder without the codec, so there is nothing to report.
    LibraryFileActions::movePresetsInto (library(), { damaged }, false, report);
    EXPECT_TRUE (report.isEmpty());
    EXPECT_FALSE (damaged.exists());
    EXPECT_EQ (bytesOf (library().getChildFile ("Broken.syx")), before);
}
