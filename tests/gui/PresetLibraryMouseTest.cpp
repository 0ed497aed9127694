/*
 * Fills a preset library on disk, opens the editor window on the virtual display, drives it with
 * pointer and key events and checks both the table and the files. SetUp() writes the presets,
 * openWindow() waits until the folder tree is filled, and showFolder() picks the folder whose rows
 * a test works on; the helpers that find screen positions need that order, since they read the
 * live tree and table. Effects arrive through the message loop, so tests wait for a state with
 * pumpUntil() before going on. Two tests write pictures and are skipped unless a folder for them
 * is set.
 */
#include "BankFolder.h"
#include "EditorTestFixture.h"
#include "Librarian/PresetsDisplayCells.h"
#include "Librarian/Presetsbrowser.h"
#include "RealPointer.h"
#include "Screenshots.h"

// The preset library on the virtual display as a musician uses it, with the real pointer and
// keyboard (xdotool): a preset dragged onto a folder, a search typed key by key, a rename typed
// into the name cell; and the README's pictures of it.

namespace
{
    using RealPointer::moveTo;
    using RealPointer::typeText;
    using RealPointer::xdotool;
}

class PresetLibraryMouse : public EditorTest
{
protected:
    // The row counts in the tests rest on this list. My Sounds holds nine presets of its own, five
    // of them with a "p" in the name; the one in its subfolder Basses is not among the nine. A
    // preset added there changes what the search test must expect.
    void SetUp() override
    {
        // A library as a user fills it: folders of their own beside the factory presets.
        const std::pair<const char*, int> sounds[] = {
            { "Live Set/Opening Pad", 14 }, { "Live Set/Encore Lead", 6 },
            { "My Sounds/Warm Pad", 14 },   { "My Sounds/Pad Of Glass", 14 }, { "My Sounds/Night Drone", 3 },
            { "My Sounds/Deep Bass", 5 },   { "My Sounds/Sync Lead", 12 },    { "My Sounds/Padded Brass", 7 },
            { "My Sounds/Glass Keys", 10 }, { "My Sounds/Acid Line", 5 },     { "My Sounds/Choir Pad", 17 },
            { "My Sounds/Basses/Sub Pad Bass", 5 }, { "User/Sketch 1", 21 },
        };
        for (auto& [path, category] : sounds)
        {
            SysexReader preset;
            // The leading slash makes the path absolute, as juce::File wants it, and getFileName()
            // takes its last part: "My Sounds/Basses/Sub Pad Bass" gives the preset name "Sub Pad
            // Bass".
            preset.setPresetName (juce::File ("/" + juce::String (path)).getFileName());
            preset.setPresetCategory (category);
            const auto file = library().getChildFile (juce::String (path) + ".syx");
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (preset.writePresetToFile (file));
        }
    }

