/*
 * Drives the preset table of the library page against real files on disk, checking both the rows
 * it lists and the files it leaves behind. A typical test writes preset files, loads their folder,
 * performs one action such as a paste, rename or drop, then compares rows, file names and recorded
 * alerts. Rows and files are numbered separately: rows are sorted and filtered, while a file index
 * points into presetFiles, so rowNamed and fileIndexOfRow lead from one to the other.
 */
#include "LibraryPageFixture.h"
#include <fstream>
#include "AlertTexts.h"
#include "DamagedPresetFiles.h"
#include "ScratchMounts.h"
#include "Librarian/LibraryDragText.h"
#include "Librarian/PresetsDisplayCells.h"
#include "Storage/LibraryFiles.h"

namespace
{
    // JUCE ranges leave out their end, so { r, r + 1 } is the single row r, and rowSet ({ 0, 2 })
    // leaves row 1 out.
    juce::SparseSet<int> rowSet (std::initializer_list<int> rows)
    {
        juce::SparseSet<int> set;
        for (auto r : rows)
            set.addRange ({ r, r + 1 });
        return set;
    }

    // Writes the bytes as given, so that a test can make a file that is too short or has the wrong
    // extension. The parent folder has to exist before replaceWithData can write into it.
    void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }
}

class PresetLibraryTable : public LibraryPageTest
{
protected:
    juce::File folder = library().getChildFile ("Fixture");
};

TEST_F (PresetLibraryTable, ListsOnlyPresetFilesInNaturalNameOrder)
{
    const auto dump = [] { SysexReader r; r.setPresetName ("Raw"); r.fillMemoryFromPreset(); return r.getDump(); }();
    writePreset (folder.getChildFile ("a.syx"), "A");
    // Three files must stay out of the list, each for one reason: b.syx is cut to 755 bytes where
    // a whole preset file has 756, c.txt has another extension, and .syx has no name before the
    // extension. The expected lists also show that case matters neither for the extension nor for
    // the order, and that numbers compare as numbers: 2, 9, 10.
    writeBytes (folder.getChildFile ("b.syx"), juce::MemoryBlock (dump.getData(), 755));
    writeBytes (folder.getChildFile ("c.txt"), dump);
    writeBytes (folder.getChildFile (".syx"), dump);
    writePreset (folder.getChildFile ("Pad 10.syx"), "Pad 10");
    writePreset (folder.getChildFile ("Pad 9.syx"), "Pad 9");
    writePreset (folder.getChildFile ("pad 2.SYX"), "pad 2");
    writePreset (folder.getChildFile ("Sub/Deep.syx"), "Deep");

    struct Case { bool subfolders; juce::StringArray files; };
    const Case cases[] = {
        { false, { "a.syx", "pad 2.SYX", "Pad 9.syx", "Pad 10.syx" } },
        { true, { "a.syx", "Deep.syx", "pad 2.SYX", "Pad 9.syx", "Pad 10.syx" } },
    };
    for (auto& c : cases)
    {
        // The load reads this flag, so it has to be set first. Deep.syx then sorts by its file
        // name alone; its path "Sub/Deep.syx" would put it last.
        table().searchSubfolders = c.subfolders;
        table().loadData (folder);

        juce::StringArray listed;
        for (auto& f : table().presetFiles)
            listed.add (f.getFileName());
        EXPECT_EQ (listed, c.files) << c.subfolders;
        EXPECT_EQ (table().getNumRows(), c.files.size());
        EXPECT_EQ (table().presets.size(), c.files.size());
    }

    // A folder that does not exist keeps the rows; the table only remembers it.
    table().loadData (folder.getChildFile ("Gone"));
    EXPECT_EQ (table().getNumRows(), 5);
    EXPECT_EQ (table().currentFolder, folder.getChildFile ("Gone"));
}

