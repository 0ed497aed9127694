/*
 * Drives the folder tree of the preset library and checks that the tree, the preset table, the
 * remembered folder and the files on disk agree afterwards. A test sets the answers to prompts and
 * confirmations beforehand, then selects, uses a menu item, presses a button or drops something.
 * Loading the tree and following a selection can finish later, so such checks wait on a condition.
 * The selected folder is the one the table shows and is stored under LibrarianBrowserFolder; with
 * no selection the table shows the whole library and the stored value is empty.
 */
#include "LibraryPageFixture.h"
#include "AlertTexts.h"
#include "ScratchMounts.h"
#include "Librarian/LibraryDragText.h"
#include "Librarian/PresetsDisplay.h"
#include "Librarian/Presetsbrowser.h"
#include "Storage/LibraryFiles.h"

namespace
{
    // Holds the parts of a menu item the tests care about, in a form that can be compared with a
    // written-out list.
    struct MenuEntry
    {
        int id;
        juce::String text;
        bool enabled;
        bool operator== (const MenuEntry& other) const { return id == other.id && text == other.text && enabled == other.enabled; }
    };

    // Keeps the menu's order, so comparing two lists also checks the order of the items.
    std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> entries;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            entries.push_back ({ it.getItem().itemID, it.getItem().text, it.getItem().isEnabled });
        return entries;
    }
}

class PresetLibraryBrowser : public LibraryPageTest
{
protected:
    void SetUp() override
    {
        // The lower-case "user" differs only in case from the protected "User" and serves to show
        // that protection does not extend to it.
        for (auto* path : { "Mine", "Mine/Deep", "user", "Other" })
            library().getChildFile (path).createDirectory();
        writePreset (library().getChildFile ("Mine/Lead.syx"), "Lead");
        writePreset (library().getChildFile ("Mine/Bass.syx"), "Bass");
        // Shares its file name with the preset in "Mine" but holds another sound, so a test can
        // tell whether one has replaced the other.
        writePreset (library().getChildFile ("Other/Bass.syx"), "Other Bass");
        browser().refresh();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-loaded tree.
        ASSERT_TRUE (waitForTree());
    }

    // Initialised when the fixture is constructed, before SetUp creates the folders, so these are
    // only paths at first.
    juce::File mine = library().getChildFile ("Mine"), other = library().getChildFile ("Other");
};

TEST_F (PresetLibraryBrowser, ShowsTheFoldersOpenAndNeverTheFiles)
{
    juce::StringArray shown;
    // Only items whose parents are open have a row, so finding "Mine/Deep" also proves that "Mine"
    // is open. An item's unique name is its full path, made relative here for comparison.
    for (int row = 0; row < browser().tree->getNumRowsInTree(); ++row)
        shown.add (juce::File (browser().tree->getItemOnRow (row)->getUniqueName()).getRelativePathFrom (library()));
    EXPECT_TRUE (shown.contains ("Mine/Deep"));
    EXPECT_TRUE (shown.contains ("Zorv Music/Factory Presets/Pads"));
    for (auto& path : shown)
        EXPECT_TRUE (library().getChildFile (path).isDirectory()) << path;
}

