/*
 * Builds a PanelLibrarian on the processor of InstrumentTest and checks what it shows, stores and
 * sends. The fixture registers the page as processor->librarian and withdraws it before either
 * object goes. Most tests call the page's handlers directly, then read the outcome from child
 * components, library folders, stored properties, recorded alerts or the bytes the instrument
 * received. Prompts are answered within the call that asks, so no test waits for a user. Effects
 * that arrive through the message loop or the instrument need pump() or settle() before they are
 * checked.
 */
#include <gtest/gtest.h>
#include "BankFolder.h"
#include "Editor/EditorDialogs.h"
#include "InstrumentTest.h"
#include "Panels/PanelLibrarian.h"
#include "Presets/Alerts.h"

// The librarian page itself: its layout, its buttons and dialogs, and what it sends.

namespace
{
    /** Answers the text prompt at once with what the test chose. */
    struct TypingDialogs : EditorDialogs
    {
        // Closes the message at once, so code that waits for it goes on. An empty callback is
        // allowed for, because calling an empty std::function throws.
        void showMessage (const juce::String&, const juce::String&, std::function<void()> onClosed) override { if (onClosed) onClosed(); }
        // An empty juce::File is what a cancelled chooser yields, so nothing is saved through this
        // dialog.
        void chooseFileToSave (juce::Component&, const juce::String&, const juce::File&, const juce::String&, std::function<void (juce::File)> onChosen) override { onChosen ({}); }
        void askForText (const juce::String& title, const juce::String& prompt, const juce::String&, std::function<void (bool, juce::String)> onAnswered) override
        {
            // Recorded before the answer, because the callback runs inside this call and may go on
            // to ask again.
            asked.add (title + "|" + prompt);
            // Both values are passed as set, so a cancelled prompt can still carry a text. The
            // "Never" case of the folder test relies on that.
            onAnswered (ok, typed);
        }
        void quitApplication() override {}

        // One entry for each text prompt, title and prompt joined by a bar, in the order they were
        // asked.
        juce::StringArray asked;
        bool ok = true;
        juce::String typed;
    };
}

class LibrarianPageTest : public InstrumentTest
{
protected:
    // The processor has to exist first, since the page is built with a pointer to it.
    void SetUp() override
    {
        start();
        page = std::make_unique<PanelLibrarian> (processor.get());
        // The processor gets a plain pointer here; the fixture keeps the ownership and must clear
        // it again.
        processor->librarian = page.get();
    }

    // The order matters: first the processor forgets the page, then the page goes while its
    // processor still exists, and only then does the base class take down the rest.
    void TearDown() override
    {
        processor->librarian = nullptr;
        page = nullptr;
        InstrumentTest::TearDown();
    }

    std::unique_ptr<PanelLibrarian> page;
    RecordingAlertSink alerts;
    // Declared after the sink it refers to, so it is destroyed first and never points at a dead
    // sink.
    ScopedAlertSink alertsInUse { alerts };
};

