/*
 * Feeds awkward names through the librarian's ways of making files and folders: new folder,
 * rename, slot drag, paste, drop, move, save dialogs and share copies. The shared lists pair an
 * input name with the name it must get, where an empty legal name means that it is refused or
 * replaced by "Untitled". The fixture records the paths outside the library before a test and
 * compares them afterwards, so a stray file fails a test whose own checks passed. Tests of one
 * name after another clean the target in between, because a leftover would lead to a copy number.
 */
#include "LibraryPageFixture.h"
#include "AlertTexts.h"
#include "BankFolder.h"
#include "Editor/EditorDialogs.h"
#include "Editor/PresetFileNames.h"
#include "Librarian/LibraryDragText.h"
#include "Librarian/LibraryFileActions.h"
#include "Librarian/ShareCopies.h"
#include "JucePrinters.h"
#include "NamesFromDisk.h"
#include "NamesThatAimOutside.h"
#include "ScratchMounts.h"

// Every place of the librarian that turns a typed name, a preset's name or a file's name into a
// file or folder makes it inside the folder it was meant for, or refuses it with the page's
// message. The framework would read "~", "~nobody" or "~x" as a home folder or a path from the
// working folder: each test works from a working folder of its own and checks that nothing
// appeared there, nor at the places those names point at, nor in the home outside the library.

namespace
{
    /** The names that can be a file's own name on disk (with ".syx" after them). */
    std::vector<NameThatAimsOutside> namesOfFiles()
    {
        // A slash cannot be part of a file's name, and the four bytes of ".syx" have to fit within
        // 255. The limit counts bytes in UTF-8 and not characters, so a name with accents reaches
        // it sooner.
        std::vector<NameThatAimsOutside> names;
        for (auto& n : namesThatAimOutside())
            if (! n.name.containsChar ('/') && n.name.getNumBytesAsUTF8() + 4 <= 255)
                names.push_back (n);
        return names;
    }

    /** The folder's path and the name joined as they are, as a file on disk is named. */
    juce::File rawChild (const juce::File& folder, const juce::String& name)
    {
        // getChildFile would read a name that begins with "~" as a path of its own and resolve
        // dots. In the joined text the path comes first, so such a name stays what it is: a name
        // inside the folder.
        return juce::File (folder.getFullPathName() + "/" + name);
    }
}

// Gives each test an empty folder "Target" in the library and checks the surroundings when the
// test ends. A test that prepares files outside the library itself has to take outsideBefore
// again, or TearDown reports its preparation.
class NamesStayInTheirFolder : public LibraryPageTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        outsideBefore = pathsOutsideTheLibrary();
    }

    void TearDown() override
    {
        EXPECT_EQ (outside.changes(), juce::StringArray()) << "the working folder or a home folder changed";
        EXPECT_EQ (pathsOutsideTheLibrary(), outsideBefore) << "the home changed outside the library";
    }

    /** Preset files named after the names of files, in another folder of the library. */
    juce::StringArray presetFilesOutside()
    {
        const auto incoming = library().getChildFile ("Incoming");
        juce::StringArray paths;
        for (auto& n : namesOfFiles())
            paths.add (writePreset (rawChild (incoming, n.name + ".syx"), "From File").getFullPathName());
        return paths;
    }

    /** Each file arrived in the folder under its own name, and no other file. */
    void expectEachFileArrivedUnderItsOwnName (const juce::String& what)
    {
        // Works out the expected list from the same names that presetFilesOutside() writes.
        // Comparing whole lists finds a missing file, an extra one and a copy number alike.
        juce::StringArray expected;
        for (auto& n : namesOfFiles())
            expected.add (n.name + ".syx");
        expected.sort (true);
        EXPECT_EQ (namesIn (folder), expected) << what;
        EXPECT_EQ (alertTexts (alerts), juce::StringArray()) << what;
    }

    // As a member it is created before SetUp and lives until after TearDown, so its record covers
    // the whole test.
    const OutsideTheDataFolder outside;
    juce::File folder = library().getChildFile ("Target");
    juce::StringArray outsideBefore;
};

