/*
 * Keeps the setup page as fixed data: rows for its controls, frames and legends for the picture
 * behind them, and the lookups into those rows. Small builders start from setting() and add what
 * one kind of row needs, so a row states just what differs from the defaults. table() builds the
 * rows once; controls() hands them out in order, while the two find() overloads scan them by
 * member or by setting name. createLedSwitch() turns a row's led value into a component.
 */
#include "PanelSetupLayout.h"
#include "CustomComponents/LedSelectorSwitches.h"

namespace SetupLayout
{
namespace
{
    // Bounds given in pixels of the design size.
    constexpr Fractions px (float x, float y, float w, float h)
    {
        // x and w are divided by 1440, y and h by 328, which frees the table from the page's real
        // size: px (27, 30, 70, 20) gives about 0.0188, 0.0915, 0.0486 and 0.061.
        return { x / (float) designWidth, y / (float) designHeight, w / (float) designWidth, h / (float) designHeight };
    }

    // Leaves member at Member::setting, so a row made here directly is one that find() by name can
    // return. The strings are kept as pointers, not copied, so they must live as long as the
    // table, as literals do.
    Control setting (const char* name, Kind kind, int min, int max, Fractions bounds, const char* caption, Place place = Place::above)
    {
        Control c;
        c.name = name;
        c.kind = kind;
        c.min = min;
        c.max = max;
        c.bounds = bounds;
        c.caption = caption;
        c.place = place;
        return c;
    }

    // Takes the row by value and returns the changed copy, so it can wrap another builder inside
    // the table. With a skew of 1.4 on 0..255, a juce::Slider has about 155 at mid-travel (255 *
    // 0.5^(1/1.4)) instead of 127.5, which gives the upper values more of the track.
    Control skewed (Control c, double skew)
    {
        c.skew = skew;
        return c;
    }

    Control toggle (const char* name, Fractions bounds, const char* caption, Place place = Place::above)
    {
        return setting (name, Kind::toggle, 0, 1, bounds, caption, place);
    }

    // The range stays 0..0 because a combo box selects by item id, and items says which ids exist.
    // Leaving member out makes the row a setting found by name; passing one makes it reachable by
    // that member instead.
    Control combo (const char* name, Items items, Fractions bounds, const char* emptyText, const char* caption, Member member = Member::setting)
    {
        auto c = setting (name, Kind::comboBox, 0, 0, bounds, caption);
        c.items = items;
        c.emptyText = emptyText;
        c.member = member;
        return c;
    }

    // marks needs one entry for each value from 0 to max, so max + 1 in all: "OFF|ARP|ON" goes
    // with max 2, and value 1 is ARP. Change both together when a switch gains or loses a
    // position.
    Control ledSwitch (const char* name, Led led, int max, Fractions bounds, const char* caption, const char* marks,
                       Place place = Place::above, Place marksPlace = Place::right)
    {
        auto c = setting (name, Kind::ledSwitch, 0, max, bounds, caption, place);
        c.led = led;
        c.marks = marks;
        c.marksPlace = marksPlace;
        return c;
    }

    // The name stays empty unless the caller sets it afterwards, so m is what identifies the row.
    Control member (Member m, Kind kind, Fractions bounds, const char* caption = "", Place place = Place::above)
    {
        auto c = setting ("", kind, 0, 0, bounds, caption, place);
        c.member = m;
        return c;
    }

    // The sign of step gives the direction: 128 raises the field, -128 lowers it. field has to
    // repeat the name of a setting row such as "pressure_min"; the 0..16383 range is held by that
    // row, while min and max stay 0 here.
    Control stepper (Member m, Fractions bounds, const char* field, int step)
    {
        auto c = member (m, Kind::stepButton, bounds);
        c.steppedField = field;
        c.step = step;
        return c;
    }

