#include "StandaloneLibrarianFixture.h"

// Names typed into the library's cells and into the editor's prompts. Each menu and prompt is
// driven as a user does it: the pointer clicks, then the keys are typed at once.

namespace
{
    using RealPointer::moveTo;
    using RealPointer::typeText;
    using RealPointer::xdotool;
    using StandaloneInput::closeEveryPrompt;
    using StandaloneInput::promptInFront;
    using StandaloneInput::waitFor;

    juce::String describe (juce::Component* c)
    {
        if (c == nullptr)
            return "nothing";
        auto text = juce::String (typeid (*c).name());
        if (auto* field = dynamic_cast<juce::TextEditor*> (c))
            text << " holding \"" << field->getText() << "\"";
        return text;
    }
}

class StandaloneKeyboard : public StandaloneLibrarian
{
protected:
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

TEST_F (StandaloneKeyboard, EveryNameFieldTakesTheFirstKeyTypedAfterTheClickThatOpensIt)
{
    // The click that opens each field comes in while the program asks the display something
    // (see RealPointer::clickDuringAQuestionToTheDisplay); the name is typed a moment later, at a
    // musician's pace, with nothing else happening on the display meanwhile.
    const auto library = mySounds.getParentDirectory();
    const auto liveSet = library.getChildFile ("Live Set");
    const auto deepBass = mySounds.getChildFile ("Deep Bass.syx");
    auto& bank = *page().hardwareBank;
    window->getProcessor().getProperties().setValue ("CurrentWorkingDirectory", mySounds.getFullPathName());

    struct Case
    {
        const char* field;
        std::function<void()> pointAtIt;
        int button;
        const char* typed;
        std::function<bool()> done;
    };
    const Case cases[] = {
        { "the preset table's Rename", [&] { pointAtMenuItem (screenCentreOfCell (rowOf ("Acid Line"), 2), "Rename"); }, 1,
          "Quick 2", [&] { return SysexReader (mySounds.getChildFile ("Quick 2.syx")).getPresetName() == "Quick 2"; } },
        { "the hardware bank's Rename", [&]
          {
              auto& t = bank.bankTable;
              pointAtMenuItem (t.localPointToGlobal (t.getCellPosition (2, 3, true).getCentre()), "Rename");
          }, 1,
          "ren1", [&] { return BankFolder::presetNameIn (bank.bankFolder, 3) == "ren1"; } },
        { "New Folder", [&] { moveTo (*page().newFolder_k); }, 1,
          // In the folder selected then, which the tree's rescans may have changed meanwhile.
          "Zed", [&] { return ! library.findChildFiles (juce::File::findDirectories, true, "Zed").isEmpty(); } },
        { "Rename Folder", [&] { pointAtMenuItem (screenCentreOfFolder (liveSet), "Rename"); }, 1,
          "Gig Set", [&] { return liveSet.getSiblingFile ("Gig Set").isDirectory(); } },
        { "the top bar's Rename", [&]
          {
              // The top bar renames the preset loaded last: a double click on its row loads it.
              moveTo (screenCentreOfCell (rowOf ("Deep Bass"), 2));
              xdotool ("click --repeat 2 --delay 80 1");
              ASSERT_TRUE (waitFor ([&] { return page().loadedFile == deepBass; }));
              moveTo (*editor->presetSelector_k);
          }, 3,
          "Night Bass", [&] { return SysexReader (deepBass).getPresetName() == "Night Bass"; } },
        { "SAVE AS", [&] { moveTo (*editor->saveAs_k); }, 1,
          "Keeper", [&] { return mySounds.getChildFile ("Keeper.syx").existsAsFile(); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.field);
        browser().setSelectedFile (mySounds);
        ASSERT_TRUE (waitFor ([&] { return table().currentFolder == mySounds && table().getNumRows() >= 3; }));
        c.pointAtIt();
        if (HasFatalFailure())
            return;
        RealPointer::clickDuringAQuestionToTheDisplay (c.button);
        MessageLoop::pump (300);

        typeText (c.typed, 120);
        xdotool ("key Return");
        EXPECT_TRUE (waitFor (c.done)) << "\"" << c.typed << "\" reached the field whole; the keyboard is on "
                                       << describe (juce::Component::getCurrentlyFocusedComponent());
        closeEveryPrompt();
    }
}
