/*
 * Drives the open librarian page and checks the bank folder on disk, the marks on the rows and the
 * keyboard focus, or writes the page's pictures as PNG files. A test that is not skipped goes
 * through openWindow(), which fills the bank folder, builds the window and sets the editor pointer
 * that bank() and the test bodies rely on. The page reacts only while the message loop is pumped,
 * so results are awaited with pumpUntil(), or with a fixed pump() where there is no condition to
 * wait for.
 */
#include "BankFolder.h"
#include "EditorTestFixture.h"
#include "RealPointer.h"
#include "Screenshots.h"

// The librarian page in a window on the virtual display, with a full bank of slot files: its
// picture for the README and real mouse drags between its rows (xdotool).

namespace
{
    using RealPointer::xdotool;
}

class LibrarianPage : public EditorTest
{
protected:
    void openWindow()
    {
        // An instrument that answers: without one the editor soon covers itself with its
        // no-connection window, which would take the pointer's presses.
        instrument.setDevices ({ SimulatedInstrument::defaultPortName }, { SimulatedInstrument::defaultPortName });
        auto& p = processor();
        // The slot files are written before the window is built, so the page finds a full bank
        // when it opens.
        BankFolder::write (p.getFolders().hardwareBankFolder);
        window = std::make_unique<PluginAudioProcessorEditorContainer> (p);
        editor = window->getEditor();
        window->getWindowComponent().setBounds (0, 0, 1440, 852);
        RealPointer::showOnDesktop (*window, { 20, 20 });
        editor->showLibrarian_k->setToggleState (true, juce::sendNotificationSync);
        pump (300);
    }

    void TearDown() override
    {
        // Destroying the window also ends the editor that the raw pointer below refers to, so
        // nothing may use editor or bank() after this.
        window = nullptr;
    }

    HardwareBank& bank() { return *editor->panelLibrarian->hardwareBank; }

    // Gives the screen position for a press on a row: halfway down it and 120 pixels from its left
    // edge, not in the middle of its width. The row is scrolled into view first, because a row
    // outside the view has no place on the screen that the pointer could reach.
    juce::Point<int> screenCentreOfRow (int row)
    {
        auto& table = bank().bankTable;
        table.scrollToEnsureRowIsOnscreen (row);
        pump (50);
        auto area = table.getRowPosition (row, true);
        return table.localPointToGlobal (area.getCentre().withX (area.getX() + 120));
    }

    std::unique_ptr<PluginAudioProcessorEditorContainer> window;
    // Borrowed from the window and null until openWindow() has run.
    PluginAudioProcessorEditor* editor = nullptr;
};

TEST_F (LibrarianPage, AMouseDragOfOneSlotOntoAnotherExchangesThem)
{
    openWindow();
    editor->panelLibrarian->autoSend_k->setToggleState (false, juce::dontSendNotification);
    const auto folder = bank().bankFolder;
    // Both names are read before the drag, since afterwards the files hold the exchanged ones.
    const auto third = BankFolder::presetNameIn (folder, 3), eighth = BankFolder::presetNameIn (folder, 8);

    const auto from = screenCentreOfRow (3);
    // Bringing row 8 into view must not scroll row 3 away, because the start point has already
    // been worked out. Both rows have to fit in the table at once.
    const auto to = screenCentreOfRow (8);
    RealPointer::moveTo (from);
    xdotool ("click 1");
    xdotool ("mousedown 1");
    // The pointer travels in six steps so that the table sees a drag and not one jump. Multiplying
    // before dividing makes the last step land exactly on the target: from y 100 to 200 the steps
    // are 116, 133, 150, 166, 183 and 200.
    for (int step = 1; step <= 6; ++step)
        RealPointer::moveTo ({ from.x, from.y + (to.y - from.y) * step / 6 });
    EXPECT_TRUE (pumpUntil ([&] { return bank().dragOverRow == 8; })) << "the drag has reached the eighth row";
    xdotool ("mouseup 1");

    // The exchange is awaited in the files themselves; the marks and the table's own names are
    // compared after that.
    ASSERT_TRUE (pumpUntil ([&] { return BankFolder::presetNameIn (folder, 3) == eighth; }));
    EXPECT_EQ (BankFolder::presetNameIn (folder, 8), third);
    EXPECT_TRUE (bank().rowModified[3] && bank().rowModified[8]);
    // Row 4 lies on the pointer's way from 3 to 8, so a mark on it would mean that passing over a
    // row changes it.
    EXPECT_FALSE (bank().rowModified[4]);
    EXPECT_EQ (bank().getPresetName (3), eighth) << "the table shows the exchange";
    // A full bank has 256 files, so the exchange has neither lost one nor left an extra one
    // behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.syx"), 256);
}

