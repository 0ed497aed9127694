/*
 * Builds an editor against a simulated instrument filled with chosen settings and writes two
 * pictures of the setup page, one in its window and one by itself. The instrument and the stored
 * properties are prepared before the window is created, since the editor reads them as it starts.
 * The pictures wait for the firmware text, which shows that the instrument has answered.
 */
#include "Parameters/GlobalSettingsTable.h"
#include "Screenshots.h"

// Writes the README's picture of the setup page when KOLT9_SCREENSHOT_DIR names a folder: the
// editor connected to the instrument, which has sent its settings, and a remembered keyboard
// controller that is not plugged in, shown red.

class SetupScreenshots : public ScreenshotTest
{
protected:
    /** The instrument's settings, by their names. */
    void setInstrumentSettings (std::initializer_list<std::pair<const char*, int>> values)
    {
        // The embedded table turns each setting's name into the number of its global word, so the
        // list in the test can use names.
        const auto table = GlobalSettingsTable::fromEmbeddedTable();
        for (auto& [name, value] : values)
            instrument.setGlobalWord (table.findByName (name)["StructureID"].toString().getIntValue(), value);
    }
};

TEST_F (SetupScreenshots, WriteTheReadmePicture)
{
    const juce::String kolt = SimulatedInstrument::defaultPortName;
    instrument.setDevices ({ kolt, "USB MIDI Interface" }, { kolt, "USB MIDI Interface" });
    setInstrumentSettings ({ { "knob_mode", 2 }, { "keyboard_priority", 2 }, { "tuning_scale", 3 }, { "lcd_contrast", 84 },
                             { "led_brightness", 150 }, { "pitch_variance_int", 25 }, { "pressure_min", 200 },
                             { "pressure_max", 8192 }, { "pressure_slew", 200 }, { "menu_wrap", 1 }, { "local_ctl_keys", 1 },
                             { "local_ctl_wheels", 1 }, { "local_ctl_panel", 1 }, { "load_preset_modwheel", 1 },
                             { "step_display_chase", 1 }, { "midi_channel_in", 16 }, { "midi_channel_out", 0 },
                             { "MidiPathIn", 3 }, { "MidiPathOut", 3 }, { "poly_voice_max", 3 }, { "program_change_Tx", 1 },
                             { "program_change_Rx", 1 }, { "midi_out_keys", 1 }, { "midi_out_wheels", 1 }, { "midi_out_panel", 1 },
                             { "send_clock", 1 }, { "follow_spp", 1 } });
    // These three words make up the version "1.3.5" in the text awaited below.
    instrument.setGlobalWord (47, 1);
    instrument.setGlobalWord (48, 3);
    instrument.setGlobalWord (49, 5);
    SysexReader sound;
    sound.setPresetName ("Warm Pad");
    sound.setPresetCategory (7);
    // Name and category are set before this call, because the dump is taken from the memory it
    // fills.
    sound.fillMemoryFromPreset();
    instrument.setPanelSound (sound.getDump());

    auto& p = processor();
    // This name is not among the devices set above, which is what makes the controller count as
    // unplugged.
    p.getProperties().setValue ("KbControllerInput", "Studio Keys 49");
    p.getProperties().setValue ("KnobBehavior", "Vertical");
    p.getProperties().setValue ("currentPanel", "Setup");

    auto window = std::make_unique<PluginAudioProcessorEditorContainer> (p);
    p.editor = window->getEditor();
    auto& page = *window->getEditor()->panelSetup;
    window->getWindowComponent().setBounds (0, 0, 1440, 852);

    // Gives up after five seconds, so that an instrument that stays silent ends in the failed
    // assertion below and not in an endless loop.
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (page.firmwareLabel->getText() != "Kolt 9 1.3.5" && juce::Time::getMillisecondCounter() < end)
        pump (20);
    ASSERT_EQ (page.firmwareLabel->getText(), "Kolt 9 1.3.5");
    // The firmware text may show before the rest has been redrawn, so messages are pumped a little
    // longer before the snapshots.
    pump (200);

    Screenshots::writePng (*window, window->getLocalBounds(), folder.getChildFile ("setup-page.png"));
    Screenshots::writePng (page, page.getLocalBounds(), folder.getChildFile ("setup-page-detail.png"));
}
