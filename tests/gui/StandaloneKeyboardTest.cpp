#include "EditorTestFixture.h"
#include "Librarian/PresetsDisplayCells.h"
#include "Librarian/Presetsbrowser.h"
#include "MainWindow.h"
#include "RealPointer.h"

// The standalone's window as the window manager runs it, with the real pointer and keyboard
// (xdotool): names typed into the library's cells and into the editor's prompts. Each menu and
// prompt is driven as a user does it: the pointer clicks, then the keys are typed at once.

namespace
{
    using RealPointer::moveTo;
    using RealPointer::typeText;
    using RealPointer::xdotool;

    /** Long enough for a loaded machine: a wait ends as soon as what it waits for has come. */
    bool waitFor (std::function<bool()> condition)
    {
        return RealPointer::waitFor (std::move (condition), 20000);
    }

    /** The item with that text of the pop-up menu in front, if one is open. */
    juce::Component* menuItem (const juce::String& text)
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        auto* menu = modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr;
        if (menu == nullptr || menu->getName() != "menu" || ! menu->isShowing())
            return nullptr;
        for (auto* item : menu->getChildren())
            if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return item;
        return nullptr;
    }

    /** The prompt in front, when it is one of the framework's alert windows. */
    juce::AlertWindow* promptInFront()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        return modal.getNumModalComponents() > 0 ? dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (0)) : nullptr;
    }

    /** Closes whatever a failed case left open, so the next case starts on the window. */
    void closeEveryPrompt()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int i = modal.getNumModalComponents(); --i >= 0;)
            if (auto* c = modal.getModalComponent (i))
                c->exitModalState (0);
        MessageLoop::runUntil ([&modal] { return modal.getNumModalComponents() == 0; }, 5000);
    }
}

class StandaloneKeyboard : public EditorTest
{
protected:
    void SetUp() override
    {
        const auto folders = data.folders();
        mySounds = folders.presetsLibraryFolder.getChildFile ("My Sounds");
        for (auto* name : { "Warm Pad", "Deep Bass", "Acid Line" })
        {
            SysexReader preset;
            preset.setPresetName (name);
            ASSERT_TRUE (mySounds.createDirectory());
            ASSERT_TRUE (preset.writePresetToFile (mySounds.getChildFile (juce::String (name) + ".syx")));
        }
        ASSERT_TRUE (folders.presetsLibraryFolder.getChildFile ("Live Set").createDirectory());
        BankFolder::write (folders.hardwareBankFolder);

        // No instrument answers here: the window that says so must not take the keys.
        folders.createDataAndBankFolders();
        folders.seedPropertiesFilesIfMissing();
        juce::PropertiesFile prefs (folders.propertiesFile (LibraryFolders::standalonePropertiesName), {});
        prefs.setValue ("MidiPortWarnings", false);
        ASSERT_TRUE (prefs.save());

        window = std::make_unique<MainWindow> (instrument.processorEnvironment());
        auto* container = dynamic_cast<PluginAudioProcessorEditorContainer*> (window->getEditor());
        ASSERT_NE (container, nullptr);
        editor = container->getEditor();
        // As a user's first click would, on a display where no window had the focus before; the
        // window manager takes no such request before it has mapped the window.
        ASSERT_TRUE (pumpUntil ([this]
        {
            if (! window->isActiveWindow())
                window->toFront (true);
            return window->isShowing() && window->isActiveWindow();
        })) << "the window manager has given the window the focus";

        editor->showLibrarian_k->setToggleState (true, juce::sendNotificationSync);
        ASSERT_TRUE (pumpUntil ([this] { return ! browser().isStillLoading() && browser().tree->getNumRowsInTree() > 2; }));
        browser().setSelectedFile (mySounds);
        ASSERT_TRUE (pumpUntil ([this] { return table().currentFolder == mySounds && table().getNumRows() == 3; }));
    }