// A name that aims outside is either changed to its legal form or refused. After a refusal the
// folder list must be as before; after a rename the contents must have moved along.
TEST_F (NamesStayInTheirFolder, NewFolderAndRenameFolderMakeTheFolderInsideOrRefuseTheName)
{
    const auto refusal = juce::StringArray { "Error: This name cannot be given to a folder.\nPlease choose a different name." };
    for (auto& n : namesThatAimOutside())
    {
        SCOPED_TRACE (n.name);
        // With an empty legal name this is not a folder of its own, so it is used, and above all
        // deleted, just in the branches where the name is legal.
        const auto made = library().getChildFile (n.legal);

        alerts.clear();
        browser().setSelectedFile (library());
        const auto before = namesIn (library());
        // The same answer serves both dialogs, the one for the new folder and the one for the
        // rename further down.
        dialogs.answerText = n.name;
        page->buttonClicked (page->newFolder_k.get());
        if (n.legal.isEmpty())
        {
            EXPECT_EQ (alertTexts (alerts), refusal);
            EXPECT_EQ (namesIn (library()), before);
        }
        else
        {
            EXPECT_EQ (alertTexts (alerts), juce::StringArray());
            EXPECT_TRUE (made.isDirectory());
            // The rename below aims for the same name, so the new folder has to be gone or the two
            // would clash.
            made.deleteRecursively();
        }

        alerts.clear();
        const auto start = library().getChildFile ("Start");
        // Creating the file creates "Start" with it. The file also tells a real rename from an
        // empty folder made under the new name.
        ASSERT_TRUE (start.getChildFile ("Inside.syx").create().wasOk());
        browser().performFolderMenuItem (Presetsbrowser::renameItem, start);
        if (n.legal.isEmpty())
        {
            EXPECT_EQ (alertTexts (alerts), refusal);
            EXPECT_TRUE (start.getChildFile ("Inside.syx").existsAsFile());
        }
        else
        {
            EXPECT_EQ (alertTexts (alerts), juce::StringArray());
            EXPECT_TRUE (made.getChildFile ("Inside.syx").existsAsFile());
            made.deleteRecursively();
        }
        // After a successful rename "Start" no longer exists and this does nothing; after a
        // refusal it clears the way for the next name.
        start.deleteRecursively();
    }
}

// The table's rename changes two things: the file's name, and the preset name stored inside, which
// is cut to 24 characters. One file left in the folder shows that the old one was replaced rather
// than copied.
TEST_F (NamesStayInTheirFolder, TheTablesRenameWritesThePresetInItsOwnFolder)
{
    for (auto& n : namesThatAimOutside())
    {
        SCOPED_TRACE (n.name);
        // Begins each name with a single "Start.syx", so a result of an earlier name cannot clash
        // with this one.
        folder.deleteRecursively();
        writePreset (folder.getChildFile ("Start.syx"), "Start");
        table().loadData (folder);

        table().setPresetName (fileIndexOfRow (rowNamed ("Start")), n.name);
        const auto names = namesIn (folder);
        ASSERT_EQ (names.size(), 1);
        EXPECT_NE (names[0], "Start.syx");
        EXPECT_EQ (presetNameIn (folder.getChildFile (names[0])), LibraryFiles::presetNameFromTyped (n.name).substring (0, 24));
    }
    // The folder still holds the result of the last name in the list, so this line depends on the
    // order of namesThatAimOutside().
    EXPECT_EQ (namesIn (folder), juce::StringArray { "CtlName.syx" });

    folder.deleteRecursively();
    writePreset (folder.getChildFile ("Start.syx"), "Start");
    table().loadData (folder);
    // A leading tilde becomes "#" and the rest of the name is kept, so the file name can no longer
    // be read as a home folder.
    table().setPresetName (fileIndexOfRow (rowNamed ("Start")), "~Tilde Pad");
    EXPECT_EQ (namesIn (folder), juce::StringArray { "#Tilde Pad.syx" });
}

