/*
 * Checks how the setup page connects the editor to an instrument, shows its state and exchanges
 * settings with it. The fixture prepares the simulated ports, firmware words and panel sound
 * before a processor exists, and openOnSetup() then builds an editor that starts on this page. The
 * tests cover choosing ports, a remembered port that is absent, the hold-off after a change, the
 * plug-in and standalone variants and the active role. Most set controls directly and pump
 * messages until the effect shows; the last one uses the real pointer on an open menu.
 */
#include "EditorTestFixture.h"
#include "Look/ComboBoxLooks.h"
#include "Presets/Alerts.h"
#include "RealPointer.h"

// The setup page in the open editor, against a simulated instrument whose ports the editor does
// not find by itself: the user connects the editor by choosing them on the page.

namespace
{
    // The red state is read from the box's look-and-feel object, not from a colour, so it holds
    // only while that class is the one in use.
    bool isRed (juce::ComboBox& box)
    {
        return dynamic_cast<ComboboxQuartzMonoFontRed*> (&box.getLookAndFeel()) != nullptr;
    }

    /** As a pick from the box's menu arrives. */
    void choose (juce::ComboBox& box, const juce::String& text)
    {
        // Selects by text, and does nothing when no item has it. The notification is asynchronous,
        // so the box's listeners run only once the caller pumps messages.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == text)
                box.setSelectedId (box.getItemId (i), juce::sendNotificationAsync);
    }

    const juce::String usbPort = "Kolt USB";
}

class SetupPage : public EditorTest
{
protected:
    SetupPage()
    {
        // The instrument's port is second in the first list and first in the second. The mouse
        // test relies on the latter when it clicks the first item of the output menu.
        instrument.setDevices ({ "Keys", usbPort }, { usbPort, "Synth B" });
        instrument.setInstrumentPorts (usbPort, usbPort);
        // The page shows words 47, 48 and 49 as the firmware version: 1, 3 and 5 become "Kolt 9
        // 1.3.5".
        instrument.setGlobalWord (47, 1);
        instrument.setGlobalWord (48, 3);
        instrument.setGlobalWord (49, 5);

        SysexReader sound;
        sound.setPresetName ("From The Kolt");
        // The name must be set before this call, which fills the memory the dump is taken from.
        sound.fillMemoryFromPreset();
        instrument.setPanelSound (sound.getDump());
    }

    PluginAudioProcessorEditor& openOnSetup (PluginAudioProcessor& p)
    {
        putTheBankInStep (p);
        // Set before the editor is built, so that it opens on the setup page. The fixture keeps
        // the editor, and the returned reference is valid until the editors are cleared.
        p.getProperties().setValue ("currentPanel", "Setup");
        editors.push_back (std::make_unique<PluginAudioProcessorEditor> (&p));
        return *editors.back();
    }

    RecordingAlertSink alerts;
    ScopedAlertSink alertScope { alerts };
};

