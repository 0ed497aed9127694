#pragma once

#include "EditorTestFixture.h"
#include "Librarian/PresetsDisplayCells.h"
#include "Librarian/Presetsbrowser.h"
#include "MainWindow.h"
#include "RealPointer.h"

// The standalone's window as the window manager runs it, on its librarian page, driven with the
// real pointer and keyboard (xdotool) as a user drives it.

namespace StandaloneInput
{
    inline bool waitFor (std::function<bool()> condition)
    {
        return RealPointer::waitFor (std::move (condition), Patience::ms);
    }

    /** The pop-up menu in front, if one is open. */
    inline juce::Component* menuInFront()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        auto* menu = modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr;
        return menu != nullptr && menu->getName() == "menu" && menu->isShowing() ? menu : nullptr;
    }

    /** The item with that text of the pop-up menu in front, if one is open. */
    inline juce::Component* menuItem (const juce::String& text)
    {
        if (auto* menu = menuInFront())
            for (auto* item : menu->getChildren())
                if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                    return item;
        return nullptr;
    }

    /** The prompt in front, when it is one of the framework's alert windows. */
    inline juce::AlertWindow* promptInFront()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        return modal.getNumModalComponents() > 0 ? dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (0)) : nullptr;
    }

    /** Closes whatever a failed case left open, so the next case starts on the window. */
    inline void closeEveryPrompt()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int i = modal.getNumModalComponents(); --i >= 0;)
            if (auto* c = modal.getModalComponent (i))
                c->exitModalState (0);
        MessageLoop::runUntil ([&modal] { return modal.getNumModalComponents() == 0; });
    }
}

/** The standalone's window, focused, on the librarian page, with the library folder "My Sounds"
    (three presets) chosen, an empty folder "Live Set" and a full hardware bank. */
class StandaloneLibrarian : public EditorTest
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
        StandaloneInput::closeEveryPrompt();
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

    /** Right-clicks there and points at the menu's item, ready for the click that picks it. */
    void pointAtMenuItem (juce::Point<int> where, const juce::String& itemText)
    {
        using namespace StandaloneInput;
        RealPointer::moveTo (where);
        RealPointer::xdotool ("click 3");
        juce::Component* item = nullptr;
        ASSERT_TRUE (waitFor ([&] { return (item = menuItem (itemText)) != nullptr; })) << "the menu offers " << itemText;
        const auto menuShown = juce::Time::getMillisecondCounter();
        RealPointer::moveTo (*item);
        // A menu takes no click in its first quarter of a second.
        waitFor ([menuShown] { return juce::Time::getMillisecondCounter() > menuShown + 300; });
    }

    /** Right-clicks there and clicks the menu's item, as a user picks it. */
    void chooseFromMenuAt (juce::Point<int> where, const juce::String& itemText)
    {
        pointAtMenuItem (where, itemText);
        if (! testing::Test::HasFatalFailure())
            RealPointer::xdotool ("click 1");
    }

    std::unique_ptr<MainWindow> window;
    PluginAudioProcessorEditor* editor = nullptr;
    juce::File mySounds;
};