TEST_F (PresetLibraryTable, SearchKeepsTheFileIndicesOfTheRowsItShows)
{
    writePreset (folder.getChildFile ("1.syx"), "Warm Pad");
    writePreset (folder.getChildFile ("2.syx"), "");
    writePreset (folder.getChildFile ("3.syx"), "Bass");
    writePreset (folder.getChildFile ("4.syx"), "PADDED LEAD");

    // The fileIds are positions in the naturally ordered file list: 1.syx is 0 and 4.syx is 3.
    // Sorted by preset name the rows are 2.syx, 3.syx, 4.syx, 1.syx, hence 1, 2, 3, 0. A preset
    // without a name is listed as "(empty)" and sorts first. The search ignores case and matches
    // inside the name, so "pad" finds both "PADDED LEAD" and "Warm Pad".
    struct Case { juce::String search; juce::StringArray names, fileIds; };
    const Case cases[] = {
        { "", { "(empty)", "Bass", "PADDED LEAD", "Warm Pad" }, { "1", "2", "3", "0" } },
        { "pad", { "PADDED LEAD", "Warm Pad" }, { "3", "0" } },
        { "aD", { "PADDED LEAD", "Warm Pad" }, { "3", "0" } },
        { "xyz", {}, {} },
    };
    for (auto& c : cases)
    {
        table().searchText = c.search;
        table().loadData (folder);
        EXPECT_EQ (rows(), c.names) << c.search;
        EXPECT_EQ (rows ("fileId"), c.fileIds) << c.search;
        EXPECT_EQ (table().presetFiles.size(), 4) << "every file keeps its index: " << c.search;
    }
}

TEST_F (PresetLibraryTable, SortsByEitherColumnAsThePageArrowsShow)
{
    writePreset (folder.getChildFile ("1.syx"), "b", 5);    // BASS
    writePreset (folder.getChildFile ("2.syx"), "A 10", 14);   // PADS
    writePreset (folder.getChildFile ("3.syx"), "a 9", 30);    // stored above 21: MISC
    writePreset (folder.getChildFile ("4.syx"), "", 6);        // LEAD, "(empty)"
    table().loadData (folder);

    // Column 1 is the category and column 2 the name. Categories sort by their text and not by
    // their number: BASS, LEAD, MISC, PADS are stored as 5, 6, 30, 14, and number order would put
    // 14 before 30. Names ignore case and compare numbers as numbers, so "a 9" comes before "A
    // 10".
    struct Case { int column; bool forwards; juce::StringArray names; };
    const Case cases[] = {
        { 2, true, { "(empty)", "a 9", "A 10", "b" } },
        { 2, false, { "b", "A 10", "a 9", "(empty)" } },
        { 1, true, { "b", "(empty)", "a 9", "A 10" } },
        { 1, false, { "A 10", "a 9", "(empty)", "b" } },
    };
    for (auto& c : cases)
    {
        table().sortOrderChanged (c.column, c.forwards);
        EXPECT_EQ (rows(), c.names) << c.column << c.forwards;
        EXPECT_FLOAT_EQ (page->sortByCategory_k->getAlpha(), c.column == 1 ? 1.0f : 0.4f);
        EXPECT_FLOAT_EQ (page->sortByName_k->getAlpha(), c.column == 1 ? 0.4f : 1.0f);
    }
    EXPECT_EQ (rows ("category"), (juce::StringArray { "PADS", "MISC", "LEAD", "BASS" }));

    // A load keeps the sort the arrows show: here by category, backwards.
    page->sortByCategory_k->setToggleState (false, juce::dontSendNotification);
    // The toggle above is set without a notification, so it triggers no sort and the order has to
    // come from the reload. Category 21 is USER, last in the alphabet and so first when sorted
    // backwards.
    writePreset (folder.getChildFile ("5.syx"), "New", 21);
    table().reload();
    EXPECT_EQ (rows ("category"), (juce::StringArray { "USER", "PADS", "MISC", "LEAD", "BASS" }));
}