// Here the awkward names come from the presets stored in the bank, not from files. A slot has to
// become a file, so a name with nothing legal in it cannot be refused and gets a substitute.
TEST_F (NamesStayInTheirFolder, SlotsDraggedIntoAFolderLandInItUnderTheirPresetsNames)
{
    const auto bankFolder = processor.getFolders().hardwareBankFolder;
    BankFolder::write (bankFolder, 0, 12);
    // The bank files just written are preparation, so the record is taken again after them;
    // TearDown would otherwise count them as changes.
    outsideBefore = pathsOutsideTheLibrary();
    juce::String dragged;
    const auto& names = namesThatAimOutside();
    for (int slot = 0; slot < (int) names.size(); ++slot)
    {
        writePreset (BankFolder::slotFile (bankFolder, slot), names[(size_t) slot].name);
        // Builds the drag text, one entry per slot with a space between them, as in "HardwareBank0
        // HardwareBank1". The last space is trimmed before the drop.
        dragged << "HardwareBank" << slot << " ";
    }
    auto& bank = *page->hardwareBank;
    // The slot files were written directly to disk, so the bank has to read them again before it
    // is used as the source of the drag.
    bank.reloadFolder();
    table().loadData (folder);

    table().itemDropped (dragOf (dragged.trim(), &bank), -1);

    // A preset name is at most 24 characters; one with nothing legal in it lands as "Untitled";
    // two that give one name ("~x", "./x") are both kept.
    juce::StringArray expected;
    // Repeats the naming rule: cut to 24 characters, then add " copy 1" if that name is already
    // taken. "~x" and "./x" give one base, so the first to come gets the plain name and the second
    // the copy number.
    for (auto& n : names)
    {
        const auto base = n.legal.isEmpty() ? juce::String ("Untitled") : n.legal.substring (0, 24);
        expected.add (base + (expected.contains (base + ".syx") ? " copy 1.syx" : ".syx"));
    }
    expected.sort (true);
    EXPECT_EQ (namesIn (folder), expected);
    EXPECT_TRUE (folder.getChildFile ("#Tilde Pad.syx").existsAsFile());
    EXPECT_EQ (alertTexts (alerts), juce::StringArray());
}

// Both ways must keep the file names as they are, even those that begin with a tilde, because on
// disk they are plain names already.
TEST_F (NamesStayInTheirFolder, PastedAndDroppedFilesLandInTheFolderUnderTheirOwnNames)
{
    const auto files = presetFilesOutside();
    table().loadData (folder);

    table().copiedFiles = files;
    table().pastePresets();
    expectEachFileArrivedUnderItsOwnName ("paste");

    // The drop brings the same files as the paste. Without an empty folder they would arrive as
    // copies and the exact list would not match.
    folder.deleteRecursively();
    folder.createDirectory();
    alerts.clear();
    table().filesDropped (files, 10, 10);
    expectEachFileArrivedUnderItsOwnName ("drop");
}

TEST_F (NamesStayInTheirFolder, PresetsMovedBetweenFoldersKeepToTheFolderTheyWereDroppedOn)
{
    juce::Array<juce::File> files;
    for (auto& path : presetFilesOutside())
        files.add (juce::File (path));

    LibraryReport report;
    LibraryFileActions::movePresetsInto (folder, files, false, report);
    // A report with entries ends up among the alerts, so the check for no alerts that follows also
    // proves that no file failed to move.
    report.showIfAny ("Some presets could not be moved:");
    expectEachFileArrivedUnderItsOwnName ("move");
}

