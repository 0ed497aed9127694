/*
 * Holds the constant layout tables of the LED switches, and each constructor at the end passes one
 * table to LedSelectorSwitch, which does all the work. The base keeps a reference, so the tables
 * sit at namespace scope and all instances of a class share one. They are filled by position and
 * must follow the member order of Design; trailing members left out keep their defaults. A switch
 * must not be constructed during the static initialisation of another source file, since the
 * tables may not exist yet.
 */
#include "CustomComponents/LedSelectorSwitches.h"

namespace
{
    using Design = LedSelectorSwitch::Design;
    using Stepping = LedSelectorSwitch::Stepping;
    using R = juce::Rectangle<float>;

    // Sizes at construction, the children's bounds as fractions (x, y, width, height) of the
    // switch, the LEDs each value lights (numbered from 1: left to right, top to bottom, and in
    // Mod_Dest_k the left column before the right), and the push button's top value.

    const Design arpRange {
        117, 35,
        { R (0.0f, 0.0f, 0.1203f, 0.4f), R (0.2137f, 0.0f, 0.1197f, 0.4f), R (0.4359f, 0.0f, 0.1197f, 0.4f),
          R (0.6581f, 0.0f, 0.1197f, 0.4f), R (0.8803f, 0.0f, 0.1197f, 0.4f) },
        { R (0.1197f, 0.3714f, 0.3077f, 0.6857f), R (0.5641f, 0.3714f, 0.3077f, 0.6857f) },
        { R (0.0f, 0.0f, 1.0256f, 0.3714f) },
        { { 0, { 1, 3 } }, { 1, { 1 } }, { 2, { 2 } }, { 3, { 3 } }, { 4, { 4 } }, { 5, { 5 } }, { 6, { 5, 3 } } },
        Stepping::downUp, 6 };

    // The single button fills the whole switch. The LED, label and lighting lists can be empty
    // because the toggle branch of showValue returns before it reaches them, and a click on a
    // toggle does not read the top value of 2 either.
    const Design editorHighRange {
        36, 24,
        {},
        { R (0.0f, 0.0f, 1.0f, 1.0f) },
        {},
        {},
        Stepping::toggle, 2 };

    // At 76 by 24 the LEDs come out 14 pixels square, 5 from the top, on either side of the key.
    // Top value 1 makes each press swap between the left LED for 0 and the right one for 1.
    const Design arpBfMode {
        76, 24,
        { R (0.0132f, 0.2083f, 0.1842f, 0.5833f), R (0.8026f, 0.2083f, 0.1842f, 0.5833f) },
        { R (0.2632f, 0.0f, 0.4737f, 1.0f) },
        { R (0.0f, 0.2083f, 0.2105f, 0.5417f), R (0.7895f, 0.2083f, 0.2105f, 0.5417f) },
        { { 0, { 1 } }, { 1, { 2 } } },
        Stepping::cycle, 1 };

    // Value 0 lights the lower LED and 1 the upper, so the lighting list runs against the
    // top-to-bottom numbering. The label's negative origin puts it 2 pixels outside the switch,
    // above and to the left.
    const Design extendedAttackCurve {
        40, 57,
        { R (0.075f, 0.0f, 0.35f, 0.2456f), R (0.075f, 0.2807f, 0.35f, 0.2456f) },
        { R (0.0f, 0.5789f, 0.9f, 0.4211f) },
        { R (-0.05f, -0.0351f, 0.6f, 0.5614f) },
        { { 0, { 2 } }, { 1, { 1 } } },
        Stepping::cycle, 1 };

    // Two LEDs stand on each side of the key, and value n lights LED n + 1, so the light moves
    // left to right across the key. After 3 it starts again at the left.
    const Design filterSlope {
        118, 24,
        { R (0.0f, 0.2083f, 0.1186f, 0.5833f), R (0.1864f, 0.2083f, 0.1186f, 0.5833f),
          R (0.6271f, 0.2083f, 0.1186f, 0.5833f), R (0.8136f, 0.2083f, 0.1186f, 0.5833f) },
        { R (0.3136f, 0.0f, 0.3051f, 1.0f) },
        { R (0.0f, 0.2083f, 0.2966f, 0.5417f), R (0.6356f, 0.2083f, 0.2966f, 0.5417f) },
        { { 0, { 1 } }, { 1, { 2 } }, { 2, { 3 } }, { 3, { 4 } } },
        Stepping::cycle, 3 };

    // Presses run from both LEDs to the left, the right and back to both. The key starts at pixel
    // 12 while the LEDs end at 14, and it is drawn over them because buttons are added after LEDs.
    const Design glideOsc {
        40, 37,
        { R (0.0f, 0.0f, 0.35f, 0.3784f), R (0.65f, 0.0f, 0.35f, 0.3784f) },
        { R (0.05f, 0.3243f, 0.9f, 0.6486f) },
        { R (0.025f, -0.027f, 1.0f, 0.3514f) },
        { { 0, { 1, 2 } }, { 1, { 1 } }, { 2, { 2 } } },
        Stepping::cycle, 2 };