TEST_F (PresetLibraryTable, WhatChangesOnDiskBetweenTwoLoadsShows)
{
    const auto file = writePreset (folder.getChildFile ("x.syx"), "Before");
    table().searchSubfolders = true;
    table().loadData (folder);
    ASSERT_EQ (rows(), juce::StringArray { "Before" });

    const auto otherDump = [] { SysexReader r; r.setPresetName ("Overwritten"); r.fillMemoryFromPreset(); return r.getDump(); }();
    struct Case { const char* what; std::function<void()> change; juce::StringArray names; };
    // The cases build on one another and must keep their order: x.syx is still there when y.syx is
    // added, and the last case deletes x.syx so that only "Deep" remains.
    const Case cases[] = {
        { "replaced beside", [&] { writePreset (file, "After"); }, { "After" } },
        { "overwritten in place", [&] {
              // Opening with in as well as out keeps the existing file and its length, so the dump
              // goes over the old bytes of the same file. With out alone the file would be emptied
              // first.
              std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::in | std::ios::out);
              out.write (static_cast<const char*> (otherDump.getData()), (std::streamsize) otherDump.getSize()); },
          { "Overwritten" } },
        { "new in a new subfolder", [&] { writePreset (folder.getChildFile ("New/Deeper/y.syx"), "Deep"); }, { "Deep", "Overwritten" } },
        { "deleted", [&] { file.deleteFile(); }, { "Deep" } },
    };
    for (auto& c : cases)
    {
        c.change();
        table().reload();
        EXPECT_EQ (rows(), c.names) << c.what;
    }
}

TEST_F (PresetLibraryTable, PasteNumbersCopiesAndNeverReplaces)
{
    const auto lead = writePreset (folder.getChildFile ("Lead.syx"), "Lead");
    writePreset (folder.getChildFile ("Lead copy 1.syx"), "Other");
    const auto mine = writePreset (library().getChildFile ("User/My copy.syx"), "Mine");
    writePreset (folder.getChildFile ("My copy.syx"), "Mine too");
    table().loadData (folder);

    // Lead.syx is pasted into its own folder, where "Lead copy 1.syx" is taken, so the copy
    // becomes "Lead copy 2.syx". A name that already ends in "copy" only gets a number: "My
    // copy.syx" turns into "My copy 1.syx", not "My copy copy 1.syx". The empty path is passed
    // over without an alert.
    table().copiedFiles = juce::StringArray { lead.getFullPathName(), mine.getFullPathName(), juce::String() };
    table().pastePresets();
    EXPECT_EQ (namesIn (folder), (juce::StringArray { "Lead copy 1.syx", "Lead copy 2.syx", "Lead.syx", "My copy 1.syx", "My copy.syx" }));
    EXPECT_EQ (presetNameIn (folder.getChildFile ("Lead copy 1.syx")), "Other");
    EXPECT_EQ (presetNameIn (folder.getChildFile ("Lead copy 2.syx")), "Lead");
    EXPECT_EQ (table().getNumRows(), 5);

    // A second paste without a new "Copy" does nothing.
    EXPECT_TRUE (table().copiedFiles.isEmpty());
    table().pastePresets();
    EXPECT_EQ (namesIn (folder).size(), 5);
    EXPECT_TRUE (alerts.getAlerts().empty());
}

TEST_F (PresetLibraryTable, RenamingGivesTheFileALegalNameBesideTheOthers)
{
    struct Case { juce::String typed, presetName, fileName; };
    // A slash becomes "#" in both the preset name and the file name, while a colon stays in the
    // preset name and is dropped from the file name. The extension replaces whatever follows the
    // last dot, so "Pad 1.2" gives "Pad 1.syx". If nothing usable is left, as with "..", the file
    // is called "Untitled.syx".
    const Case cases[] = {
        { "A/B", "A#B", "A#B.syx" },
        { "Pad 1.2", "Pad 1.2", "Pad 1.syx" },
        { "Bass: One", "Bass: One", "Bass One.syx" },
        { "Other", "Other", "Other copy 1.syx" },          // the other file stays
        { "..", "..", "Untitled.syx" },
        { "../../escape", "..#..#escape", "#.syx" },         // from the last "." on: ".syx"
        { "C:x", "C:x", "Cx.syx" },
        { juce::String::repeatedString ("n", 300), juce::String::repeatedString ("n", 300),
          juce::String::repeatedString ("n", LibraryFiles::maxNameLength) + ".syx" },
    };

    const auto outsideBefore = pathsOutsideTheLibrary();
    for (auto& c : cases)
    {
        // Each case starts from the same two files. Files left by an earlier case could hold the
        // expected name already and turn it into a "copy 1".
        folder.deleteRecursively();
        writePreset (folder.getChildFile ("Start.syx"), "Start");
        writePreset (folder.getChildFile ("Other.syx"), "Other");
        table().loadData (folder);

        // setPresetName takes a file index and not a row, so the row found by name is translated
        // first.
        table().setPresetName (fileIndexOfRow (rowNamed ("Start")), c.typed);
        juce::StringArray expected { "Other.syx", c.fileName };
        expected.sort (true);
        EXPECT_EQ (namesIn (folder), expected) << c.typed;
        // The preset name is cut to 24 characters, as the 300 typed ones show, while the file name
        // has its own limit, maxNameLength.
        EXPECT_EQ (presetNameIn (folder.getChildFile (c.fileName)), c.presetName.substring (0, 24)) << c.typed;
        EXPECT_EQ (presetNameIn (folder.getChildFile ("Other.syx")), "Other");
    }
    EXPECT_EQ (pathsOutsideTheLibrary(), outsideBefore);

    // Names that are nothing once made ASCII change nothing.
    for (auto typed : { juce::String(), juce::String::fromUTF8 ("\xc3\xa9\xc3\xa8") })
    {
        table().reload();
        table().setPresetName (fileIndexOfRow (0), typed);
        EXPECT_EQ (namesIn (folder).size(), 2);
    }
    EXPECT_TRUE (alerts.getAlerts().empty());
}