    void TearDown() override
    {
        // The window owns what `editor` points to, so that pointer must not be used after this.
        window = nullptr;
        // A drag image still fading out must go while the display is there.
        pumpUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }, 5000);
    }

    juce::File library() { return processor().getFolders().presetsLibraryFolder; }

    // The property and the bank folder are set before the window is made, so that the editor
    // already finds them while it is built. A test that calls this can use page(), table() and
    // browser() afterwards, but not before.
    void openWindow()
    {
        auto& p = processor();
        // No instrument answers here: the window that says so must not cover the library.
        p.getProperties().setValue ("MidiPortWarnings", false);
        BankFolder::write (p.getFolders().hardwareBankFolder);
        window = std::make_unique<PluginAudioProcessorEditorContainer> (p);
        editor = window->getEditor();
        window->getWindowComponent().setBounds (0, 0, 1440, 852);
        // A window the window manager leaves alone, so its Alt-click bindings do not take the press.
        window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window->setTopLeftPosition ({ 20, 20 });
        window->setVisible (true);
        window->toFront (true);
        // The synchronous notification runs the button's listeners before the call returns, as a
        // click would; setting the state alone would not open the page.
        editor->showLibrarian_k->setToggleState (true, juce::sendNotificationSync);
        // Not loading is no proof by itself, as it could also hold for a tree that has no rows
        // yet; hence the second condition on the number of rows.
        ASSERT_TRUE (pumpUntil ([this] { return ! browser().isStillLoading() && browser().tree->getNumRowsInTree() > 10; }));
    }

    PanelLibrarian& page() { return *editor->panelLibrarian; }
    PresetsDisplay& table() { return *page().presetsDisplay; }
    Presetsbrowser& browser() { return *page().presetsBrowser; }

    // Selecting in the tree reaches the table through the message loop, so the wait is for the
    // table's own folder. The further 100 ms let follow-up messages be handled before a caller
    // reads rows or screen positions.
    void showFolder (const juce::File& folder)
    {
        browser().setSelectedFile (folder);
        ASSERT_TRUE (pumpUntil ([&] { return table().currentFolder == folder; }));
        pump (100);
    }

    // Finds the item by its full path, which serves as its unique name, among the rows now open in
    // the tree. A folder inside a closed one is not found: that records a failure and returns the
    // point 0, 0.
    juce::Point<int> screenCentreOfFolder (const juce::File& folder)
    {
        auto& tree = *browser().tree;
        for (int row = 0; row < tree.getNumRowsInTree(); ++row)
            if (auto* item = tree.getItemOnRow (row); item != nullptr && item->getUniqueName() == folder.getFullPathName())
            {
                const auto area = item->getItemPosition (true);
                // The item's rectangle also covers its open sub-items, so half of its whole height
                // could lie on a subfolder. Half of getItemHeight() stays on the folder's own row,
                // and 60 pixels from the left edge is within that row.
                return tree.localPointToGlobal (juce::Point<int> (area.getX() + 60, area.getY() + item->getItemHeight() / 2));
            }
        ADD_FAILURE() << "the tree does not show " << folder.getFullPathName();
        return {};
    }

    // The column is a column id, not a position: 1 is the category cell and 2 the name cell. The
    // row must exist and be scrolled into view for the point to lie on it.
    juce::Point<int> screenCentreOfRow (int row, int column)
    {
        auto& t = table().presetTable;
        const auto area = t.getCellPosition (column, row, true);
        return t.localPointToGlobal (area.getCentre());
    }

    /** Presses on one point and moves to another with the button held, in steps, each once
        the program has had it; the button stays down. */
    void dragFromTo (juce::Point<int> from, juce::Point<int> to)
    {
        moveTo (from);
        xdotool ("mousedown 1");
        // A small move with the button held is what begins a drag. Going on only once the page
        // reports it active makes sure that the steps below are moves of the drag.
        moveTo (from.translated (0, 8));
        ASSERT_TRUE (pumpUntil ([this] { return page().isDragAndDropActive(); })) << "the drag has begun";
        for (int step = 1; step <= 8; ++step)
        {
            // Multiplying before dividing keeps the integer steps even and the last one exact:
            // over a distance of 100 the steps are 12, 25, 37 and so on up to 100, so the pointer
            // ends on the target itself.
            const auto p = from + (to - from) * step / 8;
            moveTo (p);
        }
    }

    // Reads the rows the table holds as data, not what is painted, so rows scrolled out of view
    // are included and those filtered out by the search are not. A name's index is used as its row
    // number; indexOf() gives -1 for a name that is not there.
    juce::StringArray rowNames()
    {
        juce::StringArray names;
        for (auto* item : table().rowsElement->getChildIterator())
            names.add (item->getStringAttribute ("name"));
        return names;
    }

    std::unique_ptr<PluginAudioProcessorEditorContainer> window;
    // Not owned: it points into `window` and is valid from openWindow() until the window is reset.
    PluginAudioProcessorEditor* editor = nullptr;
};