TEST_F (PresetLibraryBrowser, ProtectedFoldersCanBeNeitherDeletedNorRenamed)
{
    const auto factory = library().getChildFile ("Zorv Music/Factory Presets");
    struct Case { juce::File folder; bool isProtected; };
    // Protection belongs to the exact folder: "Zorv Music" can be renamed although the protected
    // factory folder lies inside it. The library itself and a folder outside it count as protected
    // too.
    const Case cases[] = {
        { factory, true },
        { library().getChildFile ("User"), true },
        { library(), true },
        { library().getChildFile ("user"), false },
        { library().getChildFile ("Zorv Music"), false },
        { mine, false },
        { data.home(), true },
    };

    for (auto& c : cases)
    {
        const auto name = c.folder.getFileName();
        // For a protected folder "Rename" is present but disabled, while "Delete" is absent
        // altogether.
        const std::vector<MenuEntry> expected = c.isProtected
            ? std::vector<MenuEntry> { { 1, "New Folder", true }, { 2, "Rename", false }, { 3, "Open Folder Location", true } }
            : std::vector<MenuEntry> { { 1, "New Folder", true }, { 2, "Rename", true }, { 3, "Open Folder Location", true }, { 4, "Delete", true } };
        // Compared separately because a failure here prints both counts, whereas the comparison of
        // whole lists prints only true or false.
        EXPECT_EQ (entriesOf (browser().createFolderMenu (c.folder)).size(), expected.size()) << name;
        EXPECT_TRUE (entriesOf (browser().createFolderMenu (c.folder)) == expected) << name;

        // Even when asked directly, a protected folder stays where it is.
        if (c.isProtected)
        {
            dialogs.answerText = "Renamed";
            browser().performFolderMenuItem (Presetsbrowser::renameItem, c.folder);
            // Confirms the deletion in advance, so the folder cannot survive merely because the
            // question was declined.
            alerts.answer = true;
            browser().performFolderMenuItem (Presetsbrowser::deleteItem, c.folder);
            // Gives a deletion that happens later the time to show itself before the folder is
            // looked for.
            pump (50);
            EXPECT_TRUE (c.folder.isDirectory()) << name;
            EXPECT_FALSE (c.folder.getSiblingFile ("Renamed").exists()) << name;
        }
    }

    // "Paste" only once presets were copied in the table.
    table().copiedFiles.add (mine.getChildFile ("Lead.syx").getFullPathName());
    // The menu is built anew here, since its items depend on what has been copied at that moment.
    const auto entries = entriesOf (browser().createFolderMenu (mine));
    EXPECT_TRUE (std::find (entries.begin(), entries.end(), MenuEntry { 5, "Paste", true }) != entries.end());
}

TEST_F (PresetLibraryBrowser, RenamedFoldersGetALegalUnusedName)
{
    // A slash becomes "#", while the accented letter and the colon are dropped: "C:x" gives "Cx".
    // A name that is too long is cut to maxNameLength. Where the rename is refused, expectedName
    // stays empty and is not used.
    struct Case { juce::String typed; juce::String expectedName; bool refused; };
    const Case cases[] = {
        { "Pads/Keys", "Pads#Keys", false },
        { juce::String::fromUTF8 ("Caf\xc3\xa9s"), "Cafs", false },
        { "..", {}, true },
        { "", {}, true },
        { "Other", {}, true },                 // taken: refused, the other folder untouched
        { "a/b", "a#b", false },
        { "C:x", "Cx", false },
        { juce::String::repeatedString ("f", 300), juce::String::repeatedString ("f", LibraryFiles::maxNameLength), false },
    };

    // Taken before the renames and compared afterwards, so a typed name that led out of the
    // library would be noticed.
    const auto outsideBefore = pathsOutsideTheLibrary();
    for (auto& c : cases)
    {
        alerts.clear();
        const auto folder = library().getChildFile ("Start");
        // Creates the missing "Start" folder along with the file. The file marks the folder, so
        // finding it under a name proves that the folder was moved there and not just created.
        folder.getChildFile ("Inside.syx").create();
        dialogs.answerText = c.typed;
        browser().performFolderMenuItem (Presetsbrowser::renameItem, folder);

        if (c.refused)
        {
            EXPECT_TRUE (folder.getChildFile ("Inside.syx").existsAsFile()) << c.typed;
            EXPECT_EQ (alertTitles(), std::vector<juce::String> { "Error" }) << c.typed;
        }
        else
        {
            EXPECT_TRUE (library().getChildFile (c.expectedName).getChildFile ("Inside.syx").existsAsFile()) << c.typed;
            library().getChildFile (c.expectedName).deleteRecursively();
        }
        // Clears away the folder a refused rename left behind; after a successful one there is
        // nothing here to delete.
        folder.deleteRecursively();
    }
    EXPECT_TRUE (other.getChildFile ("Bass.syx").existsAsFile());
    EXPECT_EQ (pathsOutsideTheLibrary(), outsideBefore);
    // The prompt is recorded as title, text and suggested name, which is the folder's present one.
    EXPECT_TRUE (dialogs.prompts[0].startsWith ("Rename Folder / Please enter a new name : / Start"));
}

