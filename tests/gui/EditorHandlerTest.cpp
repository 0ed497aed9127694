/*
 * Starts a processor whose remembered ports are opened by the MIDI port handler, opens the editor
 * on its setup page, and checks that the page, the librarian and the missing window all agree that
 * the instrument is connected.
 */
#include <gtest/gtest.h>
#include "BankFolder.h"
#include "HandlerTest.h"
#include "Look/ComboBoxLooks.h"
#include "PluginEditor.h"

// The whole editor with its ports opened through the MIDI port handler.

class EditorThroughHandler : public HandlerTest
{
protected:
    static bool isRed (juce::ComboBox& box)
    {
        return dynamic_cast<ComboboxQuartzMonoFontRed*> (&box.getLookAndFeel()) != nullptr;
    }
};

TEST_F (EditorThroughHandler, TheSetupPageShowsThePortsTheHandlerOpened)
{
    // Globals 47, 48 and 49 hold 1, 3 and 5, which the firmware label must later show as "1.3.5".
    // They are set before the start, so a reply to the editor's request already carries them.
    instrument.setGlobalWord (47, 1);
    instrument.setGlobalWord (48, 3);
    instrument.setGlobalWord (49, 5);
    rememberPorts (kolt, kolt, "Keys");
    startWithHandler (TransportMode::pipeConnection, HostKind::other, { kolt, "Keys" }, { kolt });
    // The bank is in step, so the librarian asks nothing of its own.
    BankFolder::write (processor->getFolders().hardwareBankFolder);
    processor->getProperties().setValue ("currentPanel", "Setup");

    PluginAudioProcessorEditor editor (processor.get());
    auto& page = *editor.panelSetup;
    EXPECT_TRUE (waitFor ([&] { return page.firmwareLabel->getText() == "Kolt 9 1.3.5"; }))
        << page.firmwareLabel->getText();

    for (auto* box : { page.midiInputCombo, page.midiOutputCombo, page.kbControllerCombo })
        EXPECT_FALSE (isRed (*box)) << box->getText();
    EXPECT_FALSE (editor.panelLibrarian->hardwareDisconnected_l->isVisible());
    EXPECT_EQ (editor.getNoConnectionWindow(), nullptr);
}