TEST_F (PresetLibraryMouse, APresetDraggedOntoAFolderMovesThere)
{
    openWindow();
    const auto mySounds = library().getChildFile ("My Sounds"), liveSet = library().getChildFile ("Live Set");
    showFolder (mySounds);
    const auto row = rowNames().indexOf ("Night Drone");
    ASSERT_GE (row, 0);

    dragFromTo (screenCentreOfRow (row, 2), screenCentreOfFolder (liveSet));
    // The button is still down here. Releasing it before the hover has selected the folder could
    // end the drag with no target, so both signs are awaited before the mouse goes up.
    ASSERT_TRUE (pumpUntil ([&] { return browser().getSelectedFile() == liveSet && table().dropHighlight; }))
        << "the folder under the pointer is selected and the table shows it as the drop target";
    EXPECT_EQ (table().currentFolder, liveSet) << "the table shows that folder while the drag goes on";
    xdotool ("mouseup 1");

    ASSERT_TRUE (pumpUntil ([&] { return liveSet.getChildFile ("Night Drone.syx").existsAsFile(); }));
    EXPECT_FALSE (mySounds.getChildFile ("Night Drone.syx").exists());
    EXPECT_TRUE (rowNames().contains ("Night Drone")) << "the table shows the folder it went to";
    EXPECT_FALSE (table().dropHighlight);
    EXPECT_FALSE (browser().tree->treeHighlight);

    // Closed at once after the drop, while the drag image still fades out.
    window = nullptr;
    // The desktop counts each component that is a window of its own, so a drag image left behind
    // would show up here as well as the main window. TearDown() resets the window again, which
    // does nothing on an empty pointer.
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0) << "no window of the library outlives its editor";
}

TEST_F (PresetLibraryMouse, TheTableNarrowsWithEveryKeyTypedIntoTheSearch)
{
    openWindow();
    showFolder (library().getChildFile ("My Sounds"));
    // Nine, not ten: "Sub Pad Bass" lies in the subfolder Basses and is not listed with its
    // parent.
    ASSERT_EQ (table().getNumRows(), 9);

    auto& field = *page().searchPresets_k;
    moveTo (field.localPointToGlobal (field.getLocalBounds().getCentre()));
    xdotool ("click 1");
    // Key events go to whatever has the focus, so the first letter must not be sent before the
    // click has given it to the field.
    ASSERT_TRUE (pumpUntil ([&] { return field.hasKeyboardFocus (true); }));

    // The rows left after each key: "p" keeps the four pads and "Deep Bass", "pa" drops the
    // latter, "pad" changes nothing, "pad " with its blank leaves just "Pad Of Glass", and
    // BackSpace brings the four back. The key names are those xdotool knows.
    const std::pair<const char*, int> keys[] = { { "p", 5 }, { "a", 4 }, { "d", 4 }, { "space", 1 }, { "BackSpace", 4 } };
    for (auto& [key, rows] : keys)
    {
        xdotool (juce::String ("key ") + key);
        ASSERT_TRUE (pumpUntil ([&] { return table().getNumRows() == rows; })) << key << ": " << rowNames().joinIntoString (", ");
    }
    // The order is checked too: the blank in "Pad Of Glass" sorts before the "d" in "Padded
    // Brass".
    EXPECT_EQ (rowNames(), (juce::StringArray { "Choir Pad", "Pad Of Glass", "Padded Brass", "Warm Pad" }));
}