// Brings each name twice through five entry points, first with a preset called "First" and then
// with "Second". The contents show which arrival is in which file, so an overwritten original
// would be found even if the file names were right.
TEST_F (NamesStayInTheirFolder, FilesFromDiskKeepTheirNamesAtEveryEntryPointWithACopyNumberOnAClash)
{
    const auto incoming = library().getChildFile ("Incoming");
    // Writes the sources anew before each arrival, since the entry points that move files take
    // them away.
    const auto writeSources = [&] (const juce::String& presetName)
    {
        juce::StringArray paths;
        for (auto& n : namesFromDisk())
            paths.add (writePreset (rawChild (incoming, n.name), presetName).getFullPathName());
        return paths;
    };
    const auto dragOfFiles = [] (const juce::StringArray& paths)
    {
        juce::Array<juce::File> files;
        for (auto& path : paths)
            files.add (juce::File (path));
        return LibraryDragText::ofPresetFiles (files);
    };

    struct EntryPoint { const char* what; std::function<void (const juce::StringArray&)> bring; };
    const EntryPoint entryPoints[] = {
        { "paste", [&] (auto& paths) { table().loadData (folder); table().copiedFiles = paths; table().pastePresets(); } },
        { "drop on the table", [&] (auto& paths) { table().loadData (folder); table().filesDropped (paths, 10, 10); } },
        { "drop on a folder", [&] (auto& paths) { dropFilesOnTree (paths, folder); } },
        { "move onto a folder", [&] (auto& paths) { dropOnTree (dragOfFiles (paths), folder); } },
        { "copy onto a folder", [&] (auto& paths)
            {
                // Holding Alt turns the move into a copy. The modifier state is global, so it is
                // cleared straight after the drop and cannot reach a later one.
                juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);
                dropOnTree (dragOfFiles (paths), folder);
                juce::ModifierKeys::currentModifiers = {};
            } },
    };

    juce::StringArray expected;
    for (auto& n : namesFromDisk())
        expected.addArray ({ n.name, n.copy });
    expected.sort (true);

    for (auto& entry : entryPoints)
    {
        SCOPED_TRACE (entry.what);
        // Empties the folder but keeps the folder itself, because the tree needs its row as a
        // target for the drops.
        for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            f.deleteRecursively();
        alerts.clear();

        // The second arrival of each name finds the first in its place.
        for (auto* presetName : { "First", "Second" })
        {
            const auto sources = writeSources (presetName);
            // The tree has to show the target folder before something can be dropped on it, and it
            // fills in its rows with a delay.
            browser().refresh();
            ASSERT_TRUE (waitForTree()) << "the tree shows the folders before the " << presetName << " drop";
            ASSERT_GE (treeRowOf (folder), 0);
            entry.bring (sources);
        }

        EXPECT_EQ (namesIn (folder), expected);
        for (auto& n : namesFromDisk())
        {
            EXPECT_EQ (presetNameIn (rawChild (folder, n.name)), "First") << n.name << " was replaced";
            EXPECT_EQ (presetNameIn (rawChild (folder, n.copy)), "Second") << n.copy;
        }
        EXPECT_EQ (alertTexts (alerts), juce::StringArray());
    }
}

// A paste or move that cannot write must leave three things behind: the target as it was, the
// sources in their old place, and a message that names each file. The sources are written once for
// all four cases, so they have to survive every failed attempt.
TEST_F (NamesStayInTheirFolder, FilesFromDiskThatAFolderCannotTakeAreNamedAndLeaveNothingBehind)
{
    const auto incoming = library().getChildFile ("Incoming");
    juce::Array<juce::File> sources;
    for (auto& n : namesFromDisk())
        sources.add (writePreset (rawChild (incoming, n.name), "From Disk"));

    struct Case { const char* what; ScratchMounts::UnwritableFolder::Kind kind; bool move; };
    const Case cases[] = {
        { "paste, read-only folder", ScratchMounts::UnwritableFolder::Kind::readOnly, false },
        { "paste, full disk", ScratchMounts::UnwritableFolder::Kind::fullDisk, false },
        { "move, read-only folder", ScratchMounts::UnwritableFolder::Kind::readOnly, true },
        { "move, full disk", ScratchMounts::UnwritableFolder::Kind::fullDisk, true },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        alerts.clear();
        // Each case gets a target of its own, named after its description: "paste, full disk"
        // becomes "paste-full-disk".
        const auto target = folder.getChildFile (juce::String (c.what).removeCharacters (",").replaceCharacter (' ', '-'));
        // The callback puts a preset into the target under the name of the first source. That
        // source meets a clash as well as a folder that takes no files, and the older preset must
        // keep its contents.
        ScratchMounts::UnwritableFolder unwritable (target, c.kind, [&] { writePreset (rawChild (target, sources[0].getFileName()), "Already There"); });
        // Not every machine can provide such a folder. The skip leaves the whole test, so the
        // cases after this one do not run either.
        if (unwritable.whyNot().isNotEmpty())
            GTEST_SKIP() << unwritable.whyNot();
        const auto before = namesIn (target);

        if (c.move)
        {
            LibraryReport report;
            LibraryFileActions::movePresetsInto (target, sources, false, report);
            report.showIfAny ("Some presets could not be moved:");
        }
        else
        {
            table().loadData (target);
            for (auto& source : sources)
                table().copiedFiles.add (source.getFullPathName());
            table().pastePresets();
        }

        EXPECT_EQ (namesIn (target), before) << "no file and no temporary file is left";
        EXPECT_EQ (presetNameIn (rawChild (target, sources[0].getFileName())), "Already There");
        const auto told = alertTexts (alerts).joinIntoString ("\n");
        for (auto& source : sources)
        {
            // Matters most for the moves: a source removed before its copy is complete would lose
            // the preset.
            EXPECT_TRUE (source.existsAsFile()) << source.getFileName();
            EXPECT_TRUE (told.contains ("\"" + source.getFileName() + "\"")) << source.getFileName() << " is not named in: " << told;
        }
    }
}