TEST_F (PresetLibraryTable, RenamingTheLoadedPresetKeepsItLoadedWithTheCurrentSound)
{
    const auto file = writePreset (folder.getChildFile ("Old.syx"), "Old");
    table().loadData (folder);
    processor.loadPreset (file, false);
    page->loadedFile = file;
    {
        // The edit is made under the lock that guards currentPreset. The braces release it before
        // the rename, which works on the same preset.
        const juce::ScopedLock lock (processor.currentPresetLock);
        processor.currentPreset->setPresetCategory (7);   // an edit in the editor, not yet saved
    }

    table().setPresetName (0, "New");
    const auto renamed = folder.getChildFile ("New.syx");
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (page->loadedFile, renamed);
    SysexReader written (renamed);
    EXPECT_EQ (written.getPresetName(), "New");
    // Category 7 was set only in memory, so finding it in the file shows that renaming the loaded
    // preset writes the current sound, unsaved edits included, and not just the old content under
    // a new name.
    EXPECT_EQ (written.getPresetCategory(), 7);
    EXPECT_EQ (processor.getCurrentPresetCopy().getPresetName(), "New");
    EXPECT_TRUE (page->presetListChanged);
}

TEST_F (PresetLibraryTable, ARenameThatCannotMoveTheFileWritesNothing)
{
    const auto file = writePreset (folder.getChildFile ("Start.syx"), "Start");
    table().loadData (folder);
    file.deleteFile();   // gone behind the editor's back

    table().setPresetName (0, "New");
    // When the move fails, no content may be written under the new name either: a "New.syx" here
    // would bring back a preset that had been deleted.
    EXPECT_TRUE (namesIn (folder).isEmpty());
    ASSERT_EQ (alertTitles(), std::vector<juce::String> { "Error" });
}