TEST_F (PresetLibraryMouse, ANameTypedIntoItsCellRenamesThePresetAndItsFile)
{
    openWindow();
    const auto mySounds = library().getChildFile ("My Sounds");
    showFolder (mySounds);
    const auto row = rowNames().indexOf ("Acid Line");
    ASSERT_GE (row, 0);

    const auto nameCell = screenCentreOfRow (row, 2);
    moveTo (nameCell);
    // The click comes once the pointer is there; on a fresh display the first Alt is lost to
    // setting up its key map, so it is pressed once before.
    ASSERT_TRUE (pumpUntil ([&] { return table().presetTable.isMouseOver (true); }));
    xdotool ("key alt");
    xdotool ("keydown alt");
    xdotool ("click 1");
    // Alt is let go before any typing; otherwise the letters would arrive as Alt shortcuts.
    xdotool ("keyup alt");
    // The pointer is kept across the reload below, so that the checks after it concern the very
    // cell whose editing began.
    auto* cell = dynamic_cast<PresetsDisplay::ValueCustomComponent*> (table().presetTable.getCellComponent (2, row));
    ASSERT_NE (cell, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return cell->nameLabel.isBeingEdited(); }));
    // The folder shown is read again meanwhile (a scan, a late selection of it): typing goes on.
    table().loadData (mySounds);
    pump (50);
    ASSERT_TRUE (cell->nameLabel.isBeingEdited());
    ASSERT_TRUE (cell->nameLabel.getCurrentTextEditor()->hasKeyboardFocus (false));

    // Selects the old name, so that the typed one replaces it instead of being added to it.
    xdotool ("key ctrl+a");
    typeText ("Acid / Line 2");
    xdotool ("key Return");

    // A slash cannot stand in a file name. It becomes "#" in the file's name and in the preset's
    // alike, so the two still agree.
    ASSERT_TRUE (pumpUntil ([&] { return mySounds.getChildFile ("Acid # Line 2.syx").existsAsFile(); }));
    EXPECT_FALSE (mySounds.getChildFile ("Acid Line.syx").exists());
    EXPECT_EQ (SysexReader (mySounds.getChildFile ("Acid # Line 2.syx")).getPresetName(), "Acid # Line 2");
    EXPECT_TRUE (rowNames().contains ("Acid # Line 2"));
}

TEST_F (PresetLibraryMouse, WriteTheReadmePictures)
{
    const auto folder = Screenshots::folder();
    if (folder == juce::File())
        GTEST_SKIP() << "KOLT9_SCREENSHOT_DIR is not set";
    folder.createDirectory();

    openWindow();
    const auto mySounds = library().getChildFile ("My Sounds");
    showFolder (mySounds);
    auto& field = *page().searchPresets_k;
    // With `true` the field tells its listeners of the change, which is what narrows the table to
    // the four pads.
    field.setText ("pad", true);
    ASSERT_TRUE (pumpUntil ([&] { return table().getNumRows() == 4; }));
    const auto loaded = mySounds.getChildFile ("Warm Pad.syx");
    processor().loadPreset (loaded, false);
    recorded->current = SysexReader (loaded);   // what the top bar shows as the current sound
    page().loadedFile = loaded;
    page().presetListChanged = true;
    table().presetTable.selectRow (rowNames().indexOf ("Pad Of Glass"));
    table().presetTable.repaint();
    pump (300);
    writeWindowPng (*window, folder.getChildFile ("library.png"));

    // Halfway through a drag of a preset onto another folder.
    dragFromTo (screenCentreOfRow (rowNames().indexOf ("Pad Of Glass"), 2), screenCentreOfFolder (library().getChildFile ("Live Set")));
    pumpUntil ([this] { return table().dropHighlight; });
    pump (300);
    writeWindowPng (*window, folder.getChildFile ("library-drag.png"));
    // Escape calls the drag off while the button is still down; the release that follows is then
    // no drop, and the preset stays in its folder.
    xdotool ("key Escape");
    xdotool ("mouseup 1");
    pump (300);
}