    void TearDown() override
    {
        closeEveryPrompt();
        window = nullptr;
        pumpUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }, 5000);
    }

    PanelLibrarian& page() { return *editor->panelLibrarian; }
    PresetsDisplay& table() { return *page().presetsDisplay; }
    Presetsbrowser& browser() { return *page().presetsBrowser; }

    int rowOf (const juce::String& name)
    {
        int row = 0;
        for (auto* item : table().rowsElement->getChildIterator())
        {
            if (item->getStringAttribute ("name") == name)
                return row;
            ++row;
        }
        return -1;
    }

    juce::Point<int> screenCentreOfCell (int row, int column)
    {
        auto& t = table().presetTable;
        return t.localPointToGlobal (t.getCellPosition (column, row, true).getCentre());
    }

    juce::Point<int> screenCentreOfFolder (const juce::File& folder)
    {
        auto& tree = *browser().tree;
        for (int row = 0; row < tree.getNumRowsInTree(); ++row)
            if (auto* item = tree.getItemOnRow (row); item != nullptr && item->getUniqueName() == folder.getFullPathName())
            {
                const auto area = item->getItemPosition (true);
                return tree.localPointToGlobal (juce::Point<int> (area.getX() + 40, area.getCentreY()));
            }
        ADD_FAILURE() << "the tree does not show " << folder.getFullPathName();
        return {};
    }

    /** Right-clicks there and clicks the menu's item, as a user picks it. */
    void chooseFromMenuAt (juce::Point<int> where, const juce::String& itemText)
    {
        moveTo (where);
        xdotool ("click 3");
        juce::Component* item = nullptr;
        ASSERT_TRUE (waitFor ([&] { return (item = menuItem (itemText)) != nullptr; })) << "the menu offers " << itemText;
        const auto menuShown = juce::Time::getMillisecondCounter();
        moveTo (*item);
        // A menu takes no click in its first quarter of a second.
        waitFor ([menuShown] { return juce::Time::getMillisecondCounter() > menuShown + 300; });
        xdotool ("click 1");
    }

    /** Right-click, "Rename", the new name typed at once over the selected one, Return. */
    void renameFromMenu (juce::TableListBox& table, int row, int column, const juce::String& newName, const std::function<bool()>& renamed)
    {
        ASSERT_GE (row, 0);
        chooseFromMenuAt (table.localPointToGlobal (table.getCellPosition (column, row, true).getCentre()), "Rename");
        auto* cell = table.getCellComponent (column, row);
        ASSERT_NE (cell, nullptr);
        const auto beingEdited = [cell]
        {
            for (auto* child : cell->getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isBeingEdited())
                    return true;
            return false;
        };
        ASSERT_TRUE (waitFor (beingEdited)) << "the name's field opens";

        typeText (newName);
        xdotool ("key Return");
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_TRUE (waitFor (renamed)) << "renamed to " << newName << "; the keyboard was on "
                                        << (focused != nullptr ? typeid (*focused).name() : "nothing");
    }

    std::unique_ptr<MainWindow> window;
    PluginAudioProcessorEditor* editor = nullptr;
    juce::File mySounds;
};

TEST_F (StandaloneKeyboard, EveryRenameFromATablesMenuRenames)
{
    // After a rename the name's label keeps the focus it took back from its field, and the next
    // try is the one that went wrong: each table's names are renamed several times in a row.
    juce::String name = "Acid Line";
    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        SCOPED_TRACE ("library, rename " + std::to_string (attempt));
        const auto newName = "Acid Line " + juce::String (attempt);
        renameFromMenu (table().presetTable, rowOf (name), 2, newName,
                        [&] { return mySounds.getChildFile (newName + ".syx").existsAsFile(); });
        if (HasFatalFailure())
            return;
        EXPECT_FALSE (mySounds.getChildFile (name + ".syx").exists());
        EXPECT_EQ (SysexReader (mySounds.getChildFile (newName + ".syx")).getPresetName(), newName);
        ASSERT_TRUE (waitFor ([&] { return rowOf (newName) >= 0; }));
        name = newName;
    }
    EXPECT_EQ (table().getNumRows(), 3);

    auto& bank = *page().hardwareBank;
    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        SCOPED_TRACE ("hardware bank, rename " + std::to_string (attempt));
        const auto newName = "Slot Three " + juce::String (attempt);
        renameFromMenu (bank.bankTable, 3, 2, newName, [&] { return BankFolder::presetNameIn (bank.bankFolder, 3) == newName; });
        if (HasFatalFailure())
            return;
    }
}