TEST_F (PresetLibraryTable, ARenameThatCannotWriteLeavesThePresetAsItWas)
{
    // On a full disk the file could take its new name and not its new content: a file named
    // "New" that still says "Start" inside.
    struct Case { const char* what; bool fullDisk; bool loaded; };
    const Case cases[] = {
        { "full disk", true, false },
        { "full disk, the loaded preset", true, true },
        { "read-only folder", false, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        alerts.clear();
        page->loadedFile = juce::File();
        const auto sub = folder.getChildFile (juce::String (c.what).replaceCharacter (' ', '-').removeCharacters (","));
        const auto file = sub.getChildFile ("Start.syx");
        // The preset is written from a callback because the folder cannot take a new file once it
        // is full or read-only. If the machine cannot provide such a folder, whyNot gives the
        // reason, and the skip ends the whole test, remaining cases included.
        ScratchMounts::UnwritableFolder unwritable (sub, c.fullDisk ? ScratchMounts::UnwritableFolder::Kind::fullDisk
                                                                    : ScratchMounts::UnwritableFolder::Kind::readOnly,
                                                    [&] { writePreset (file, "Start", 3); });
        if (unwritable.whyNot().isNotEmpty())
            GTEST_SKIP() << unwritable.whyNot();
        juce::MemoryBlock before, after;
        file.loadFileAsData (before);
        table().loadData (sub);
        if (c.loaded)
        {
            processor.loadPreset (file, false);
            page->loadedFile = file;
        }

        table().setPresetName (fileIndexOfRow (rowNamed ("Start")), "New");

        auto names = namesIn (sub);
        // The "filler" file belongs to the set-up of the folder and not to the result of the
        // rename.
        names.removeString ("filler");
        EXPECT_EQ (names, juce::StringArray { "Start.syx" }) << "the file keeps its name";
        file.loadFileAsData (after);
        EXPECT_TRUE (after == before) << "and its content";
        EXPECT_EQ (rows(), juce::StringArray { "Start" });
        EXPECT_EQ (page->loadedFile, c.loaded ? file : juce::File());
        const auto cause = c.fullDisk ? "the disk that holds the folder \"" + sub.getFullPathName() + "\" is full"
                                      : "the folder \"" + sub.getFullPathName() + "\" is read-only";
        EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: The preset could not be renamed.\nNothing was saved: " + cause
                                                            + ".\nThe file \"Start.syx\" keeps what it held." });
        // The table goes back to the parent folder before unwritable is destroyed at the end of
        // this pass, so it does not stay on a folder whose set-up is being undone.
        table().loadData (folder);
    }
}

TEST_F (PresetLibraryTable, ACategoryChangeIsWrittenAndFollowsTheLoadedPreset)
{
    const auto file = writePreset (folder.getChildFile ("p.syx"), "P", 2);
    table().loadData (folder);
    processor.loadPreset (file, false);
    page->loadedFile = file;

    // Category 2 is DUO and 14 is PADS. The change has to reach three places: the file, the
    // table's preset and, because this file is the loaded one, the processor's current preset.
    table().setCategoryId (0, 14);
    EXPECT_EQ (SysexReader (file).getPresetCategory(), 14);
    EXPECT_EQ (table().getCategoryId (0), 14);
    EXPECT_EQ (processor.getCurrentPresetCopy().getPresetCategory(), 14);
    // The rows keep their order and category names until the next load.
    EXPECT_EQ (rows ("category"), juce::StringArray { "DUO" });
    table().reload();
    EXPECT_EQ (rows ("category"), juce::StringArray { "PADS" });
}

TEST_F (PresetLibraryTable, DeleteSendsTheSelectedPresetsToTheTrashOnlyWhenConfirmed)
{
    writePreset (folder.getChildFile ("Keep.syx"), "Keep");
    writePreset (folder.getChildFile ("Gone.syx"), "Gone");
    table().loadData (folder);

    // The refusal comes first, since the file must survive it for the second pass to delete.
    // Either answer clears the selection, so each pass selects the row again.
    for (auto confirm : { false, true })
    {
        alerts.answer = confirm;
        table().presetTable.selectRow (rowNamed ("Gone"));
        table().deleteKeyPressed (0);
        pump (50);
        EXPECT_EQ (table().presetTable.getNumSelectedRows(), 0);
        EXPECT_EQ (folder.getChildFile ("Gone.syx").exists(), ! confirm);
    }
    EXPECT_EQ (presetNameIn (trash().getChildFile ("Gone.syx")), "Gone");
    EXPECT_EQ (rows(), juce::StringArray { "Keep" });
    EXPECT_EQ (alerts.getAlerts()[0].message, "The selected preset/s will be deleted.\n\nAre you sure ?");
}

