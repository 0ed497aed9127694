/*
 * Drives a whole librarian page over a temporary library and checks what the user would find after
 * clicks, renames and drops. SetUp writes four presets and loads them into the table; the tests
 * then address rows by index, so they all rest on the sorted order that SetUp asserts. Button
 * presses use triggerClick, which JUCE delivers as a message, so the tests that check the page
 * straight after a press call pump() first. The drop test goes further and compares the files on
 * disk before and after.
 */
#include "BankFolder.h"
#include "LibraryPageFixture.h"
#include "Editor/PresetCategories.h"
#include "Librarian/FileTreeBrowser.h"
#include "Librarian/PresetsDisplayCells.h"

// The share page and the categories editor on the librarian page: what the page hands the share
// page, the swap of the preset table and the categories editor, and where a renamed category shows.

class LibrarianShareAndCategories : public LibraryPageTest
{
protected:
    void SetUp() override
    {
        page->setSize (1440, 750);
        // The file names run in another order than the preset names, so a test can tell table
        // order from file order: row 0 is b.syx, row 1 d.syx, row 2 a.syx and row 3 c.syx.
        for (auto [file, name, category] : { std::tuple { "a.syx", "Glass Keys", 10 }, { "b.syx", "Acid Line", 6 },
                                             { "c.syx", "Warm Pad", 14 }, { "d.syx", "Deep Bass", 5 } })
            writePreset (folder.getChildFile (file), name, category);
        table().loadData (folder);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with row
        // numbers that point at other presets.
        ASSERT_EQ (rows(), juce::StringArray ({ "Acid Line", "Deep Bass", "Glass Keys", "Warm Pad" }));
    }

    void selectRows (std::initializer_list<int> selected)
    {
        // Cleared first because each selectRow below adds to the selection: its last argument
        // false keeps the rows already chosen. An empty list therefore leaves nothing selected.
        table().presetTable.deselectAllRows();
        for (auto row : selected)
            table().presetTable.selectRow (row, false, false);
    }

    CategoriesEditor& categories() { return *page->categoriesEditor; }

    /** What the user does in the categories editor: opens the row's name, types, and ends with Return. */
    void rename (int row, const juce::String& text)
    {
        // A JUCE table only holds components for rows on screen, so getCellComponent would give
        // null for a row that is scrolled out of view.
        categories().table.scrollToEnsureRowIsOnscreen (row);
        categories().editName (row);
        auto* cell = dynamic_cast<CategoriesEditor::LabelCustomComponent*> (categories().table.getCellComponent (1, row));
        ASSERT_NE (cell, nullptr);
        auto* field = cell->label.getCurrentTextEditor();
        ASSERT_NE (field, nullptr) << "the name opens";
        field->setText (text, false);
        // The argument false means "do not discard": the typed text is taken over as it would be
        // with Return.
        cell->label.hideEditor (false);
    }

    /** Every file under the temporary home with its size and time: a drop that changes a file shows here. */
    juce::StringArray filesOnDisk() const
    {
        juce::StringArray found;
        for (auto& entry : juce::RangedDirectoryIterator (data.home(), true, "*", juce::File::findFiles))
            found.add (entry.getFile().getFullPathName() + " " + juce::String (entry.getFileSize()) + " "
                       + juce::String (entry.getModificationTime().toMilliseconds()));
        // A directory iterator promises no order, so two listings can only be compared once
        // sorted.
        found.sort (false);
        return found;
    }

    juce::File folder = library().getChildFile ("Fixture");
};

TEST_F (LibrarianShareAndCategories, ShareOpensTheSharePageForTheSelectedRowsInRowOrder)
{
    // Selected as 3, 0, 2 but expected as rows 0, 2, 3, which are b.syx, a.syx and c.syx: neither
    // the order of the clicks nor that of the file names counts.
    selectRows ({ 3, 0, 2 });
    page->sharePresets_k->triggerClick();
    pump();

    EXPECT_TRUE (alerts.getAlerts().empty());
    EXPECT_TRUE (page->panelShare->isVisible());
    EXPECT_EQ (page->panelShare->getBounds(), page->getLocalBounds()) << "over the whole page";
    EXPECT_EQ (page->panelShare->filesToShare,
               juce::Array<juce::File> ({ folder.getChildFile ("b.syx"), folder.getChildFile ("a.syx"), folder.getChildFile ("c.syx") }));
    // JUCE paints children in index order, so the last child is the one in front and the first to
    // get the mouse.
    EXPECT_EQ (page->getIndexOfChildComponent (page->panelShare.get()), page->getNumChildComponents() - 1)
        << "in front of the page's transparent header buttons";

    // Closed, then asked again with nothing selected: the old files are not shared.
    page->panelShare->setVisible (false);
    selectRows ({});
    page->sharePresets_k->triggerClick();
    pump();
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].title, "Error");
    EXPECT_EQ (alerts.getAlerts()[0].message, "Please select some presets first !");
    EXPECT_FALSE (page->panelShare->isVisible());
    EXPECT_TRUE (page->panelShare->filesToShare.isEmpty());
}