TEST_F (PresetLibraryBrowser, NewFolderNamesBecomeFoldersTheTreeShowsOrAreRefusedWithAMessage)
{
    // Slashes are replaced and leading dots removed: "../Escape" becomes "..#Escape" and then
    // "#Escape". Nothing is left of "..." or of blanks alone, so those are refused.
    struct Case { juce::String typed; juce::String made; };   // nothing made: refused
    const Case cases[] = {
        { "../Escape", "#Escape" },
        { "   ", {} },
        { "...", {} },
        { juce::String::repeatedString ("n", 300), juce::String::repeatedString ("n", LibraryFiles::maxNameLength) },
        { "a/b", "a#b" },
        { "Plain", "Plain" },
    };

    const auto outsideBefore = pathsOutsideTheLibrary();
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        alerts.clear();
        // With nothing selected the new folder goes into the library itself. A selection left over
        // from the round before would put it inside that folder.
        browser().deselectAllFiles();
        const auto before = namesIn (library());
        dialogs.answerText = c.typed;
        page->buttonClicked (page->newFolder_k.get());

        if (c.made.isEmpty())
        {
            EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: This name cannot be given to a folder.\nPlease choose a different name." });
            // A refusal must not leave a folder behind under some other name.
            EXPECT_EQ (namesIn (library()), before);
            continue;
        }
        EXPECT_TRUE (alerts.getAlerts().empty());
        const auto made = library().getChildFile (c.made);
        EXPECT_TRUE (made.isDirectory());
        // The tree picks up the new folder in its own time, so both the end of loading and the
        // folder's row are awaited.
        EXPECT_TRUE (waitFor ([&] { return ! browser().isStillLoading() && treeRowOf (made) >= 0; })) << "the tree shows it";
    }

    // Looks at everything on disk rather than at the expected names, to catch a folder the tree
    // would not show.
    for (auto& name : namesIn (library()))
        EXPECT_FALSE (name.trim().isEmpty() || name.startsWithChar ('.')) << "a hidden or nameless \"" << name << "\"";
    EXPECT_EQ (pathsOutsideTheLibrary(), outsideBefore);

    // A folder that takes no new folder says so.
    ScratchMounts::ReadOnlyFolder readOnly (other);
    // Skipping returns from the test at this point; failures recorded above still count.
    if (! readOnly.isReadOnly())
        GTEST_SKIP() << "no read-only folder to be had: " << readOnly.whyNotReadOnly();
    alerts.clear();
    // Selecting the folder makes it the place where the new one is to be created.
    browser().setSelectedFile (other);
    dialogs.answerText = "Inside";
    page->buttonClicked (page->newFolder_k.get());
    EXPECT_FALSE (other.getChildFile ("Inside").exists());
    EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: The folder \"Inside\" could not be created: the folder \""
                                                        + other.getFullPathName() + "\" is read-only." });
}

TEST_F (PresetLibraryBrowser, ARenamedFolderStaysSelectedAndRemembered)
{
    browser().setSelectedFile (mine);
    ASSERT_TRUE (waitFor ([this] { return browser().getSelectedFile() == mine; }));
    EXPECT_EQ (page->properties->getValue ("LibrarianBrowserFolder"), mine.getFullPathName());

    dialogs.answerText = "Mine Renamed";
    browser().performFolderMenuItem (Presetsbrowser::renameItem, mine);
    const auto renamed = library().getChildFile ("Mine Renamed");
    // The selection has to move to the new path, as the old one no longer exists.
    ASSERT_TRUE (waitFor ([&] { return browser().getSelectedFile() == renamed; }));
    EXPECT_EQ (page->properties->getValue ("LibrarianBrowserFolder"), renamed.getFullPathName());
    EXPECT_EQ (table().currentFolder, renamed);
    // The two presets came along with the folder. The subfolder "Deep" is not counted as a row.
    EXPECT_EQ (table().getNumRows(), 2);
}

TEST_F (PresetLibraryBrowser, DeletingAFolderMovesItToTheTrashWhenConfirmed)
{
    // Selects a folder inside the one to be deleted, so that the deletion takes the table's
    // current folder away with its parent.
    browser().setSelectedFile (mine.getChildFile ("Deep"));
    ASSERT_TRUE (waitFor ([this] { return table().currentFolder == mine.getChildFile ("Deep"); }));
    // Declining comes first because it must leave the folder in place for the confirmed round.
    for (auto confirm : { false, true })
    {
        alerts.answer = confirm;
        browser().performFolderMenuItem (Presetsbrowser::deleteItem, mine);
        pump (50);
        EXPECT_EQ (mine.isDirectory(), ! confirm);
    }
    // The folder arrives in the trash whole, with its presets still inside.
    EXPECT_EQ (presetNameIn (trash().getChildFile ("Mine/Lead.syx")), "Lead");
    // The folder shown is gone, so the table falls back to the whole library and the remembered
    // folder is cleared.
    EXPECT_EQ (table().currentFolder, library());
    EXPECT_EQ (page->properties->getValue ("LibrarianBrowserFolder"), "");
    EXPECT_EQ (alerts.getAlerts()[0].message, "\nThe selected folder will be deleted.\n\nAre you sure  ?");
}