// The two helpers treat a name with nothing legal in it differently: withExtension returns an
// empty file, which means refusal, while fileForChosenFile falls back to "Untitled".
TEST_F (NamesStayInTheirFolder, SaveDialogsWriteTheNameTypedInTheFolderShown)
{
    // What the framework's dialog hands over for a plain name typed there: the name in its folder
    // (the dialog itself takes no "." or "..", which name folders; "..." is a file's name).
    for (auto n : namesOfFiles())
    {
        SCOPED_TRACE (n.name);
        if (n.name == "..")
            n.name = "...";
        const auto chosen = rawChild (folder, n.name);
        for (auto* extension : { ".syx", ".seq" })
        {
            const auto target = EditorDialogs::withExtension (chosen, extension);
            EXPECT_EQ (target.getFullPathName(), n.legal.isEmpty() ? juce::String() : folder.getChildFile (n.legal + extension).getFullPathName());
        }
        EXPECT_EQ (PresetFileNames::fileForChosenFile (chosen).getFullPathName(),
                   folder.getChildFile ((n.legal.isEmpty() ? juce::String ("Untitled") : n.legal) + ".syx").getFullPathName());
    }

    // A refused name is said so, and nothing is written.
    struct AnsweringWith : public TextAnsweringDialogs
    {
        // Answers at once instead of showing a dialog, so the callback has run by the time
        // chooseFileToWrite returns and the flags can be checked directly.
        void chooseFileToSave (juce::Component&, const juce::String&, const juce::File&, const juce::String&, std::function<void (juce::File)> onChosen) override
        {
            onChosen (chosen);
        }
        juce::File chosen;
    } answering;
    // A name of dots alone has no legal form, so withExtension gives an empty file for it and the
    // refusal is put to the test.
    answering.chosen = rawChild (folder, "...");
    EditorDialogs::ScopedOverride scoped { answering };
    bool told = false, written = false;
    juce::Component opener;
    // The first function turns the chosen file into the target, the second receives the result. On
    // a refusal the second is still called, with an empty file, so the caller learns that the
    // dialog is over and must not write.
    EditorDialogs::get().chooseFileToWrite (opener, "Save Bank as ", folder.getChildFile ("Kolt 9 Bank.syx"), "*.syx",
                                            [] (const juce::File& f) { return EditorDialogs::withExtension (f, ".syx"); },
                                            [&] (juce::File file) { told = true; written = file != juce::File(); });
    EXPECT_TRUE (told);
    EXPECT_FALSE (written);
    EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: This name cannot be given to a file.\nPlease choose a different name." });
    EXPECT_EQ (namesIn (folder), juce::StringArray());
}

// The copies are made in a folder that belongs to ShareCopies. Comparing the direct parent, not
// just some folder above, also rules out a name that would open a subfolder.
TEST_F (NamesStayInTheirFolder, ShareCopiesStayInTheirOwnFolder)
{
    juce::Array<juce::File> files;
    for (auto& path : presetFilesOutside())
        files.add (juce::File (path));

    ShareCopies copies;
    juce::String failed;
    ASSERT_TRUE (copies.copy (files, failed)) << failed;
    // The count comes first because the loop below would pass without a single check if no copy
    // had been made.
    ASSERT_EQ (copies.paths().size(), files.size());
    for (auto& path : copies.paths())
        EXPECT_EQ (juce::File (path).getParentDirectory(), copies.getFolder()) << path;
}