TEST_F (LibrarianPageTest, AtTheDesignSizeEveryChildIsWhereThePictureWantsIt)
{
    page->setSize (1440, 750);
    // The categories editor and the presets display share one rectangle. Children with a y of 776
    // or 784 lie below the 750 high page and are out of sight there.
    const std::pair<juce::Component*, juce::Rectangle<int>> children[] = {
        { page->categoriesEditor.get(), { 358, 122, 561, 602 } }, { page->panelShare.get(), { 0, 0, 1440, 750 } },
        { page->presetsDisplay.get(), { 358, 122, 561, 602 } },   { page->autoSend_k.get(), { 1160, 41, 36, 24 } },
        { page->presetsBrowser.get(), { 12, 122, 338, 602 } },    { page->hardwareBank.get(), { 940, 122, 480, 602 } },
        { page->searchPresets_k.get(), { 664, 42, 184, 19 } },    { page->searchSubfolders_k.get(), { 1136, 784, 11, 11 } },
        { page->clearSearch_k.get(), { 847, 44, 24, 18 } },       { page->hidePage_k.get(), { 1040, 784, 11, 11 } },
        { page->sortByCategory_k.get(), { 416, 109, 10, 8 } },    { page->sortByName_k.get(), { 585, 109, 10, 8 } },
        { page->importBank_k.get(), { 52, 41, 36, 24 } },         { page->exportBank_k.get(), { 144, 41, 36, 24 } },
        { page->newFolder_k.get(), { 236, 41, 36, 24 } },         { page->editCategories_k.get(), { 1168, 776, 36, 24 } },
        { page->sharePresets_k.get(), { 328, 41, 36, 24 } },      { page->getBank_k.get(), { 980, 41, 36, 24 } },
        { page->sendBank_k.get(), { 1070, 41, 36, 24 } },         { page->hardwareDisconnected_l.get(), { 1106, 100, 200, 24 } },
        { page->presetFoldersHeader_k.get(), { 12, 102, 345, 21 } }, { page->categoryHeader_k.get(), { 360, 104, 176, 16 } },
        { page->nameHeader_k.get(), { 540, 104, 379, 16 } },
    };
    for (auto& [child, bounds] : children)
        EXPECT_EQ (child->getBounds(), bounds) << child->getName();

    EXPECT_EQ (page->hardwareBank->bankTable.getViewport()->getScrollBarThickness(), 16);
    EXPECT_EQ (page->hardwareBank->bankTable.getRowHeight(), 20);

    // Addresses are compared, so all four scroll bars must use the page's own look object, not
    // merely one of the same kind.
    for (auto* viewport : { page->hardwareBank->bankTable.getViewport(), page->presetsDisplay->presetTable.getViewport(),
                            page->presetsBrowser->getTreeViewport(), page->categoriesEditor->table.getViewport() })
        EXPECT_EQ (&viewport->getVerticalScrollBar().getLookAndFeel(), &page->scrollBarLook);

    // Half the design size halves what scales: the bank table goes from 940, 122, 480, 602 to 470,
    // 61, 240, 301 and its rows from 20 to 10. The categories editor and the subfolder switch keep
    // their design bounds.
    page->setSize (720, 375);
    EXPECT_EQ (page->hardwareBank->bankTable.getViewport()->getScrollBarThickness(), 8);
    EXPECT_EQ (page->categoriesEditor->getBounds(), juce::Rectangle<int> (358, 122, 561, 602)) << "fixed";
    EXPECT_EQ (page->categoriesEditor->table.getViewport()->getScrollBarThickness(), 14) << "keeps its own";
    EXPECT_EQ (page->panelShare->getBounds(), page->getLocalBounds());
    EXPECT_EQ (page->hardwareBank->getBounds(), juce::Rectangle<int> (470, 61, 240, 301));
    EXPECT_EQ (page->hardwareBank->bankTable.getRowHeight(), 10);
    EXPECT_EQ (page->searchSubfolders_k->getBounds(), juce::Rectangle<int> (1136, 784, 11, 11)) << "fixed";
}

TEST_F (LibrarianPageTest, ItStartsSortedByNameWithTheDisconnectedLabelShown)
{
    EXPECT_TRUE (page->sortByName_k->getToggleState());
    EXPECT_FALSE (page->sortByCategory_k->getToggleState());
    EXPECT_TRUE (page->hardwareDisconnected_l->isVisible());
    EXPECT_EQ (page->hardwareDisconnected_l->getText(), "HARDWARE DISCONNECTED");
    // The switch is compared with the stored property instead of a fixed state; a missing value
    // reads as 0, which is off.
    EXPECT_EQ (page->autoSend_k->getToggleState(), processor->getProperties().getIntValue ("AutoSend") != 0);
}