TEST_F (SetupPage, ChoosingTheInstrumentsPortsConnectsTheEditor)
{
    auto& p = makeProcessor();
    ASSERT_TRUE (p.getCurrentInputName().isEmpty()) << "the ports are not the instrument's usual names";
    auto& editor = openOnSetup (p);
    auto& page = *editor.panelSetup;
    ASSERT_TRUE (page.isVisible());
    EXPECT_TRUE (isRed (*page.midiInputCombo));
    EXPECT_EQ (page.midiInputCombo->getText(), "");

    // Both picks are only queued here; they take effect while the wait below pumps messages.
    choose (*page.midiOutputCombo, usbPort);
    choose (*page.midiInputCombo, usbPort);

    // That no notice is up means something only after start-up has run for a while, hence the wait
    // for eight ticks.
    ASSERT_TRUE (pumpUntil ([&] { return editor.getStartupTickCount() >= 8; }));
    EXPECT_EQ (editor.getNoConnectionWindow(), nullptr) << "the instrument answered";
    EXPECT_TRUE (pumpUntil ([&] { return p.getCurrentPresetCopy().getPresetName() == "From The Kolt"; }))
        << "the panel got the instrument's sound";
    EXPECT_TRUE (pumpUntil ([&] { return page.firmwareLabel->getText() == "Kolt 9 1.3.5"; }))
        << page.firmwareLabel->getText();
    EXPECT_FALSE (isRed (*page.midiInputCombo));
    EXPECT_FALSE (isRed (*page.midiOutputCombo));
    EXPECT_FALSE (editor.panelLibrarian->hardwareDisconnected_l->isVisible());
    EXPECT_EQ (p.getProperties().getValue ("DefaultMidiInput"), usbPort);
    EXPECT_EQ (p.getProperties().getValue ("DefaultMidiOutput"), usbPort);
    EXPECT_TRUE (alerts.getAlerts().empty());
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

TEST_F (SetupPage, ASettingChangedOnThePageReachesTheInstrumentAndComesBackOnTheNextDump)
{
    auto& p = makeProcessor();
    p.openMidiOut (usbPort, false);
    p.openMidiIn (usbPort, false, 1);
    auto& editor = openOnSetup (p);
    auto& page = *editor.panelSetup;
    // The cast to a reference throws if the setting's control is not a slider, which fails the
    // test at once.
    auto& brightness = dynamic_cast<juce::Slider&> (*page.findSetting ("led_brightness"));
    ASSERT_TRUE (pumpUntil ([&] { return page.firmwareLabel->getText() == "Kolt 9 1.3.5"; }));

    // The synchronous notification has the change handled before the wait, so word 54 can be read
    // straight after it.
    brightness.setValue (144, juce::sendNotificationSync);
    instrument.waitUntilIdle();
    EXPECT_EQ (instrument.getGlobalWord (54), 144);

    // A dump asked for now shows the instrument's value once the hold-off is over.
    instrument.setGlobalWord (54, 20);
    p.requestGlobal();
    // The condition never holds, so this simply pumps messages for 300 ms, giving the dump time to
    // arrive inside the hold-off.
    pumpUntil ([] { return false; }, 300);
    EXPECT_EQ (brightness.getValue(), 144.0) << "held off for a second after the change";

    // Timer 1 runs for as long as the hold-off. The first dump did not move the slider, so another
    // is requested: it stays at 144 until then and goes to 20 after.
    ASSERT_TRUE (pumpUntil ([&] { return ! page.isTimerRunning (1); }));
    p.requestGlobal();
    EXPECT_TRUE (pumpUntil ([&] { return brightness.getValue() == 20.0; }));
}

TEST_F (SetupPage, AnAbsentRememberedInputIsShownRedAndTheLibrarianSaysDisconnected)
{
    {
        // A first processor stores the ports and is destroyed, so the next one has to read them
        // from the saved settings. The block ends with it because the reference is no longer
        // valid.
        auto& first = makeProcessor();
        first.getProperties().setValue ("DefaultMidiInput", "Old Interface");
        first.getProperties().setValue ("DefaultMidiOutput", usbPort);
        first.getProperties().saveIfNeeded();
        processors.clear();
    }

    auto& p = makeProcessor();
    auto& editor = openOnSetup (p);
    auto& page = *editor.panelSetup;
    pumpUntil ([] { return false; }, 100);

    EXPECT_EQ (page.midiInputCombo->getText(), "Old Interface");
    EXPECT_TRUE (isRed (*page.midiInputCombo));
    // The remembered output is present, so only the input is red. Without an input no answer can
    // arrive, and the page reports the instrument as disconnected.
    EXPECT_FALSE (isRed (*page.midiOutputCombo));
    EXPECT_EQ (page.firmwareLabel->getText(), "Disconnected");
    EXPECT_TRUE (editor.panelLibrarian->hardwareDisconnected_l->isVisible());
    EXPECT_EQ (editor.panelLibrarian->hardwareDisconnected_l->getText(), "HARDWARE DISCONNECTED");

    choose (*page.midiInputCombo, usbPort);
    EXPECT_TRUE (pumpUntil ([&] { return ! isRed (*page.midiInputCombo); }));
    EXPECT_TRUE (pumpUntil ([&] { return ! editor.panelLibrarian->hardwareDisconnected_l->isVisible(); }))
        << "the instrument's answer hides it again";
}

TEST_F (SetupPage, TheAdvancedSettingsOpenFromTheirButtonInThePlugInsOnly)
{
    auto& plugIn = openOnSetup (makeProcessor());
    ASSERT_NE (plugIn.panelSetup->advancedSettingsButton, nullptr);
    EXPECT_FALSE (plugIn.panelSetup->advancedSettingsButton->getClickingTogglesState());
    // Each editor holds a pointer to its processor, so the editors go first.
    editors.clear();
    processors.clear();

    auto& standalone = openOnSetup (makeProcessor (HostKind::other, true));
    EXPECT_EQ (standalone.panelSetup->advancedSettingsButton, nullptr);
}

TEST_F (SetupPage, AnInstanceThatBecomesTheActiveOneAsksForTheSettingsSoon)
{
    auto& p = makeProcessor();
    auto& page = *openOnSetup (p).panelSetup;
    // Stopped beforehand, so that finding timer 2 running afterwards shows that taking the role
    // started it.
    page.stopTimer (2);

    p.instanceIsActive = false;
    p.decideActiveRole(); // alone in its process, it takes the role back

    EXPECT_TRUE (p.instanceIsActive);
    EXPECT_TRUE (page.isTimerRunning (2));
    EXPECT_EQ (page.getTimerInterval (2), 20);
}

TEST_F (SetupPage, APortPickedFromItsMenuWithTheMouseIsOpened)
{
    auto& p = makeProcessor();
    auto& editor = openOnSetup (p);
    RealPointer::showOnDesktop (editor);
    auto& box = *editor.panelSetup->midiOutputCombo;
    ASSERT_TRUE (isRed (box));

    // Without ports the editor says it cannot reach the instrument; the user carries on.
    ASSERT_TRUE (RealPointer::waitFor ([&] { return editor.getNoConnectionWindow() != nullptr; }));
    // The notice is dismissed before the box is clicked, and the wait for exactly one modal
    // component then stands for the open menu.
    auto& notice = *editor.getNoConnectionWindow();
    RealPointer::moveTo (notice.getContinueButton());
    RealPointer::xdotool ("click 1");
    ASSERT_TRUE (RealPointer::waitFor ([&] { return ! notice.isVisible(); }));

    RealPointer::moveTo (box);
    RealPointer::xdotool ("click 1");
    auto* modals = juce::ModalComponentManager::getInstance();
    ASSERT_TRUE (RealPointer::waitFor ([modals] { return modals->getNumModalComponents() == 1; }));

    // The menu lists the outputs in their order: the instrument's first.
    const auto menuShown = juce::Time::getMillisecondCounter();
    // Index 0 is the front modal component, here the menu, and its children are the items. Two
    // outputs should give at least two of them.
    auto* menu = modals->getModalComponent (0);
    ASSERT_GE (menu->getNumChildComponents(), 2);
    RealPointer::moveTo (*menu->getChildComponent (0));
    // A menu takes no click in its first quarter of a second.
    RealPointer::waitFor ([menuShown] { return juce::Time::getMillisecondCounter() > menuShown + 300; });
    RealPointer::xdotool ("click 1");

    EXPECT_TRUE (RealPointer::waitFor ([&] { return p.getOpenOutputName() == usbPort; }));
    EXPECT_EQ (box.getText(), usbPort);
    EXPECT_FALSE (isRed (box));
    EXPECT_EQ (p.getProperties().getValue ("DefaultMidiOutput"), usbPort);
}