    // The version and firmware rows get the same component name, so only their member tells them
    // apart.
    Control labelled (Member m, Fractions bounds)
    {
        auto c = member (m, Kind::label, bounds, "", Place::none);
        c.name = "new label";
        return c;
    }

    // The rows are built on the first call and never change afterwards, so the pointers from
    // find() and the span from controls() stay valid until the program ends.
    const std::vector<Control>& table()
    {
        // Names must be unique among the setting rows, because the search by name stops at the
        // first match. Rows with another member may share one, as the two "MidiOutputs" rows do.
        static const std::vector<Control> rows {
            // GLOBAL SETTINGS
            combo ("tuning_scale", Items::tuningScale, px (27, 30, 70, 20), "0", "TUNING SCALE"),
            setting ("pitch_variance_int", Kind::varianceField, 0, 400, px (117, 31, 73, 20), "PITCH VARIANCE"),
            ledSwitch ("keyboard_priority", Led::keyboardPriority, 3, px (29, 85, 49, 86), "KB PRIORITY",
                       "LOW NOTE|HIGH NOTE|LAST NOTE|PER-PRESET"),
            ledSwitch ("knob_mode", Led::knobMode, 2, px (125, 101, 49, 70), "POT MODE", "ABSOLUTE|PASS-THRU|RELATIVE"),
            setting ("pressure_min", Kind::numberField, 0, 16383, px (243, 44, 63, 20), "MIN"),
            setting ("pressure_max", Kind::numberField, 0, 16383, px (243, 96, 63, 20), "MAX"),
            setting ("pressure_slew", Kind::numberField, 0, 16383, px (243, 147, 63, 20), "SLEW"),
            toggle ("tune_pot_edit", px (401, 43, 36, 24), "TUNE POT EDIT"),
            toggle ("load_preset_modwheel", px (401, 95, 36, 24), "LOAD PRESET MW"),
            toggle ("menu_wrap", px (401, 147, 36, 24), "MENU WRAP"),
            toggle ("local_ctl_keys", px (527, 43, 36, 24), "KEYS"),
            toggle ("local_ctl_wheels", px (527, 94, 36, 24), "WHEELS"),
            toggle ("local_ctl_panel", px (527, 147, 36, 24), "PANEL"),
            setting ("lcd_contrast", Kind::linearSlider, 0, 127, px (255, 220, 324, 25), "LCD CONTRAST"),
            skewed (setting ("led_brightness", Kind::linearSlider, 0, 255, px (255, 270, 324, 25), "LED BRIGHTNESS"), 1.4),

            // SEQUENCER OPTIONS
            ledSwitch ("arp_transpose_main", Led::arpTransposeMain, 1, px (621, 30, 49, 54), "REF NOTE", "FIRST NOTE|MID C"),
            toggle ("seq_latch_restart", px (699, 60, 36, 24), "LATCH\nRESTART"),
            toggle ("step_display_chase", px (633, 120, 36, 24), "PAGE\nCHASE"),
            toggle ("seq_delay_pgm_chg", px (699, 120, 36, 24), "DELAY\nPGM CHG"),
            ledSwitch ("arp_midi_output_mode", Led::arpMidiOutputMode, 1, px (631, 222, 42, 38), "MIDI OUT\nMODE", "SEQ|KEYS",
                       Place::below, Place::above),
            toggle ("arp_phase_mode", px (699, 236, 36, 24), "PHASE\nRESET", Place::below),

            // MIDI SETTINGS
            combo ("midi_channel_in", Items::channelsAndAll, px (976, 58, 67, 20), "0", "IN CHANNEL"),
            combo ("midi_channel_out", Items::channels, px (976, 148, 67, 20), "0", "OUT CHANNEL"),
            ledSwitch ("MidiPathIn", Led::usbDin, 3, px (1090, 31, 36, 53), "IN PORTS", "OFF|DIN|USB|BOTH"),
            ledSwitch ("MidiPathOut", Led::usbDin, 3, px (1090, 120, 36, 53), "OUT PORTS", "OFF|DIN|USB|BOTH"),
            ledSwitch ("MidiPathDINMerge", Led::usbDin, 3, px (990, 206, 36, 53), "ECHO DIN IN", "OFF|DIN|USB|BOTH"),
            ledSwitch ("MidiPathUSBMerge", Led::usbDin, 3, px (1090, 207, 36, 53), "ECHO USB IN", "OFF|DIN|USB|BOTH"),
            combo ("poly_voice_number", Items::polyNumber, px (1172, 58, 67, 20), "0", "POLY NUMBER"),
            combo ("poly_voice_max", Items::channels, px (1172, 148, 67, 20), "0", "POLY MAX"),
            toggle ("program_change_Tx", px (1160, 236, 36, 24), "SEND"),
            toggle ("program_change_Rx", px (1211, 236, 36, 24), "RECEIVE"),
            toggle ("midi_out_keys", px (1282, 43, 36, 24), "KEYS"),
            toggle ("midi_out_wheels", px (1282, 95, 36, 24), "WHEELS"),
            toggle ("midi_out_panel", px (1282, 148, 36, 24), "PANEL"),
            ledSwitch ("midi_out_cc14b", Led::outFilters, 1, px (1353, 38, 37, 54), "RESOLUTION", "7 BIT|14 BIT"),
            ledSwitch ("midi_out_nrpn", Led::outFilters, 1, px (1353, 118, 37, 54), "CONTROLLER TYPE", "CC|NRPN"),
            ledSwitch ("send_clock", Led::sendClock, 2, px (1281, 222, 37, 38), "SEND\nCLOCK", "OFF|ARP|ON", Place::below),
            toggle ("send_start_stop", px (1330, 236, 36, 24), "SEND\nST/STP", Place::below),
            toggle ("follow_spp", px (1378, 236, 36, 24), "FOLLOW\nSPP", Place::below),

            // The global settings' own buttons.
            member (Member::factoryReset, Kind::pushButton, px (44, 239, 36, 24), "RESTORE DEFAULT\nGLOBAL SETTINGS", Place::around),
            member (Member::noteCalibration, Kind::toggle, px (157, 239, 36, 24), "START / STOP\nNOTE CALIBRATION", Place::around),
            stepper (Member::pressureMinUp, px (310, 42, 11, 11), "pressure_min", 128),
            stepper (Member::pressureMinDown, px (310, 56, 11, 11), "pressure_min", -128),
            stepper (Member::pressureMaxUp, px (310, 95, 11, 11), "pressure_max", 128),
            stepper (Member::pressureMaxDown, px (310, 109, 11, 11), "pressure_max", -128),
            stepper (Member::pressureSlewUp, px (310, 146, 11, 11), "pressure_slew", 128),
            stepper (Member::pressureSlewDown, px (310, 160, 11, 11), "pressure_slew", -128),

            // EDITOR SETTINGS
            combo ("Midiinputs", Items::ports, { 0.5313f, 0.0915f, 0.1257f, 0.061f }, "Please choose...", "MIDI INPUT", Member::midiInput),
            combo ("MidiOutputs", Items::ports, { 0.5313f, 0.2652f, 0.1257f, 0.061f }, "Please choose...", "MIDI OUTPUT", Member::midiOutput),
            combo ("MidiOutputs", Items::ports, { 0.5313f, 0.4482f, 0.1257f, 0.061f }, "Please choose...", "KB CONTROLLER", Member::kbController),
            combo ("EchoMIDIFromHost", Items::echo, { 0.6125f, 0.7195f, 0.0451f, 0.061f }, "CHOOSE", "ECHO MIDI", Member::echoMidi),
            combo ("", Items::knobBehavior, { 0.5313f, 0.7195f, 0.0743f, 0.061f }, "", "KNOB RESPONSE", Member::knobBehavior),
            labelled (Member::version, { 0.5354f, 0.8628f, 0.0639f, 0.0427f }),
            labelled (Member::firmware, { 0.5972f, 0.8628f, 0.0792f, 0.0427f }),

            member (Member::advancedSettings, Kind::pushButton, px (910, 190, 36, 24), "MIDI DRIVER", Place::left),
        };
        return rows;
    }