    // Value n lights LED n + 1. The label is wider than the switch: it runs from pixel -8 to 72 on
    // a width of 68.
    const Design glideType {
        68, 36,
        { R (0.0f, 0.0f, 0.2059f, 0.3889f), R (0.3971f, 0.0f, 0.2059f, 0.3889f), R (0.7941f, 0.0f, 0.2059f, 0.3889f) },
        { R (0.2206f, 0.3333f, 0.5294f, 0.6667f) },
        { R (-0.1177f, -0.0278f, 1.1765f, 0.3611f) },
        { { 0, { 1 } }, { 1, { 2 } }, { 2, { 3 } } },
        Stepping::cycle, 2 };

    // Seven positions on six LEDs: the light climbs the left column (3, 2, 1), shows both top LEDs
    // at value 3, then goes down the right column (4, 5, 6). The two closing flags are squareKey
    // and keepsSliderPress.
    const Design modDest {
        58, 56,
        { R (0.0f, 0.0f, 0.2414f, 0.25f), R (0.0f, 0.375f, 0.2414f, 0.25f), R (0.0f, 0.75f, 0.2414f, 0.25f),
          R (0.7586f, 0.0f, 0.2414f, 0.25f), R (0.7586f, 0.375f, 0.2414f, 0.25f), R (0.7586f, 0.75f, 0.2414f, 0.25f) },
        { R (0.2586f, 0.2321f, 0.4828f, 0.5f) },
        { R (0.0f, 0.0f, 0.2759f, 1.0f), R (0.7586f, 0.0f, 0.2759f, 1.0f) },
        { { 0, { 3 } }, { 1, { 2 } }, { 2, { 1 } }, { 3, { 1, 4 } }, { 4, { 4 } }, { 5, { 5 } }, { 6, { 6 } } },
        Stepping::cycle, 6, true, true };

    // The false stands for squareKey and has to be written out so that the true after it lands on
    // keepsSliderPress.
    const Design modPitchDest {
        74, 24,
        { R (0.0f, 0.2083f, 0.1892f, 0.5833f), R (0.8108f, 0.2083f, 0.1892f, 0.5833f) },
        { R (0.2568f, 0.0f, 0.4865f, 1.0f) },
        { R (0.0f, 0.0f, 0.2162f, 1.0f), R (0.7973f, 0.0f, 0.2162f, 1.0f) },
        { { 0, { 1, 2 } }, { 1, { 1 } }, { 2, { 2 } } },
        Stepping::cycle, 2, false, true };

    // Value 0 has no lighting entry on purpose: showValue clears the LEDs, finds no match and
    // leaves both dark.
    const Design osc2KbCtrl {
        74, 24,
        { R (0.0f, 0.2083f, 0.1892f, 0.5833f), R (0.8108f, 0.2083f, 0.1892f, 0.5833f) },
        { R (0.2568f, 0.0f, 0.4865f, 1.0f) },
        { R (0.0f, 0.0f, 0.2162f, 1.0f), R (0.8108f, 0.0f, 0.2162f, 1.0f) },
        { { 1, { 1 } }, { 2, { 2 } } },
        Stepping::cycle, 2, false, true };

    // The order is reversed here: 0 lights the right LED and 1 the left.
    const Design arpMidiOutputMode {
        42, 38,
        { R (0.0f, 0.0f, 0.3333f, 0.3684f), R (0.6667f, 0.0f, 0.3333f, 0.3684f) },
        { R (0.0714f, 0.3684f, 0.8571f, 0.6316f) },
        { R (0.0f, 0.0f, 1.1429f, 0.3421f) },
        { { 0, { 2 } }, { 1, { 1 } } },
        Stepping::cycle, 1 };

    // Value 0 lights the lower LED and 1 the upper. The key sits below the column and to its
    // right, starting at pixel 13, 30.
    const Design arpTransposeMain {
        49, 54,
        { R (0.0f, 0.0f, 0.2857f, 0.2593f), R (0.0f, 0.2963f, 0.2857f, 0.2593f) },
        { R (0.2653f, 0.5556f, 0.7347f, 0.4444f) },
        { R (-0.0204f, -0.037f, 0.3265f, 0.5926f) },
        { { 0, { 2 } }, { 1, { 1 } } },
        Stepping::cycle, 1 };

    // Value n lights LED 4 - n: 0 is the bottom LED, 3 the top one, and the next press drops back
    // to the bottom.
    const Design keyboardPriority {
        49, 86,
        { R (0.0f, 0.0f, 0.2857f, 0.1628f), R (0.0f, 0.186f, 0.2857f, 0.1628f),
          R (0.0f, 0.3721f, 0.2857f, 0.1628f), R (0.0f, 0.5581f, 0.2857f, 0.1628f) },
        { R (0.2653f, 0.7209f, 0.7347f, 0.2791f) },
        { R (-0.0204f, -0.0465f, 0.3265f, 0.7442f) },
        { { 0, { 4 } }, { 1, { 3 } }, { 2, { 2 } }, { 3, { 1 } } },
        Stepping::cycle, 3 };

