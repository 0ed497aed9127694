/*
 * Each test prepares the simulated instrument and the properties first, then builds the window,
 * waits until the page shows a text that can only have come from the instrument, and writes the
 * PNG. That order matters: the panel to open is taken from the properties, and a picture taken
 * before the answer would show an unfilled page. The window is local to each test and so is
 * destroyed before the fixture and its processor.
 */
#include "ParameterLookup.h"
#include "Parameters/GlobalSettingsTable.h"
#include "Screenshots.h"

// Writes the README's pictures of the setup and mapping pages when KOLT9_SCREENSHOT_DIR names a
// folder, with the editor connected to an instrument that has sent its settings and its mapping.

class PageScreenshots : public ScreenshotTest
{
protected:
    /** The instrument's settings, by their names. */
    void setInstrumentSettings (std::initializer_list<std::pair<const char*, int>> values)
    {
        const auto table = GlobalSettingsTable::fromEmbeddedTable();
        for (auto& [name, value] : values)
            instrument.setGlobalWord (table.findByName (name)["StructureID"].toString().getIntValue(), value);
    }
};

// A remembered keyboard controller that is not plugged in is shown red.
TEST_F (PageScreenshots, WriteTheSetupPagePicture)
{
    // The remembered controller set further down, "Studio Keys 49", is deliberately not among
    // these devices.
    instrument.setDevices ({ kolt, "USB MIDI Interface" }, { kolt, "USB MIDI Interface" });
    setInstrumentSettings ({ { "knob_mode", 2 }, { "keyboard_priority", 2 }, { "tuning_scale", 3 }, { "lcd_contrast", 84 },
                             { "led_brightness", 150 }, { "pitch_variance_int", 25 }, { "pressure_min", 200 },
                             { "pressure_max", 8192 }, { "pressure_slew", 200 }, { "menu_wrap", 1 }, { "local_ctl_keys", 1 },
                             { "local_ctl_wheels", 1 }, { "local_ctl_panel", 1 }, { "load_preset_modwheel", 1 },
                             { "step_display_chase", 1 }, { "midi_channel_in", 16 }, { "midi_channel_out", 0 },
                             { "MidiPathIn", 3 }, { "MidiPathOut", 3 }, { "poly_voice_max", 3 }, { "program_change_Tx", 1 },
                             { "program_change_Rx", 1 }, { "midi_out_keys", 1 }, { "midi_out_wheels", 1 }, { "midi_out_panel", 1 },
                             { "send_clock", 1 }, { "follow_spp", 1 } });
    // These three words are written by number, past the lookup by name.
    instrument.setGlobalWord (47, 1);
    instrument.setGlobalWord (48, 3);
    instrument.setGlobalWord (49, 5);
    // The sound in the instrument's panel is made from an empty reader with only a name and a
    // category set. They have to be set before fillMemoryFromPreset(), and the dump is taken last.
    SysexReader sound;
    sound.setPresetName ("Warm Pad");
    sound.setPresetCategory (7);
    sound.fillMemoryFromPreset();
    instrument.setPanelSound (sound.getDump());

    auto& p = processor();
    // All three properties have to be in place before the window is built, since the editor takes
    // its first state from them.
    p.getProperties().setValue ("KbControllerInput", "Studio Keys 49");
    p.getProperties().setValue ("KnobBehavior", "Vertical");
    p.getProperties().setValue ("currentPanel", "Setup");

    auto window = std::make_unique<PluginAudioProcessorEditorContainer> (p);
    // The container has made the editor itself, so the processor is told about it by hand.
    p.editor = window->getEditor();
    auto& page = *window->getEditor()->panelSetup;
    window->getWindowComponent().setBounds (0, 0, 1440, 852);

    const auto end = juce::Time::getMillisecondCounter() + 5000;
    // The firmware text appears only after the instrument has answered. The loop ends on the text
    // or after five seconds, and the assertion below tells which of the two it was.
    while (page.firmwareLabel->getText() != "Kolt 9 1.3.5" && juce::Time::getMillisecondCounter() < end)
        pump (20);
    ASSERT_EQ (page.firmwareLabel->getText(), "Kolt 9 1.3.5");
    // Leaves time for the remaining settings and repaints that follow the firmware text.
    pump (200);

    // Two pictures of the same moment: the whole window, then the page alone. Each is cut by the
    // component's own local bounds, so the second has no frame or header around it.
    Screenshots::writePng (*window, window->getLocalBounds(), folder.getChildFile ("setup-page.png"));
    Screenshots::writePng (page, page.getLocalBounds(), folder.getChildFile ("setup-page-detail.png"));
}

TEST_F (PageScreenshots, WriteTheMappingPagePicture)
{
    instrument.setDevices ({ kolt }, { kolt });
    // These words decide what the page shows beside the controller rows, so they are set before
    // the editor asks for them.
    setInstrumentSettings ({ { "ext_pitch_map", 0 }, { "ext_vol_map", 89 }, { "ext_gate_map", 252 }, { "ext_gate_invert", 0 },
                             { "map_per_preset", 1 } });

    auto& p = processor();
    std::map<int, int> mapping;
    // Controller numbers with the parameter descriptions they get. A description must match the
    // parameter's own text, because the id is found by it.
    const std::pair<int, const char*> assigned[] = {
        { 1, "Mod Wheel" }, { 3, "LFO1 Rate" }, { 4, "Mod1 Pitch Amt" }, { 5, "Glide Time" }, { 7, "Output Volume" },
        { 8, "Arp Rate" }, { 9, "Arp Gate Len" }, { 10, "Arp Swing" }, { 11, "Osc2 Beat" }, { 12, "Filter Drive" },
        { 13, "Osc2 Frequency" }, { 14, "Osc1 Level" }, { 15, "SubOsc Level" }, { 16, "Osc2 Level" }, { 17, "Noise Level" },
        { 19, "Filter Resonance" }, { 20, "Filter EG Amt" }, { 21, "Filter KB Amt" }, { 23, "F EG Attack" }, { 24, "F EG Decay" },
        { 25, "F EG Sustain" }, { 26, "F EG Release" }, { 27, "A EG Attack" }, { 28, "A EG Decay" }, { 29, "A EG Sustain" },
        { 30, "A EG Release" }, { 65, "Glide On" }, { 69, "Arp On" }, { 70, "Arp Latch" }, { 74, "Filter Cutoff" },
        { 85, "LFO2 Rate" }, { 86, "Mod2 Pitch Amt" }, { 88, "Mod2 Filter Amt" }, { 90, "Seq Mod Amount" },
    };
    for (auto& [controller, description] : assigned)
        mapping[controller] = parameterIdByDescription (p.getParametersManager(), description) + 1;
    instrument.setMapping (mapping);
    p.getProperties().setValue ("currentPanel", "Mapping");

    auto window = std::make_unique<PluginAudioProcessorEditorContainer> (p);
    p.editor = window->getEditor();
    auto& page = *window->getEditor()->panelMapping;
    window->getWindowComponent().setBounds (0, 0, 1440, 852);

    // Row index 73 is controller 74. Its text comes from the mapping just given to the instrument,
    // so it shows that the answer has arrived.
    ASSERT_TRUE (pumpUntil ([&] { return page.ccCombos[73]->getText() == "Filter Cutoff"; }));
    pump (200);
    Screenshots::writePng (*window, window->getLocalBounds(), folder.getChildFile ("mapping-page.png"));
}