TEST_F (PresetLibraryBrowser, SelectionDrivesTheTableAndIsRemembered)
{
    browser().setSelectedFile (mine);
    ASSERT_TRUE (waitFor ([this] { return table().currentFolder == mine; }));
    EXPECT_EQ (rows(), (juce::StringArray { "Bass", "Lead" }));
    EXPECT_EQ (page->properties->getValue ("LibrarianBrowserFolder"), mine.getFullPathName());

    // A click below the last folder shows the whole library and forgets the folder.
    auto& viewport = *browser().tree->getViewport();
    // Three pixels above the lower edge of the view, where the few folders of this library leave
    // the space empty.
    const auto below = juce::Point<float> (10.0f, (float) viewport.getHeight() - 3.0f);
    // The event is built by hand on the component that holds the scrolled content, since a click
    // outside the rows does not land on the content itself.
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), below,
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  viewport.getViewedComponent()->getParentComponent(), viewport.getViewedComponent()->getParentComponent(),
                                  juce::Time::getCurrentTime(), below, juce::Time::getCurrentTime(), 1, false);
    // Makes sure that the point really misses all rows; on a row the click would select a folder
    // and the checks below would test something else.
    ASSERT_TRUE (browser().tree->getItemAt (browser().tree->getLocalPoint (click.eventComponent, below.toInt()).y) == nullptr);
    browser().mouseDown (click);
    EXPECT_EQ (browser().getSelectedFile(), juce::File());
    EXPECT_EQ (table().currentFolder, library());
    EXPECT_EQ (page->properties->getValue ("LibrarianBrowserFolder"), "");
}

TEST_F (PresetLibraryBrowser, PresetsDroppedOnAFolderMoveThereWithoutReplacingAnything)
{
    table().loadData (mine);
    const auto lead = mine.getChildFile ("Lead.syx"), bass = mine.getChildFile ("Bass.syx");
    // Stands for a preset opened earlier; moving its file has to move this path as well.
    page->loadedFile = lead;

    // Onto another folder: moved, a taken name numbered, the loaded preset followed.
    dropOnTree (LibraryDragText::ofPresetFiles ({ lead, bass }), other);
    // Lead keeps its name. Bass meets a file of the same name and becomes "Bass copy 1", and the
    // check after this one shows that the file already there kept its sound.
    EXPECT_EQ (namesIn (other), (juce::StringArray { "Bass copy 1.syx", "Bass.syx", "Lead.syx" }));
    EXPECT_EQ (presetNameIn (other.getChildFile ("Bass.syx")), "Other Bass");
    EXPECT_TRUE (namesIn (mine).contains ("Deep") && namesIn (mine).size() == 1);
    EXPECT_EQ (page->loadedFile, other.getChildFile ("Lead.syx"));
    EXPECT_EQ (table().currentFolder, other);
    EXPECT_FALSE (table().dropHighlight);
    EXPECT_FALSE (browser().tree->treeHighlight);
    EXPECT_EQ (browser().tree->look.getSelectedRowHighlight(), juce::Colour (0x33d3d3d3));

    // Onto its own folder: unchanged, with Alt too.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    // Alt asks for a copy, yet dropping a preset on the folder it is in makes no "Lead copy 1".
    // The modifier is global JUCE state and stays set for the drops that follow.
    dropOnTree (LibraryDragText::ofPresetFiles ({ other.getChildFile ("Lead.syx") }), other);
    EXPECT_EQ (namesIn (other).size(), 3);

    // Below the folders with Alt: copied into the library itself, the source stays.
    dropOnTree (LibraryDragText::ofPresetFiles ({ other.getChildFile ("Lead.syx") }), {});
    EXPECT_TRUE (library().getChildFile ("Lead.syx").existsAsFile());
    EXPECT_TRUE (other.getChildFile ("Lead.syx").existsAsFile());

    // A file that is gone changes nothing.
    dropOnTree (LibraryDragText::ofPresetFiles ({ mine.getChildFile ("Gone.syx") }), other);
    EXPECT_EQ (namesIn (other).size(), 3);
    EXPECT_TRUE (alerts.getAlerts().empty());
}

