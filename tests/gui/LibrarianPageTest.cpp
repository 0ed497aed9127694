#include "BankFolder.h"
#include "EditorTestFixture.h"

// The librarian page in a window on the virtual display, with a full bank of slot files: its
// picture for the README and real mouse drags between its rows (xdotool).

namespace
{
    void xdotool (const juce::String& arguments)
    {
        juce::ChildProcess process;
        ASSERT_TRUE (process.start ("xdotool " + arguments));
        process.waitForProcessToFinish (5000);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
    }

    template <typename Condition>
    bool pumpUntil (Condition done, int timeoutMs = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! done() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return done();
    }

    juce::File screenshotFolder()
    {
        const auto path = juce::SystemStats::getEnvironmentVariable ("KOLT9_SCREENSHOT_DIR", {});
        return path.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }
}

class LibrarianPage : public EditorTest
{
protected:
    void openWindow()
    {
        auto& p = processor();
        BankFolder::write (p.getFolders().hardwareBankFolder);
        window = std::make_unique<PluginAudioProcessorEditorContainer> (p);
        editor = window->getEditor();
        window->getWindowComponent().setBounds (0, 0, 1440, 852);
        window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window->setTopLeftPosition ({ 20, 20 });
        window->setVisible (true);
        window->toFront (true);
        editor->showLibrarian_k->setToggleState (true, juce::sendNotificationSync);
        pump (300);
    }

    void TearDown() override
    {
        window = nullptr;
    }

    HardwareBank& bank() { return *editor->panelLibrarian->hardwareBank; }

    juce::Point<int> screenCentreOfRow (int row)
    {
        auto& table = bank().bankTable;
        table.scrollToEnsureRowIsOnscreen (row);
        pump (50);
        auto area = table.getRowPosition (row, true);
        return table.localPointToGlobal (area.getCentre().withX (area.getX() + 120));
    }

    std::unique_ptr<PluginAudioProcessorEditorContainer> window;
    PluginAudioProcessorEditor* editor = nullptr;
};

TEST_F (LibrarianPage, AMouseDragOfOneSlotOntoAnotherExchangesThem)
{
    openWindow();
    const auto folder = bank().bankFolder;
    const auto third = BankFolder::presetNameIn (folder, 3), eighth = BankFolder::presetNameIn (folder, 8);

    const auto from = screenCentreOfRow (3);
    const auto to = screenCentreOfRow (8);
    xdotool ("mousemove " + juce::String (from.x) + " " + juce::String (from.y));
    xdotool ("click 1");
    xdotool ("mousedown 1");
    for (int step = 1; step <= 6; ++step)
        xdotool ("mousemove " + juce::String (from.x) + " " + juce::String (from.y + (to.y - from.y) * step / 6));
    EXPECT_EQ (bank().dragOverRow, 8) << "the row under the drag is highlighted";
    xdotool ("mouseup 1");

    ASSERT_TRUE (pumpUntil ([&] { return BankFolder::presetNameIn (folder, 3) == eighth; }));
    EXPECT_EQ (BankFolder::presetNameIn (folder, 8), third);
    EXPECT_TRUE (bank().rowModified[3] && bank().rowModified[8]);
    EXPECT_FALSE (bank().rowModified[4]);
    EXPECT_EQ (bank().getPresetName (3), eighth) << "the table shows the exchange";
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.syx"), 256);
}

TEST_F (LibrarianPage, WriteTheReadmePicture)
{
    const auto folder = screenshotFolder();
    if (folder == juce::File())
        GTEST_SKIP() << "KOLT9_SCREENSHOT_DIR is not set";
    folder.createDirectory();

    openWindow();
    auto& page = *editor->panelLibrarian;
    for (int slot : { 4, 5, 9 })
        bank().rowModified[(size_t) slot] = true;
    bank().loadHardwarePreset (2);
    bank().reloadFolder();
    bank().bankTable.selectRow (6);
    page.synthPresent = true;
    page.handleCommandMessage (3);
    pump (300);

    const auto image = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    auto file = folder.getChildFile ("librarian.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}