TEST_F (LibrarianPage, TheControlsBelowThePageTakeNoKeyboardFocus)
{
    openWindow();
    auto& page = *editor->panelLibrarian;
    const juce::Array<juce::Component*> offPage { page.searchSubfolders_k.get(), page.hidePage_k.get(), page.editCategories_k.get() };
    for (auto* control : offPage)
        EXPECT_GE (control->getY(), 750) << "below the page, as laid out";

    // Tab from each place, as many steps as the page has children: never onto one of them.
    const juce::Array<juce::Component*> starts { page.searchPresets_k.get(), page.sortByCategory_k.get(), page.sortByName_k.get() };
    for (auto* start : starts)
    {
        start->grabKeyboardFocus();
        ASSERT_TRUE (pumpUntil ([start] { return start->hasKeyboardFocus (false); }));
        for (int step = 0; step < page.getNumChildComponents(); ++step)
        {
            // The focus is asked for anew at each step, because the step before has moved it.
            // Without a focused component there is nothing to move on from, so the test stops
            // there.
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            ASSERT_NE (focused, nullptr);
            focused->moveKeyboardFocusToSibling (true);
            EXPECT_FALSE (offPage.contains (juce::Component::getCurrentlyFocusedComponent())) << "step " << step;
        }
    }

    // Asked for the focus, they keep none, so Return reaches none of them.
    const auto subfoldersBefore = page.searchSubfolders_k->getToggleState();
    page.searchPresets_k->grabKeyboardFocus();
    for (auto* control : offPage)
    {
        control->grabKeyboardFocus();
        EXPECT_FALSE (control->hasKeyboardFocus (false));
        // The key goes in through the window's peer, which passes it to whatever holds the focus,
        // as a real key press would go.
        window->getWindowComponent().getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    }
    // A JUCE button answers Return with a click that arrives later through the message loop.
    // Without this pause the unchanged states below would prove nothing.
    pump (100);
    EXPECT_EQ (page.searchSubfolders_k->getToggleState(), subfoldersBefore);
    EXPECT_FALSE (page.editCategories_k->getToggleState());
    EXPECT_FALSE (page.categoriesEditor->isVisible());
    EXPECT_TRUE (page.isVisible()) << "not hidden by its hide button";
}

TEST_F (LibrarianPage, WriteTheReadmePicture)
{
    const auto folder = Screenshots::folder();
    if (folder == juce::File())
        GTEST_SKIP() << "KOLT9_SCREENSHOT_DIR is not set";
    folder.createDirectory();

    openWindow();
    auto& page = *editor->panelLibrarian;
    auto& browser = *page.presetsBrowser;
    // The browser loads its tree on its own time, and a folder can only be selected sensibly once
    // its rows are there.
    ASSERT_TRUE (pumpUntil ([&] { return ! browser.isStillLoading() && browser.tree->getNumRowsInTree() > 3; }));
    const auto pads = processor().getFolders().factoryPresetsFolder().getChildFile ("Pads");
    browser.setSelectedFile (pads);
    // Waiting for the folder alone is not enough: its rows may come later, and the picture would
    // show an empty table.
    ASSERT_TRUE (pumpUntil ([&] { return page.presetsDisplay->currentFolder == pads && page.presetsDisplay->getNumRows() > 0; }));
    // The marks are set by hand, so the picture shows modified rows without any edit having taken
    // place.
    for (int slot : { 4, 5, 9 })
        bank().rowModified[(size_t) slot] = true;
    bank().loadHardwarePreset (2);
    bank().reloadFolder();
    bank().bankTable.selectRow (6);
    // The flag is set before the message is handled. The handler is called directly instead of
    // being posted, so it has run before the pump below starts.
    page.synthPresent = true;
    page.handleCommandMessage (3);
    pump (300);
    editor->updateCategoryAndPresetSelectorsV1();
    pump (100);

    writeWindowPng (*window, folder.getChildFile ("librarian.png"));
}

TEST_F (LibrarianPage, WriteThePictureOfAGetInProgress)
{
    const auto folder = Screenshots::folder();
    if (folder == juce::File())
        GTEST_SKIP() << "KOLT9_SCREENSHOT_DIR is not set";
    folder.createDirectory();

    // The bank comes at the speed of a cable, a dozen times faster than the real one.
    openWindow();
    // The speed is changed only after the window has opened, so the exchange at opening is not
    // slowed by it.
    instrument.setWireSpeed (30000);
    auto& page = *editor->panelLibrarian;
    page.getBank_k->triggerClick();
    // Four ticks mean that the transfer is visibly under way. The longer limit of ten seconds
    // allows for the slowed wire.
    ASSERT_TRUE (pumpUntil ([&] { return page.tickCount >= 4; }, 10000));
    pump (1100); // the bar moves to its value over a second

    writeWindowPng (*window, folder.getChildFile ("librarian-get.png"));

    // The picture is taken in the middle of the transfer; the test then lets it run to its end and
    // checks that page and instrument agree.
    EXPECT_TRUE (pumpUntil ([&] { return page.hardwareBank->inSync; }));
}