TEST_F (PresetLibraryBrowser, DraggingOverFoldersShowsEachOneInTheTable)
{
    auto& tree = *browser().tree;
    const auto text = LibraryDragText::ofPresetFiles ({ mine.getChildFile ("Lead.syx") });
    // Entering lights up the whole tree and changes the colour of the selected row; from then on
    // each move decides what is lit.
    tree.itemDragEnter (dragOf (text, &table().presetTable, onTree (mine)));
    EXPECT_TRUE (tree.treeHighlight);
    EXPECT_EQ (tree.look.getSelectedRowHighlight(), juce::Colour (0x33f08080));

    // The table follows the drag from folder to folder before anything is dropped. The tree as a
    // whole is lit only over the empty space, where the library itself is the target.
    for (auto folder : { other, mine, juce::File() })
    {
        tree.itemDragMove (dragOf (text, &table().presetTable, onTree (folder)));
        EXPECT_EQ (table().currentFolder, folder == juce::File() ? library() : folder);
        EXPECT_TRUE (table().dropHighlight);
        EXPECT_EQ (tree.treeHighlight, folder == juce::File());
    }

    tree.itemDragExit (dragOf (text, &table().presetTable));
    EXPECT_FALSE (tree.treeHighlight);
    EXPECT_FALSE (table().dropHighlight);
    // Leaving without a drop ends in another row colour than the one checked after a drop.
    EXPECT_EQ (tree.look.getSelectedRowHighlight(), juce::Colour (0x33ffffe0));
}

TEST_F (PresetLibraryBrowser, SlotsAndDesktopFilesDroppedOnAFolderAreCopiedWithCopyNumbers)
{
    auto& bank = *page->hardwareBank;
    // Files and presets are appended in slot order to two lists, so that the same index finds both
    // for a slot. The third preset has a blank name.
    for (auto [slot, name] : { std::pair { 0, "Bass" }, { 1, "Bass" }, { 2, "  " } })
    {
        bank.slotFiles.add (writePreset (processor.getFolders().hardwareBankFolder.getChildFile ("00" + juce::String (slot) + ".syx"), name));
        bank.slotPresets.add (new SysexReader (bank.slotFiles.getLast()));
    }
    const auto empty = library().getChildFile ("Mine/Deep");
    // The dragged text lists the slots by number, separated by spaces. The new files are named
    // after the presets and not after "000.syx" and its like, so two sounds called "Bass" need a
    // copy number and the blank name becomes "Untitled".
    dropOnTree ("HardwareBank0 HardwareBank1 HardwareBank2", empty);
    EXPECT_EQ (namesIn (empty), (juce::StringArray { "Bass copy 1.syx", "Bass.syx", "Untitled.syx" }));

    const auto desktop = data.home().getChildFile ("Desktop");
    const auto good = writePreset (desktop.getChildFile ("Bass.syx"), "From the desktop");
    desktop.getChildFile ("readme.txt").replaceWithText ("not a preset");
    // Files from outside keep their file name instead: the preset is called "From the desktop" but
    // arrives as "Bass copy 1.syx", because "Bass.syx" is taken.
    dropFilesOnTree ({ good.getFullPathName(), desktop.getChildFile ("readme.txt").getFullPathName() }, other);

    EXPECT_EQ (namesIn (other), (juce::StringArray { "Bass copy 1.syx", "Bass.syx", "readme.txt" }));
    EXPECT_EQ (presetNameIn (other.getChildFile ("Bass copy 1.syx")), "From the desktop");
    EXPECT_EQ (other.getChildFile ("readme.txt").loadFileAsString(), "not a preset") << "copied whatever its type";
    EXPECT_TRUE (alerts.getAlerts().empty());
    // The folder that received the files ends up selected, which may take a moment.
    EXPECT_TRUE (waitFor ([&] { return browser().getSelectedFile() == other; }));
}