TEST_F (PresetLibraryTable, DroppedSlotsBecomePresetFilesNamedAfterTheirPresets)
{
    auto& bank = *page->hardwareBank;
    const auto bankFolder = processor.getFolders().hardwareBankFolder;
    for (auto [slot, name] : { std::pair { 0, "Bass: One" }, { 1, "" }, { 2, "Bass: One" } })
    {
        bank.slotFiles.add (writePreset (bankFolder.getChildFile (juce::String (slot).paddedLeft ('0', 3) + ".syx"), name));
        bank.slotPresets.add (new SysexReader (bank.slotFiles.getLast()));
    }
    folder.createDirectory();
    table().loadData (folder);
    table().searchText = "nothing";

    // Each slot named in the text makes one file, in order: slot 0 gives "Bass One.syx", slot 1
    // "Untitled.syx", slot 2 "Bass One copy 1.syx", and the repeated slot 1 "Untitled copy 1.syx".
    // Slot 999 does not exist and is passed over.
    table().itemDropped (dragOf ("HardwareBank0 HardwareBank1 HardwareBank2 HardwareBank1 HardwareBank999", &bank), -1);
    EXPECT_EQ (namesIn (folder), (juce::StringArray { "Bass One copy 1.syx", "Bass One.syx", "Untitled copy 1.syx", "Untitled.syx" }));
    // The drop clears the search; with "nothing" still in force the new presets would have no
    // rows.
    EXPECT_EQ (table().searchText, "");
    EXPECT_EQ (table().getNumRows(), 4);

    // Rows of this very table dropped on it change nothing.
    const auto text = table().getDragSourceDescription (rowSet ({ 0, 2 }));
    table().itemDropped (dragOf (text.toString(), &table()), 0);
    EXPECT_EQ (namesIn (folder).size(), 4);
}

TEST_F (PresetLibraryTable, DesktopFilesOfAnyTypeAreCopiedInAndOnlyPresetFilesShow)
{
    const auto desktop = data.home().getChildFile ("Desktop");
    const auto good = writePreset (desktop.getChildFile ("Good.syx"), "Good");
    // These 700 bytes are copied like the other files but get no row, while Foreign.syx, whose
    // header is wrong, does get one: the list does not judge a preset by its header.
    writeBytes (desktop.getChildFile ("Short.syx"), juce::MemoryBlock (700, true));
    DamagedPresetFiles::write (desktop.getChildFile ("Foreign.syx"), DamagedPresetFiles::Damage::foreignHeader);
    desktop.getChildFile ("notes.txt").replaceWithText ("hello");
    desktop.getChildFile ("Sounds").createDirectory();
    const auto inside = writePreset (folder.getChildFile ("Good.syx"), "Already here");
    table().loadData (folder);

    // The file inside already lies in the target folder, so dropping it makes no copy. The single
    // "Good copy 1.syx" comes from the desktop's Good.syx, which must not replace the one already
    // there.
    table().filesDropped ({ good.getFullPathName(), desktop.getChildFile ("Short.syx").getFullPathName(),
                            desktop.getChildFile ("notes.txt").getFullPathName(), inside.getFullPathName(),
                            desktop.getChildFile ("Foreign.syx").getFullPathName(),
                            desktop.getChildFile ("Sounds").getFullPathName() }, 0, 0);

    EXPECT_EQ (namesIn (folder), (juce::StringArray { "Foreign.syx", "Good copy 1.syx", "Good.syx", "notes.txt", "Short.syx" }));
    EXPECT_EQ (presetNameIn (inside), "Already here");
    EXPECT_EQ (folder.getChildFile ("notes.txt").loadFileAsString(), "hello");
    EXPECT_TRUE (good.existsAsFile());

    juce::StringArray listed;
    for (auto& f : table().presetFiles)
        listed.add (f.getFileName());
    EXPECT_EQ (listed, (juce::StringArray { "Foreign.syx", "Good copy 1.syx", "Good.syx" })) << "the preset files, whole or not";

    // A folder is no file to copy: the user is told so.
    EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: Some files were not copied into the library:\n\n"
                                                        "\"Sounds\" is a folder: only files are copied into the library." });
}