TEST_F (StandaloneKeyboard, ThePromptsTakeTheKeyboardAtOnceAndShowTheirWholeText)
{
    const auto library = mySounds.getParentDirectory();
    const auto liveSet = library.getChildFile ("Live Set");
    const auto deepBass = mySounds.getChildFile ("Deep Bass.syx");

    struct Case
    {
        const char* title;
        std::function<void()> open;
        const char* typed;
        std::function<bool()> done;
    };
    const Case cases[] = {
        { "New Folder", [&] { moveTo (*page().newFolder_k); xdotool ("click 1"); },
          // In the folder selected then, which the tree's rescans may have changed meanwhile.
          "Zed", [&] { return ! library.findChildFiles (juce::File::findDirectories, true, "Zed").isEmpty(); } },
        { "Rename Folder", [&] { chooseFromMenuAt (screenCentreOfFolder (liveSet), "Rename"); },
          "Gig Set", [&] { return liveSet.getSiblingFile ("Gig Set").isDirectory() && ! liveSet.exists(); } },
        { "Rename", [&]
          {
              // The top bar renames the preset loaded last: a double click on its row loads it.
              moveTo (screenCentreOfCell (rowOf ("Deep Bass"), 2));
              xdotool ("click --repeat 2 --delay 80 1");
              ASSERT_TRUE (waitFor ([&] { return page().loadedFile == deepBass; }));
              moveTo (*editor->presetSelector_k);
              xdotool ("click 3");
          },
          "Night Bass", [&] { return SysexReader (deepBass).getPresetName() == "Night Bass"; } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        browser().setSelectedFile (mySounds);
        ASSERT_TRUE (waitFor ([&] { return table().currentFolder == mySounds; }));
        c.open();

        // Once the window manager has put the prompt in front, the keys go to it.
        juce::AlertWindow* prompt = nullptr;
        ASSERT_TRUE (waitFor ([&] { return (prompt = promptInFront()) != nullptr && prompt->isShowing() && prompt->hasKeyboardFocus (true); }));
        EXPECT_EQ (prompt->getName(), c.title);

        auto* field = prompt->getTextEditor ("text");
        ASSERT_NE (field, nullptr);
        for (auto* child : prompt->getChildren())
            if (auto* block = dynamic_cast<juce::TextEditor*> (child); block != nullptr && block != field)
            {
                const auto shownHeight = block->getHeight() - block->getBorder().getTopAndBottom() - block->getTopIndent();
                EXPECT_LE (block->getTextHeight(), shownHeight) << "every line of \"" << block->getText() << "\" shows";
                EXPECT_LE (block->getBottom(), field->getY()) << "the text stands clear of the field";
            }

        typeText (c.typed);
        xdotool ("key Return");
        EXPECT_TRUE (waitFor ([&] { return c.done(); })) << "\"" << c.typed << "\" and Return reached the prompt";
        closeEveryPrompt();
    }
}

TEST_F (StandaloneKeyboard, TheSaveDialogTakesTheFileNameAtOnceAndEscapeStillCancels)
{
    window->getProcessor().getProperties().setValue ("CurrentWorkingDirectory", mySounds.getFullPathName());
    auto& modal = *juce::ModalComponentManager::getInstance();
    const auto openSaveAs = [&]
    {
        moveTo (*editor->saveAs_k);
        xdotool ("click 1");
        juce::FileChooserDialogBox* dialog = nullptr;
        EXPECT_TRUE (waitFor ([&]
        {
            dialog = modal.getNumModalComponents() > 0 ? dynamic_cast<juce::FileChooserDialogBox*> (modal.getModalComponent (0)) : nullptr;
            return dialog != nullptr && dialog->isShowing() && dialog->hasKeyboardFocus (true);
        })) << "the window manager has put the dialog in front";
        return dialog != nullptr;
    };

    ASSERT_TRUE (openSaveAs());
    xdotool ("key Escape");
    ASSERT_TRUE (waitFor ([&] { return modal.getNumModalComponents() == 0; })) << "Escape closes the dialog";

    ASSERT_TRUE (openSaveAs());
    // The field holds the preset's name, selected: what is typed replaces it.
    typeText ("Keeper");
    xdotool ("key Return");
    EXPECT_TRUE (waitFor ([&] { return mySounds.getChildFile ("Keeper.syx").existsAsFile(); })) << "\"Keeper\" and Return saved the preset";
}