TEST_F (LibrarianPageTest, TheSearchFieldFiltersThePresetTableOnEveryChange)
{
    for (auto* name : { "Warm Pad", "Pale Lead", "Bass" })
    {
        SysexReader preset;
        preset.setPresetName (name);
        ASSERT_TRUE (preset.writePresetToFile (processor->getFolders().presetsLibraryFolder.getChildFile (juce::String (name) + ".syx")));
    }
    // The files were written after the page was built, so the table has to read the folder again
    // to know them.
    page->presetsDisplay->reload();
    auto& table = *page->presetsDisplay;

    // "Pa" is in "Warm Pad" and "Pale Lead", which gives two rows; "Pad" then leaves only the
    // first. The true asks for the change notification, and pump() lets it arrive.
    page->searchPresets_k->setText ("Pa", true);
    pump();
    EXPECT_EQ (table.getNumRows(), 2);
    page->searchPresets_k->setText ("Pad", true);
    pump();
    EXPECT_EQ (table.searchText, "Pad");
    // Asserted, because the next check reads row 0 and needs it to exist.
    ASSERT_EQ (table.getNumRows(), 1);
    EXPECT_EQ (table.rowsElement->getChildElement (0)->getStringAttribute ("name"), "Warm Pad");

    // Clearing must empty the field and the table's filter alike, which brings all three presets
    // back.
    page->buttonClicked (page->clearSearch_k.get());
    pump();
    EXPECT_EQ (page->searchPresets_k->getText(), "");
    EXPECT_EQ (table.searchText, "");
    EXPECT_EQ (table.getNumRows(), 3);
}

TEST_F (LibrarianPageTest, TheSubfolderSwitchIsRememberedAndReloadsTheTable)
{
    ASSERT_TRUE (page->searchSubfolders_k->getToggleState()) << "on by default";
    // Off comes first because the switch starts on, so both rounds are real changes.
    for (bool on : { false, true })
    {
        page->searchSubfolders_k->setToggleState (on, juce::sendNotificationSync);
        EXPECT_EQ (page->presetsDisplay->searchSubfolders, on);
        // The fallback is the opposite of what is expected, so a property that was never written
        // fails the check.
        EXPECT_EQ (processor->getProperties().getBoolValue ("SearchSubfolders", ! on), on);
    }
}

TEST_F (LibrarianPageTest, NewFolderMakesItInTheLibraryRootOrSaysTheNameIsTaken)
{
    TypingDialogs dialogs;
    EditorDialogs::ScopedOverride inUse (dialogs);
    const auto root = processor->getFolders().presetsLibraryFolder;

    // The cases build on each other. The first creates "Pads#Soft", the slash becoming a # so that
    // one folder results and not a nested pair; the second types the same name and finds it taken.
    // "User" is taken from the start, and the last prompt is cancelled.
    const struct { const char* typed; bool ok; const char* created; bool error; } cases[] = {
        { "Pads/Soft", true, "Pads#Soft", false },
        { "Pads/Soft", true, nullptr, true },
        { "User", true, nullptr, true },
        { "Never", false, nullptr, false },
    };
    for (auto& c : cases)
    {
        alerts.clear();
        // Stopped before each case, so that a running timer 7 below can only come from this click.
        page->stopTimer (7);
        dialogs.ok = c.ok;
        dialogs.typed = c.typed;
        page->buttonClicked (page->newFolder_k.get());

        // The list grows over all the cases, so the newest prompt is its last entry.
        EXPECT_EQ (dialogs.asked[dialogs.asked.size() - 1], "New Folder|Please enter a name for the folder:");
        if (c.created != nullptr)
        {
            EXPECT_TRUE (root.getChildFile (c.created).isDirectory()) << c.typed;
        }
        EXPECT_EQ (alerts.getAlerts().size(), c.error ? 1u : 0u) << c.typed;
        if (c.error)
        {
            EXPECT_EQ (alerts.getAlerts()[0].message, "The folder name you are using already exists.\nPlease choose a different name.");
        }
        // A taken name starts the timer as well; only the cancelled prompt leaves it stopped.
        EXPECT_EQ (page->isTimerRunning (7), c.ok) << "the tree selects the remembered folder again after its scan";
    }
    EXPECT_FALSE (root.getChildFile ("Never").exists());
}

TEST_F (LibrarianPageTest, ShareWithoutASelectionSaysSo)
{
    page->buttonClicked (page->sharePresets_k.get());
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].title, "Error");
    EXPECT_EQ (alerts.getAlerts()[0].message, "Please select some presets first !");
}