    // The same upward order with three LEDs: value n lights LED 3 - n, so 0 is the bottom one.
    const Design knobMode {
        49, 70,
        { R (0.0f, 0.0f, 0.2857f, 0.2f), R (0.0f, 0.2286f, 0.2857f, 0.2f), R (0.0f, 0.4571f, 0.2857f, 0.2f) },
        { R (0.2653f, 0.6571f, 0.7347f, 0.3429f) },
        { R (0.0f, -0.0143f, 0.3265f, 0.6857f) },
        { { 0, { 3 } }, { 1, { 2 } }, { 2, { 1 } } },
        Stepping::cycle, 2 };

    // Value 0 still lights an LED, the lower one, so the column is dark only for a value outside 0
    // and 1.
    const Design outFilters {
        37, 54,
        { R (0.0f, 0.0f, 0.3784f, 0.2593f), R (0.0f, 0.2963f, 0.3784f, 0.2593f) },
        { R (0.0f, 0.5556f, 0.973f, 0.4444f) },
        { R (0.0f, -0.037f, 0.4324f, 0.6111f) },
        { { 0, { 2 } }, { 1, { 1 } } },
        Stepping::cycle, 1 };

    // Three positions with one LED: 0 is dark, 1 lights the LED, and 2 leaves it dark but lights
    // the key through the last flag, keyLitAtTwo. The two false values before it hold the places
    // of squareKey and keepsSliderPress.
    const Design sendClock {
        37, 38,
        { R (0.0f, 0.0f, 0.3784f, 0.3684f) },
        { R (0.027f, 0.3684f, 0.973f, 0.6316f) },
        { R (0.0f, 0.0f, 1.0811f, 0.3421f) },
        { { 1, { 1 } } },
        Stepping::cycle, 2, false, false, true };

    // The value works like two bits: 1 lights the lower LED, 2 the upper and 3 both. With no entry
    // for 0, that value leaves both dark.
    const Design usbDin {
        36, 53,
        { R (0.3056f, 0.0f, 0.3889f, 0.2641f), R (0.3056f, 0.3019f, 0.3889f, 0.2641f) },
        { R (0.0f, 0.566f, 1.0f, 0.4528f) },
        { R (0.2222f, 0.0f, 0.5556f, 0.5283f) },
        { { 1, { 2 } }, { 2, { 1 } }, { 3, { 1, 2 } } },
        Stepping::cycle, 3 };
}

// The constructors leave the range to the owner, and for a cycling switch it must reach from 0 to
// the top value. If filterSlope, with top value 3, had a maximum of 2, a press at 2 would ask for
// 3, be held at 2 and never return to 0.
Arp_Range_k::Arp_Range_k (const juce::String& name)                               : LedSelectorSwitch (name, arpRange) {}
Editor_HighRange::Editor_HighRange (const juce::String& name)                     : LedSelectorSwitch (name, editorHighRange) {}
Arp_BF_Mode::Arp_BF_Mode (const juce::String& name)                               : LedSelectorSwitch (name, arpBfMode) {}
Extended_AttackCurve::Extended_AttackCurve (const juce::String& name)             : LedSelectorSwitch (name, extendedAttackCurve) {}
Filter_Slope_k::Filter_Slope_k (const juce::String& name)                         : LedSelectorSwitch (name, filterSlope) {}
Glide_Osc_k::Glide_Osc_k (const juce::String& name)                               : LedSelectorSwitch (name, glideOsc) {}
Glide_Type_k::Glide_Type_k (const juce::String& name)                             : LedSelectorSwitch (name, glideType) {}
Mod_Dest_k::Mod_Dest_k (const juce::String& name)                                 : LedSelectorSwitch (name, modDest) {}
Mod_Pitch_Dest_k::Mod_Pitch_Dest_k (const juce::String& name)                     : LedSelectorSwitch (name, modPitchDest) {}
Osc2_KB_Ctrl_k::Osc2_KB_Ctrl_k (const juce::String& name)                         : LedSelectorSwitch (name, osc2KbCtrl) {}
Setup_arp_midi_output_mode::Setup_arp_midi_output_mode (const juce::String& name) : LedSelectorSwitch (name, arpMidiOutputMode) {}
Setup_arp_transpose_main::Setup_arp_transpose_main (const juce::String& name)     : LedSelectorSwitch (name, arpTransposeMain) {}
Setup_keyboard_priority::Setup_keyboard_priority (const juce::String& name)       : LedSelectorSwitch (name, keyboardPriority) {}
Setup_knob_mode::Setup_knob_mode (const juce::String& name)                       : LedSelectorSwitch (name, knobMode) {}
Setup_OutFiltersSwitch::Setup_OutFiltersSwitch (const juce::String& name)         : LedSelectorSwitch (name, outFilters) {}
Setup_send_clockSwitch::Setup_send_clockSwitch (const juce::String& name)         : LedSelectorSwitch (name, sendClock) {}
Setup_UsbDinSwitch::Setup_UsbDinSwitch (const juce::String& name)                 : LedSelectorSwitch (name, usbDin) {}