TEST_F (LibrarianShareAndCategories, TheCategoriesEditorTakesThePlaceOfThePresetTableAndGivesItBack)
{
    EXPECT_FALSE (categories().isVisible()) << "hidden at start";
    EXPECT_TRUE (table().isVisible());

    // The same button switches both ways. The odd number of presses leaves the editor open, so the
    // bounds and rows below are checked while it is shown.
    for (bool editing : { true, false, true })
    {
        page->editCategories_k->triggerClick();
        pump();
        EXPECT_EQ (categories().isVisible(), editing);
        EXPECT_EQ (table().isVisible(), ! editing);
        EXPECT_EQ (page->sharePresets_k->isEnabled(), ! editing) << "sharing takes the table's selection";
    }
    EXPECT_EQ (categories().getBounds(), table().getBounds());
    EXPECT_EQ (categories().getNumRows(), 32);
}

TEST_F (LibrarianShareAndCategories, ARenamedCategoryReachesTheTopBarWhileThePresetTableKeepsTheBuiltInName)
{
    page->editCategories_k->triggerClick();
    // Reset here so that the true expected below can only come from what follows, not from loading
    // the page.
    page->presetListChanged = false;
    // Rows count from zero here: row 14 is the category "Warm Pad" was written with, so that
    // preset's cell is the one that could show the new name.
    rename (14, "AMBIENT & PADS");
    page->editCategories_k->triggerClick();
    table().presetTable.updateContent();

    EXPECT_EQ (PresetCategories::readNames (processor.getFolders().categoriesFile)[14], "AMBIENT & PADS");
    EXPECT_TRUE (page->presetListChanged) << "the top bar rebuilds its selectors with the new name";
    EXPECT_EQ (rows ("category"), juce::StringArray ({ "LEAD", "BASS", "KEYS", "PADS" }));

    auto* cell = dynamic_cast<PresetsDisplay::CategoryColumnCustomComponent*> (table().presetTable.getCellComponent (1, 3));
    ASSERT_NE (cell, nullptr);
    EXPECT_EQ (cell->comboBox.getText(), "PADS");
    EXPECT_EQ (cell->comboBox.getItemText (14), "PADS");
}

TEST_F (LibrarianShareAndCategories, CategoryRowsDroppedAnywhereAndDropsOnTheCategoriesChangeNothing)
{
    BankFolder::write (processor.getFolders().hardwareBankFolder);
    page->hardwareBank->reloadFolder();
    selectRows ({ 1 });
    // Taken after the bank folder is written, or its files would count as changes made by the
    // first drop.
    const auto before = filesOnDisk();

    categories().table.selectRow (2);
    categories().table.selectRow (4, false, false);
    const auto categoryRows = categories().getDragSourceDescription (categories().table.getSelectedRows()).toString();
    // The description numbers rows from one: the selected rows 2 and 4 appear as 3 and 5.
    EXPECT_EQ (categoryRows, "CategoriesEditor:3 CategoriesEditor:5");

    const auto presetRows = table().getDragSourceDescription (table().presetTable.getSelectedRows()).toString();
    // The drops are stored as functions so that each runs on its own in the loop below, and a
    // changed file is reported with the target that caused it.
    const struct { const char* target; std::function<void()> drop; } drops[] = {
        { "preset table", [&] { table().itemDropped (dragOf (categoryRows, &categories().table), 1); } },
        { "bank table", [&] { page->hardwareBank->itemDropped (dragOf (categoryRows, &categories().table), 7); } },
        { "folder tree", [&] { browser().tree->itemDropped (dragOf (categoryRows, &categories().table, { 20, 10 })); } },
        { "categories, presets", [&] { categories().table.itemDropped (dragOf (presetRows, &table().presetTable, { 20, 30 })); } },
        { "categories, desktop file", [&] { categories().table.filesDropped ({ folder.getChildFile ("a.syx").getFullPathName() }, 20, 30); } },
    };
    for (auto& d : drops)
    {
        d.drop();
        // Lets work that a drop has put off until later happen before the files are compared.
        pump();
        EXPECT_EQ (filesOnDisk(), before) << d.target;
    }
    EXPECT_TRUE (alerts.getAlerts().empty());
    EXPECT_EQ (categories().nameAt (2), "DUO");
}