TEST_F (LibrarianPageTest, OneTableAtATimeHasAnActiveRow)
{
    auto* bank = page->hardwareBank.get();
    auto* display = page->presetsDisplay.get();
    // All cases run on the same page, so each must also undo the one before: row 40 in the display
    // has to take the bank's row 5 back to -1, which stands for no active row. A component that is
    // neither table, or none at all, clears both.
    const struct { int row; juce::Component* table; int bankRow, displayRow; } cases[] = {
        { 5, bank, 5, -1 }, { 40, display, -1, 40 }, { 7, page.get(), -1, -1 }, { 9, nullptr, -1, -1 },
    };
    for (auto& c : cases)
    {
        page->setRowActive (c.row, c.table);
        EXPECT_EQ (bank->activeRow, c.bankRow) << c.row;
        EXPECT_EQ (display->activeRow, c.displayRow) << c.row;
    }
}

TEST_F (LibrarianPageTest, CommandsReloadTheBankAndHideTheLabel)
{
    // Written straight to disk, so the three rows checked below can only come from a reload.
    BankFolder::write (processor->getFolders().hardwareBankFolder, 0, 3);
    page->progressWindow = std::make_unique<ProgressWindow> (processor.get());
    page->progressWindow->setVisible (true);

    page->handleCommandMessage (3);
    EXPECT_FALSE (page->hardwareDisconnected_l->isVisible());

    // Shown again by hand, so that command 2 has to hide the label itself and can't pass on what
    // command 3 did.
    page->hardwareDisconnected_l->setVisible (true);
    page->handleCommandMessage (2);
    EXPECT_EQ (page->hardwareBank->getNumRows(), 3);
    EXPECT_FALSE (page->hardwareDisconnected_l->isVisible());
    EXPECT_FALSE (page->progressWindow->isVisible());
}

TEST_F (LibrarianPageTest, APresetGoesToThePanelWithThePanelHeaderAndAnEmptyOneNotAtAll)
{
    auto file = processor->getFolders().userPresetsFolder.getChildFile ("Mine.syx");
    // A preset is made in slot 5 and then moved to "Mine.syx", so the file still carries the name
    // of slot 5 inside.
    BankFolder::write (file.getParentDirectory(), 5, 1);
    BankFolder::slotFile (file.getParentDirectory(), 5).moveFileTo (file);

    // Only this call has a preset to send. The empty reader and the missing file that follow must
    // add nothing, hence exactly one message below.
    page->sendToPanelSound (file);
    page->sendToPanelSound (SysexReader());
    page->sendToPanelSound (processor->getFolders().userPresetsFolder.getChildFile ("missing.syx"));
    settle();

    const auto sent = sentHex();
    ASSERT_EQ (sent.size(), 1);
    EXPECT_TRUE (sent[0].startsWith ("F0 04 0C 04 05 00 00 00 00 00 00 00 00 00 60 00 00 00 00 00 00 00 01 "));
    // The panel sound the instrument now holds must equal the first 756 bytes of the message it
    // received.
    EXPECT_EQ (instrument.getPanelSound(), instrument.sentMessages()[0].isSysEx()
                                               ? juce::MemoryBlock (instrument.sentMessages()[0].getRawData(), 756) : juce::MemoryBlock());
    EXPECT_EQ (SysexReader (file).getPresetName(), BankFolder::nameOfSlot (5)) << "the file is not changed";
}

TEST_F (LibrarianPageTest, ConnectingTellsTheInstrumentToBeQuietAndAsksForItsSettings)
{
    processor->getProperties().setValue ("midi_channel_in", 2);
    instrument.setAnswering (false); // its answer would bring requests of the dispatcher's own
    // The flag and the label text start out wrong on purpose, so that the resets made by
    // connecting can be seen.
    page->synthPresent = true;
    page->hardwareDisconnected_l->setText ("INVALID SYSEX : 100", juce::dontSendNotification);
    page->connectToHardware();

    EXPECT_FALSE (page->synthPresent);
    EXPECT_FALSE (page->hardwareDisconnected_l->isVisible());
    EXPECT_EQ (page->hardwareDisconnected_l->getText(), "HARDWARE DISCONNECTED");
    // Joining the messages checks their number and order too. The stored channel 2 is the low
    // digit of B2, and controller 7B with value 0 is MIDI's All Notes Off; it has to go out before
    // the settings request.
    EXPECT_EQ (sentHex().joinIntoString (","), "B2 7B 00,F0 04 0C 06 04 00 00 00 00 00 00 00 00 00 00 00 F7");
}