    // Frames are in page coordinates, also for a box inside a group: ARPEGGIATOR covers x 611..743
    // and y 190..296, within SEQUENCER OPTIONS at 600..752 and 0..302. Moving a group therefore
    // means moving its box, legends and controls as well.
    const Group groupTable[] {
        { "GLOBAL SETTINGS", px (12, 0, 582, 302) },
        { "SEQUENCER OPTIONS", px (600, 0, 152, 302) },
        { "ARPEGGIATOR", px (611, 190, 132, 106), true },
        { "EDITOR SETTINGS", px (758, 0, 199, 302) },
        { "MIDI SETTINGS", px (963, 0, 463, 302) },
    };

    // Nothing ties a legend to the controls under it; the numbers alone line them up. "OUT
    // FILTERS" runs from x 1250 to 1350, centred on 1300, as are its toggles at 1282 with width
    // 36.
    const Legend legendTable[] {
        { "PRESSURE CAL", px (232, 17, 100, 11) },
        { "LOCAL CONTROL", px (492, 17, 104, 11) },
        { "PGM CHANGE", px (1156, 210, 95, 11) },
        { "OUT FILTERS", px (1250, 17, 100, 11) },
        { "CLOCK OPTIONS", px (1278, 210, 140, 11) },
    };
}

std::span<const Control> controls() { return table(); }
std::span<const Group> groups() { return groupTable; }
std::span<const Legend> legends() { return legendTable; }

Fractions advancedCaptionArea()
{
    // The pointer is used unchecked because the table always has this row; whoever removes the row
    // must change this function too.
    const auto key = find (Member::advancedSettings)->bounds;
    // Derived from the button's own row so that the caption moves with it. With the button at x
    // 910 the area runs from 810 to 906, which leaves a gap of 4 design pixels.
    return { key.x - 100.0f / (float) designWidth, key.y, 96.0f / (float) designWidth, key.h };
}

// Suited to members that occur in one row. Member::setting is shared by many, so asking for it
// would just return the first of them, "tuning_scale".
const Control* find (Member m)
{
    for (auto& c : table())
        if (c.member == m)
            return &c;
    return nullptr;
}

const Control* find (const juce::String& name)
{
    // The member test hides the special rows from this search: "MidiOutputs" gives nullptr
    // although two rows carry that name. The comparison is case-sensitive.
    for (auto& c : table())
        if (c.member == Member::setting && name == c.name)
            return &c;
    return nullptr;
}

// The caller owns the result. Only the name is passed on, so the row's min and max are not applied
// here.
std::unique_ptr<juce::Slider> createLedSwitch (Led led, const juce::String& name)
{
    switch (led)
    {
        case Led::keyboardPriority:  return std::make_unique<Setup_keyboard_priority> (name);
        case Led::knobMode:          return std::make_unique<Setup_knob_mode> (name);
        case Led::arpTransposeMain:  return std::make_unique<Setup_arp_transpose_main> (name);
        case Led::arpMidiOutputMode: return std::make_unique<Setup_arp_midi_output_mode> (name);
        // One class serves all four MidiPath rows, so the name is what distinguishes its
        // instances.
        case Led::usbDin:            return std::make_unique<Setup_UsbDinSwitch> (name);
        case Led::outFilters:        return std::make_unique<Setup_OutFiltersSwitch> (name);
        case Led::sendClock:         return std::make_unique<Setup_send_clockSwitch> (name);
        case Led::none:              return nullptr;
    }
    // Reached only by a value outside the enum. Leaving out a default case lets the compiler warn
    // when a new Led has no case.
    return nullptr;
}
}