TEST_F (PresetLibraryTable, LoadingADamagedPresetFileNamesItAndLoadsNothing)
{
    instrument.setDevices ({}, { SimulatedInstrument::defaultPortName });
    processor.rescanMidiPorts();
    ASSERT_TRUE (processor.openMidiOut (SimulatedInstrument::defaultPortName, false));
    const auto good = writePreset (folder.getChildFile ("Good.syx"), "Good");
    for (auto damage : DamagedPresetFiles::both)
    {
        SCOPED_TRACE (DamagedPresetFiles::nameOf (damage));
        // The file is whole when the table lists it and is damaged afterwards, so the load has to
        // look at the file again and cannot rely on what the listing read.
        const auto broken = writePreset (folder.getChildFile ("Broken.syx"), "Broken");
        table().loadData (folder);
        table().returnKeyPressed (rowNamed ("Good"));
        ASSERT_EQ (page->loadedFile, good);
        ASSERT_FALSE (instrument.sentMessages().empty()) << "a loaded preset goes to the instrument";

        // The file breaks on disk after it was listed.
        DamagedPresetFiles::damage (broken, damage);
        // Loading Good.syx has just sent messages; without them, any message found below must come
        // from the damaged file.
        instrument.clearSentMessages();
        alerts.clear();
        table().returnKeyPressed (rowNamed ("Broken"));

        EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: \"Broken.syx\" is not a valid Kolt 9 preset file: "
                                                            "it is damaged, or it holds no Kolt 9 sound.\n\nNothing was loaded." });
        EXPECT_EQ (processor.getCurrentPresetCopy().getPresetName(), "Good");
        EXPECT_EQ (page->loadedFile, good);
        EXPECT_TRUE (instrument.sentMessages().empty()) << "nothing goes to the instrument";
        broken.deleteFile();
    }
}

TEST_F (PresetLibraryTable, TheDragTextNamesEverySelectedPresetFile)
{
    writePreset (folder.getChildFile ("With \"quotes\" and blanks.syx"), "Q");
    writePreset (folder.getChildFile ("Plain.syx"), "P");
    table().loadData (folder);

    // The text has to survive a round trip: presetFilesOf must give back the same files in row
    // order, although one name holds blanks and the same quote character that opens the text
    // itself.
    const auto text = table().getDragSourceDescription (rowSet ({ 0, 1 })).toString();
    EXPECT_TRUE (text.startsWith ("\"PresetsDisplay:" + folder.getFullPathName()));
    EXPECT_EQ (LibraryDragText::presetFilesOf (text),
               (juce::Array<juce::File> { table().presetFiles[fileIndexOfRow (0)], table().presetFiles[fileIndexOfRow (1)] }));
}

TEST_F (PresetLibraryTable, EveryRowShowsItsCategoryAndNameReadably)
{
    writePreset (folder.getChildFile ("a.syx"), "Choir Pad", 17);
    writePreset (folder.getChildFile ("b.syx"), "", 14);
    writePreset (folder.getChildFile ("c.syx"), "Padded Brass", 40);
    // Cell components exist only for rows that are on screen, so the table needs a size before its
    // cells are asked for.
    table().setSize (561, 602);
    table().loadData (folder);
    page->loadedFile = folder.getChildFile ("b.syx");
    // The loaded file is set after the load, so the cells are refreshed once more to pick up its
    // colour.
    table().presetTable.updateContent();

    struct Case { juce::String category, name; juce::Colour nameColour; };
    // Rows are sorted by name, so the unnamed b.syx comes first. Its cell reads "(no name)", where
    // the row data says "(empty)". Category 40 lies above 21 and is shown as MISC.
    const Case cases[] = {
        { "PADS", "(no name)", juce::Colour (175, 128, 9) },   // the loaded file, in amber
        { "VOX", "Choir Pad", juce::Colour (140, 140, 140) },
        { "MISC", "Padded Brass", juce::Colour (140, 140, 140) },
    };
    for (int row = 0; row < 3; ++row)
    {
        auto* category = dynamic_cast<PresetsDisplay::CategoryColumnCustomComponent*> (table().presetTable.getCellComponent (1, row));
        auto* name = dynamic_cast<PresetsDisplay::ValueCustomComponent*> (table().presetTable.getCellComponent (2, row));
        ASSERT_TRUE (category != nullptr && name != nullptr) << row;
        EXPECT_EQ (category->comboBox.getText(), cases[row].category) << row;
        // A box placed before its font was sized drew its text at height 0.
        auto* text = dynamic_cast<juce::Label*> (category->comboBox.getChildComponent (0));
        ASSERT_NE (text, nullptr);
        EXPECT_FLOAT_EQ (text->getFont().getHeight(), 16.0f) << row;
        EXPECT_EQ (name->nameLabel.getText(), cases[row].name) << row;
        EXPECT_EQ (name->nameLabel.findColour (juce::Label::textColourId), cases[row].nameColour) << row;
        EXPECT_FLOAT_EQ (name->nameLabel.getFont().getHeight(), 14.0f) << row;
    }
}