TEST_F (PresetLibraryMouse, ACategoryRenamedInTheCategoriesEditorReachesTheTopBar)
{
    openWindow();
    const auto mySounds = library().getChildFile ("My Sounds");
    processor().getProperties().setValue ("PresetSelectorFolder", mySounds.getFullPathName());
    showFolder (mySounds);
    auto& categories = *page().categoriesEditor;

    // Its switch lies below the page: the click comes from the program.
    page().editCategories_k->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return categories.isShowing() && ! table().isVisible(); }));

    // The row number is the category number: SetUp() gives "Warm Pad" category 14, and the table
    // shows that one as "PADS".
    const int padsRow = 14;
    // A table has cell components just for the rows in view, so without scrolling
    // getCellComponent() below could return null.
    categories.table.scrollToEnsureRowIsOnscreen (padsRow);
    pump (50);
    moveTo (categories.table.localPointToGlobal (categories.table.getCellPosition (1, padsRow, true).getCentre()));
    // Both clicks come from one xdotool run, 80 ms apart. Two separate calls would each wait for
    // the program and might be too slow for a double click.
    xdotool ("click --repeat 2 --delay 80 1");
    auto* cell = dynamic_cast<CategoriesEditor::LabelCustomComponent*> (categories.table.getCellComponent (1, padsRow));
    ASSERT_NE (cell, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return cell->label.isBeingEdited(); })) << "a double click opens the name";
    xdotool ("key ctrl+a");
    typeText ("AMBIENT PADS");
    xdotool ("key Return");
    ASSERT_TRUE (pumpUntil ([&] { return categories.nameAt (padsRow) == "AMBIENT PADS"; }));

    page().editCategories_k->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return table().isShowing() && ! categories.isVisible(); }));
    pump (100);
    const auto row = rowNames().indexOf ("Warm Pad");
    auto* category = dynamic_cast<PresetsDisplay::CategoryColumnCustomComponent*> (table().presetTable.getCellComponent (1, row));
    ASSERT_NE (category, nullptr);
    // The new name is for display elsewhere; the preset's own category cell goes on showing
    // "PADS".
    EXPECT_EQ (category->comboBox.getText(), "PADS") << "the table keeps the instrument's own names";
    EXPECT_TRUE (page().sharePresets_k->isEnabled());

    auto& selector = *editor->categorySelector_k;
    EXPECT_TRUE (pumpUntil ([&selector]
    {
        for (int i = 0; i < selector.getNumItems(); ++i)
            if (selector.getItemText (i) == "AMBIENT PADS")
                return true;
        return false;
    })) << "the top bar's category selector takes the new name";
}

TEST_F (PresetLibraryMouse, WriteTheSharingAndCategoryPictures)
{
    const auto folder = Screenshots::folder();
    if (folder == juce::File())
        GTEST_SKIP() << "KOLT9_SCREENSHOT_DIR is not set";
    folder.createDirectory();

    openWindow();
    page().synthPresent = true;       // as after a GET that found the instrument
    // Called directly and not posted, so the page has dealt with it before the next line runs.
    page().handleCommandMessage (3);
    showFolder (library().getChildFile ("My Sounds"));
    table().presetTable.selectRow (rowNames().indexOf ("Warm Pad"));
    // The last argument keeps the rows already selected. With its default the first preset would
    // be deselected and one file shared, not two.
    table().presetTable.selectRow (rowNames().indexOf ("Deep Bass"), false, false);
    page().sharePresets_k->triggerClick();
    auto& share = *page().panelShare;
    ASSERT_TRUE (pumpUntil ([&] { return share.isShowing(); }));
    ASSERT_EQ (share.filesToShare.size(), 2);
    share.senderEditor->setText ("sam@example.net");
    share.recipientEditor->setText ("alex@example.org");
    share.serviceEditor->setText ("https://share.example.com/kolt9/");
    share.recipientEditor->grabKeyboardFocus();
    share.recipientEditor->moveCaretToEnd();
    pump (300);
    writeWindowPng (*window, folder.getChildFile ("share-page.png"));

    xdotool ("key Escape");
    ASSERT_TRUE (pumpUntil ([&] { return ! share.isVisible(); }));
    page().editCategories_k->triggerClick();
    auto& categories = *page().categoriesEditor;
    ASSERT_TRUE (pumpUntil ([&] { return categories.isShowing(); }));
    categories.table.selectRow (3);
    pump (100);
    // Opens the name of row 6 from the program. The editor must be there as soon as this returns,
    // since nothing is pumped before it is fetched.
    categories.editName (6);
    auto* cell = dynamic_cast<CategoriesEditor::LabelCustomComponent*> (categories.table.getCellComponent (1, 6));
    ASSERT_NE (cell, nullptr);
    auto* field = cell->label.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    // Without a notification the text is just shown in the open editor, so the picture has a name
    // in the middle of being typed.
    field->setText ("LEAD & SOLO", false);
    field->moveCaretToEnd();
    pump (300);
    writeWindowPng (*window, folder.getChildFile ("categories-editor.png"));
}
