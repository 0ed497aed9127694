/*
 * Holds the extended panel's layout as constant data: item lists for the combo boxes, small
 * builder functions that fill a Control for each kind of child, and the tables of controls and
 * sections. The builders' results go into extendedControls, the tables are gathered in one Panel,
 * and extendedPanel() hands out a reference to it. PanelExtended makes its children from that
 * table, places them by it, and finds entries in it by name. Item IDs are one above the value that
 * PanelExtended sends, so changing an ID changes what a choice means to the processor.
 */
#include "PanelLayout.h"

// The extended panel's children, in creation order (also their stacking order, back to front,
// and the order of the refresh). Bounds are fractions of the panel's size; the comments give the
// pixels at 1440 x 328.

namespace PanelLayout
{
namespace
{
    using C = Control;
    using K = Kind;
    using S = Selector;
    using I = Images;
    using P = Place;

    // The lists are passed to combo() as spans, which point at these arrays without owning them,
    // so the arrays must live as long as the panel table. Here "NONE" is sent as 0 and "BOTH" as
    // 3.
    const Item wheelDestinations[] = {
        { 1, "NONE" }, { 2, "OSC 1" }, { 3, "OSC 2" }, { 4, "BOTH" },
    };  // 4 items
    // Shared by five boxes: the arpeggiator, both LFOs and both EGs. An insertion in the middle
    // would shift the value of each later division for all five.
    const Item clockDivisions[] = {
        { 1, "4" }, { 2, "2." }, { 3, "2" }, { 4, "1." }, { 5, "1" }, { 6, "1/2." },
        { 7, "1T" }, { 8, "1/2" }, { 9, "1/4T." }, { 10, "1/2T" }, { 11, "1/4" }, { 12, "1/8." },
        { 13, "1/4T" }, { 14, "1/8" }, { 15, "1/16." }, { 16, "1/8T" }, { 17, "1/16" }, { 18, "1/16T" },
        { 19, "1/32" }, { 20, "1/32T" }, { 21, "1/64T" },
    };  // 21 items
    const Item notePriorities[] = {
        { 1, "LOW" }, { 2, "HIGH" }, { 3, "LAST" },
    };  // 3 items
    // The ID is the printed number plus one, so the value sent equals the label: "12" has ID 13
    // and is sent as 12.
    const Item bendRanges[] = {
        { 1, " 0" }, { 2, " 1" }, { 3, " 2" }, { 4, " 3" }, { 5, " 4" }, { 6, " 5" },
        { 7, " 6" }, { 8, " 7" }, { 9, " 8" }, { 10, " 9" }, { 11, "10" }, { 12, "11" },
        { 13, "12" }, { 14, "13" }, { 15, "14" }, { 16, "15" }, { 17, "16" }, { 18, "17" },
        { 19, "18" }, { 20, "19" }, { 21, "20" }, { 22, "21" }, { 23, "22" }, { 24, "23" },
        { 25, "24" },
    };  // 25 items
    const Item controller4Sources[] = {
        { 1, "BREATH  " }, { 2, "FLT EG  " }, { 3, "AMP EG  " }, { 4, "LFO1    " }, { 5, "LFO2    " },
    };  // 5 items
    // A single fixed choice. The PanelExtended constructor selects it by ID 1, so the two must
    // agree.
    const Item arpSync[] = {
        { 1, "MIDI/TAP" },
    };  // 1 items
    const Item modSources[] = {
        { 1, "FILT EG" }, { 2, "AMP EG" }, { 3, "CONST ON" }, { 4, "SINE LFO" }, { 5, "NOIS.LFO" }, { 6, "OSC1 PCH" },
        { 7, "OSC2 PCH" }, { 8, "SEQ NOTE" }, { 9, "SEQ VEL" }, { 10, "SEQ MOD" }, { 11, "PRESSURE" }, { 12, "VELOCITY" },
        { 13, "KB TRACK" },
    };  // 13 items
    // The value sent is the label plus 12: "-12" goes out as 0, "OFF" as 12 and " 12" as 24. "OFF"
    // stands where zero would be.
    const Item transpositions[] = {
        { 1, "-12" }, { 2, "-11" }, { 3, "-10" }, { 4, " -9" }, { 5, " -8" }, { 6, " -7" },
        { 7, " -6" }, { 8, " -5" }, { 9, " -4" }, { 10, " -3" }, { 11, " -2" }, { 12, " -1" },
        { 13, "OFF" }, { 14, "  1" }, { 15, "  2" }, { 16, "  3" }, { 17, "  4" }, { 18, "  5" },
        { 19, "  6" }, { 20, "  7" }, { 21, "  8" }, { 22, "  9" }, { 23, " 10" }, { 24, " 11" },
        { 25, " 12" },
    };  // 25 items
    // The same scheme with an offset of 2: "  0" has ID 3 and is sent as 2.
    const Item octaves[] = {
        { 1, " -2" }, { 2, " -1" }, { 3, "  0" }, { 4, "  1" }, { 5, "  2" },
    };  // 5 items
    const Item gateSources[] = {
        { 1, "NOTES" }, { 2, "EXTERNAL" }, { 3, "BOTH" },
    };  // 3 items
    // The IDs are written out because they have gaps: 22, 35, 36, 46, 47 and 87 are absent. "BEND
    // UP" is the 82nd item but has ID 88 and is sent as 87; numbering the items by position would
    // send 81 and pick another destination.
    const Item modDestinations[] = {
        { 1, "EG TIMES" }, { 2, "FILT RES" }, { 3, "FILT DRV" }, { 4, "FILT SLP" }, { 5, "F EG AMT" }, { 6, "F KB AMT" },
        { 7, "OSC1 LEV" }, { 8, "SUB LEV" }, { 9, "OSC2 LEV" }, { 10, "EXFB LEV" }, { 11, "OSC1 ON" }, { 12, "SUB ON" },
        { 13, "OSC2 ON" }, { 14, "NOISE ON" }, { 15, "EXTFB ON" }, { 16, "ARP RATE" }, { 17, "ARP CKDV" }, { 18, "ARP RNGE" },
        { 19, "ARP BKFT" }, { 20, "ARP BFMD" }, { 21, "ARP INV" }, { 23, "ARP GLEN" }, { 24, "ARP ON" }, { 25, "GLD TIME" },
        { 26, "GLD OSC" }, { 27, "GLD TYPE" }, { 28, "GLD GATE" }, { 29, "GLD LGTO" }, { 30, "GLD ON" }, { 31, "LFO1CKDV" },
        { 32, "LFO1RNGE" }, { 33, "LFO1SYNC" }, { 34, "LFO1KBRS" }, { 37, "LFO1KTRK" }, { 38, "MOD1PAMT" }, { 39, "MOD1FAMT" },
        { 40, "MOD1PGMA" }, { 41, "MOD1PDST" }, { 42, "LFO2CKDV" }, { 43, "LFO2RNGE" }, { 44, "LFO2SYNC" }, { 45, "LFO2KBRS" },
        { 48, "LFO2KTRK" }, { 49, "MOD2PAMT" }, { 50, "MOD2FAMT" }, { 51, "MOD2PGMA" }, { 52, "MOD2PDST" }, { 53, "OSC1 OCT" },
        { 54, "OSC2SYNC" }, { 55, "OSCKBRST" }, { 56, "OSC2 OCT" }, { 57, "OSC2KCTL" }, { 58, "OSC2 DUO" }, { 59, "OSC2FREQ" },
        { 60, "OSC2BEAT" }, { 61, "F EG ATK" }, { 62, "F EG DCY" }, { 63, "F EG SUS" }, { 64, "F EG REL" }, { 65, "F EG DLY" },
        { 66, "F EG HLD" }, { 67, "FEG VAMT" }, { 68, "FEG KTRK" }, { 69, "FEG MTRG" }, { 70, "FEG RST" }, { 71, "FEG SYNC" },
        { 72, "FEG LOOP" }, { 73, "FEG LTCH" }, { 74, "A EG ATK" }, { 75, "A EG DCY" }, { 76, "A EG SUS" }, { 77, "A EG REL" },
        { 78, "A EG DLY" }, { 79, "A EG HLD" }, { 80, "AEG VAMT" }, { 81, "AEG KTRK" }, { 82, "AEG MTRG" }, { 83, "A EG RST" },
        { 84, "AEG SYNC" }, { 85, "AEG LOOP" }, { 86, "AEG LTCH" }, { 88, "BEND UP" }, { 89, "BEND DWN" }, { 90, "ARP SWNG" },
        { 91, "LFO1SWNG" }, { 92, "LFO2SWNG" }, { 93, "SQMODAMT" }, { 94, "RTCHT CT" },
    };  // 88 items
    // Nearly the same numbering as modDestinations, but not interchangeable with it. ID 1 is
    // "NONE" here and "EG TIMES" there, 87 and 95 exist only here, and 93 only there. The gaps are
    // 22, 35, 36, 46, 47 and 93. An ID present in both lists, other than 1, names the same
    // destination apart from padding blanks.
    const Item seqDestinations[] = {
        { 1, "NONE" }, { 2, "FILT RES" }, { 3, "FILT DRV" }, { 4, "FILT SLP" }, { 5, "F EG AMT" }, { 6, "F KB AMT" },
        { 7, "OSC1 LEV" }, { 8, " SUB LEV" }, { 9, "OSC2 LEV" }, { 10, "EXFB LEV" }, { 11, " OSC1 ON" }, { 12, "  SUB ON" },
        { 13, " OSC2 ON" }, { 14, "NOISE ON" }, { 15, "EXTFB ON" }, { 16, "ARP RATE" }, { 17, "ARP CKDV" }, { 18, "ARP RNGE" },
        { 19, "ARP BKFT" }, { 20, "ARP BFMD" }, { 21, " ARP INV" }, { 23, "ARP GLEN" }, { 24, " ARP ON" }, { 25, "GLD TIME" },
        { 26, " GLD OSC" }, { 27, "GLD TYPE" }, { 28, "GLD GATE" }, { 29, "GLD LGTO" }, { 30, "  GLD ON" }, { 31, "LFO1CKDV" },
        { 32, "LFO1RNGE" }, { 33, "LFO1SYNC" }, { 34, "LFO1KBRS" }, { 37, "LFO1KTRK" }, { 38, "MOD1PAMT" }, { 39, "MOD1FAMT" },
        { 40, "MOD1PGMA" }, { 41, "MOD1PDST" }, { 42, "LFO2CKDV" }, { 43, "LFO2RNGE" }, { 44, "LFO2SYNC" }, { 45, "LFO2KBRS" },
        { 48, "LFO2KTRK" }, { 49, "MOD2PAMT" }, { 50, "MOD2FAMT" }, { 51, "MOD2PGMA" }, { 52, "MOD2PDST" }, { 53, "OSC1 OCT" },
        { 54, "OSC2SYNC" }, { 55, "OSCKBRST" }, { 56, "OSC2 OCT" }, { 57, "OSC2KCTL" }, { 58, "OSC2 DUO" }, { 59, "OSC2FREQ" },
        { 60, "OSC2BEAT" }, { 61, "F EG ATK" }, { 62, "F EG DCY" }, { 63, "F EG SUS" }, { 64, "F EG REL" }, { 65, "F EG DLY" },
        { 66, "F EG HLD" }, { 67, "FEG VAMT" }, { 68, "FEG KTRK" }, { 69, "FEG MTRG" }, { 70, " FEG RST" }, { 71, "FEG SYNC" },
        { 72, "FEG LOOP" }, { 73, "FEG LTCH" }, { 74, "A EG ATK" }, { 75, "A EG DCY" }, { 76, "A EG SUS" }, { 77, "A EG REL" },
        { 78, "A EG DLY" }, { 79, "A EG HLD" }, { 80, "AEG VAMT" }, { 81, "AEG KTRK" }, { 82, "AEG MTRG" }, { 83, "A EG RST" },
        { 84, "AEG SYNC" }, { 85, "AEG LOOP" }, { 86, "AEG LTCH" }, { 87, "F CUTOFF" }, { 88, "BEND UP" }, { 89, "BEND DWN" },
        { 90, "ARP SWNG" }, { 91, "LFO1SWNG" }, { 92, "LFO2SWNG" }, { 94, "RTCHT CT" }, { 95, "MODWHEEL" },
    };  // 89 items

    // Colours are written as alpha, red, green, blue, so the leading 00 makes this white fully
    // transparent.
    constexpr juce::uint32 clearWhite = 0x00ffffff;

    // A knob: transparent track.
    constexpr C knob (const char* name, Fractions b, const char* legend, Place place = P::above,
                      juce::Slider::SliderStyle style = juce::Slider::RotaryVerticalDrag)
    {
        C c { name, K::knob };
        // The span of 16383 is far above the 5 that isRotarySwitch() allows, so these are drawn as
        // continuous knobs. At 72 pixels of 1440 their width is 0.05, under the 0.07 limit for a
        // big knob, so the centre is taken 37/78 down the bounds.
        c.min = 0; c.max = 16383; c.style = style; c.bounds = b; c.legend = legend; c.place = place;
        c.trackColour = clearWhite; c.hasColours = true;
        return c;
    }

    // A horizontal amount slider or a vertical wheel.
    constexpr C linear (const char* name, Fractions b, const char* legend, Place place,
                        juce::Slider::SliderStyle style, bool clearTrack)
    {
        C c { name, K::linearSlider };
        c.min = 0; c.max = 16383; c.style = style; c.bounds = b; c.legend = legend; c.place = place;
        // The track colour is stored either way, but hasColours marks it as set only when
        // clearTrack is true. The horizontal amount sliders pass true; the pitch and modulation
        // wheels pass false.
        c.trackColour = clearWhite; c.hasColours = clearTrack;
        return c;
    }

    // A selector lit by LEDs, whose positions come from ledCentres() for the given Selector. The
    // marks are separated by a bar, and each selector in this table has two, matching its two
    // LEDs. For extendedAttackCurve in 40 x 57 pixels the centres fall at about (10, 7) and (10,
    // 23).
    constexpr C selector (const char* name, Selector s, Fractions b, const char* legend, Place place, const char* marks)
    {
        C c { name, K::ledSelector, s };
        c.min = 0; c.max = 10; c.style = juce::Slider::Rotary; c.bounds = b; c.legend = legend; c.place = place; c.marks = marks;
        return c;
    }

    // The range 0 to 1 matches the 0.0f and 1.0f that PanelExtended::buttonClicked() sends. A new
    // button also needs adding to the constructor's setClickingTogglesState list, or its clicks
    // will not flip its state.
    constexpr C button (const char* name, Fractions b, const char* legend, Place place = P::below)
    {
        C c { name, K::imageButton };
        c.min = 0; c.max = 1; c.images = I::rectangleToggle; c.bounds = b; c.legend = legend; c.place = place;
        return c;
    }

    // Pass late as true only for a box that the PanelExtended constructor fills itself through
    // fillItems. The three destination boxes do so, and their names are repeated there, so the
    // flag and that list must change together. The items stay in the table entry in both cases,
    // which is where the constructor reads them from.
    constexpr C combo (const char* name, std::span<const Item> items, const char* emptyText, Fractions b,
                       const char* legend, Place place = P::above, bool late = false)
    {
        C c { name, K::comboBox };
        c.items = items; c.emptyText = emptyText; c.bounds = b; c.legend = legend; c.place = place; c.itemsFilledLate = late;
        return c;
    }

    // Written out instead of using linear(), because this slider is a plainSlider and sets a thumb
    // colour as well. The thumb's alpha is ff, so it is opaque over a transparent track.
    C arpSwing()
    {
        C c { "p_Arp_Swing", K::plainSlider };
        c.min = 0; c.max = 16383; c.style = juce::Slider::LinearHorizontal;
        c.bounds = { 0.0201f, 0.8171f, 0.1549f, 0.0762f };                  // 29, 268, 223, 25
        c.legend = "SWING"; c.place = P::above;
        c.trackColour = clearWhite; c.thumbColour = 0xffbbbbff; c.hasColours = true;
        return c;
    }

    // Starts from the common amount slider and changes only its colours. The new track colour also
    // has alpha 00, so the track stays transparent, and the outline is explicitly set to
    // transparent too.
    C mod1Ctl1()
    {
        auto c = linear ("p_Mod1_Ctl1_Amt", { 0.1958f, 0.5549f, 0.0847f, 0.0762f }, "MOD WHEEL", P::above,
                         juce::Slider::LinearHorizontal, true);               // 282, 182, 122, 25
        c.trackColour = 0x00beffff;
        c.outlineColour = 0x00000000;
        c.hasOutlineColour = true;
        return c;
    }

    // The value bubble. Its empty name leaves it without a parameter name, and Place::none makes
    // legendArea() return an empty rectangle. PanelExtended keeps it in valuePopup, apart from the
    // other children.
    C popup()
    {
        C c { "", K::valuePopup };
        c.bounds = { 0.5757f, 0.8415f, 0.0417f, 0.1006f };                  // 829, 276, 60, 33
        c.place = P::none;
        return c;
    }

    constexpr auto H = juce::Slider::LinearHorizontal;
    constexpr auto V = juce::Slider::LinearVertical;

    // Each name is both the component's name and the key that binds it to a parameter, so names
    // must stay unique: Panel::find() returns the first exact match. The fractions have four
    // decimals, an error of at most about 0.07 pixels across 1440, so rounding restores the listed
    // pixels: 0.7250 x 1440 is 1044 and 0.2317 x 328 is 75.998, giving 76. popup() comes last so
    // that the bubble stacks in front of the controls.
    const Control extendedControls[] = {
        selector ("p_F_EG_Attk_Exp", S::extendedAttackCurve, { 0.7250f, 0.2317f, 0.0278f, 0.1738f }, "ATK CURVE", P::above, "EXP|LIN"), // 1044, 76, 40, 57
        linear ("p_Pitch_Wheel", { 0.5590f, 0.1890f, 0.0236f, 0.5092f }, "PITCH", P::leftRotated, V, false),        // 805, 62, 34, 167
        knob ("p_Arp_Gate_Len", { 0.0347f, 0.1128f, 0.0500f, 0.2378f }, "GATE LENGTH"),                       // 50, 37, 72, 78
        arpSwing(),
        knob ("p_Seq_Mod_Amt", { 0.1299f, 0.1128f, 0.0500f, 0.2378f }, "MOD AMOUNT"),                          // 187, 37, 72, 78
        knob ("p_LFO1_KB_Track", { 0.3014f, 0.1128f, 0.0500f, 0.2378f }, "KB TRACK"),                          // 434, 37, 72, 78
        knob ("p_LFO2_KB_Track", { 0.4743f, 0.1128f, 0.0500f, 0.2378f }, "KB TRACK"),                          // 683, 37, 72, 78
        knob ("p_Preset_Volume", { 0.6583f, 0.6311f, 0.0500f, 0.2378f }, "VOLUME", P::above),                  // 948, 207, 72, 78
        knob ("p_F_EG_Delay", { 0.7611f, 0.1128f, 0.0500f, 0.2378f }, "DELAY"),                                // 1096, 37, 72, 78
        knob ("p_F_EG_Hold", { 0.8194f, 0.1128f, 0.0500f, 0.2378f }, "HOLD", P::above, juce::Slider::Rotary),  // 1180, 37, 72, 78
        knob ("p_F_EG_Vel_Amt", { 0.8778f, 0.1128f, 0.0500f, 0.2378f }, "VELOCITY"),                           // 1264, 37, 72, 78
        knob ("p_F_EG_KB_Track", { 0.9361f, 0.1128f, 0.0500f, 0.2378f }, "KB TRACK"),                          // 1348, 37, 72, 78
        knob ("p_A_EG_Delay", { 0.7611f, 0.5610f, 0.0500f, 0.2378f }, "DELAY"),                                // 1096, 184, 72, 78
        knob ("p_A_EG_Hold", { 0.8194f, 0.5610f, 0.0500f, 0.2378f }, "HOLD"),                                  // 1180, 184, 72, 78
        knob ("p_A_EG_Vel_Amt", { 0.8778f, 0.5610f, 0.0500f, 0.2378f }, "VELOCITY"),                           // 1264, 184, 72, 78
        knob ("p_A_EG_KB_Track", { 0.9361f, 0.5610f, 0.0500f, 0.2378f }, "KB TRACK"),                          // 1348, 184, 72, 78
        mod1Ctl1(),
        linear ("p_Mod1_Ctl2_Amt", { 0.1958f, 0.6890f, 0.0847f, 0.0762f }, "VELOCITY", P::above, H, true),    // 282, 226, 122, 25
        linear ("p_Mod1_Ctl3_Amt", { 0.1958f, 0.8232f, 0.0847f, 0.0762f }, "PRESSURE", P::above, H, true),    // 282, 270, 122, 25
        linear ("p_Mod2_Ctl1_Amt", { 0.3688f, 0.5549f, 0.0847f, 0.0762f }, "MOD WHEEL", P::above, H, true),   // 531, 182, 122, 25
        linear ("p_Mod2_Ctl2_Amt", { 0.3688f, 0.6890f, 0.0847f, 0.0762f }, "VELOCITY", P::above, H, true),    // 531, 226, 122, 25
        linear ("p_Mod2_Ctl3_Amt", { 0.3688f, 0.8232f, 0.0847f, 0.0762f }, "PRESSURE", P::above, H, true),    // 531, 270, 122, 25
        combo ("p_Pitch_Wheel_Dest", wheelDestinations, "CHOOSE", { 0.5472f, 0.8049f, 0.0556f, 0.0610f }, "PITCH DEST", P::below), // 788, 264, 80, 20
        combo ("p_Arp_Clk_Div", clockDivisions, "CHOOSE", { 0.0194f, 0.5000f, 0.0736f, 0.0610f }, "CLOCK DIV"),      // 28, 164, 106, 20
        combo ("p_Mod1_Pgm_Dest", modDestinations, "CHOOSE", { 0.2868f, 0.3628f, 0.0736f, 0.0610f }, "PGM DEST", P::above, true), // 413, 119, 106, 20
        combo ("p_LFO1_Clk_Div", clockDivisions, "CHOOSE", { 0.2028f, 0.0762f, 0.0736f, 0.0610f }, "CLOCK DIV", P::below),  // 292, 25, 106, 20
        combo ("p_LFO2_Clk_Div", clockDivisions, "CHOOSE", { 0.3757f, 0.0762f, 0.0736f, 0.0610f }, "CLOCK DIV", P::below),  // 541, 25, 106, 20
        combo ("p_Note_Priority", notePriorities, "CHOOSE", { 0.6535f, 0.3598f, 0.0535f, 0.0610f }, "PRIORITY", P::below),  // 941, 118, 77, 20
        combo ("p_F_EG_Clk_Div", clockDivisions, "CHOOSE", { 0.8972f, 0.3598f, 0.0736f, 0.0610f }, "CLOCK DIV", P::below),  // 1292, 118, 106, 20
        combo ("p_Bend_Up_Amt", bendRanges, "0", { 0.5458f, 0.1098f, 0.0382f, 0.0610f }, "BEND UP"),                        // 786, 36, 55, 20
        combo ("p_Bend_Down_Amt", bendRanges, "0", { 0.5458f, 0.6677f, 0.0382f, 0.0610f }, "BEND DOWN", P::below),          // 786, 219, 55, 20
        combo ("p_A_EG_Clk_Div", clockDivisions, "CHOOSE", { 0.8972f, 0.8049f, 0.0736f, 0.0610f }, "CLOCK DIV", P::below),  // 1292, 264, 106, 20
        combo ("p_Mod1_Ctl4_Src", controller4Sources, "CHOOSE", { 0.2868f, 0.5518f, 0.0736f, 0.0610f }, "CTRL 4 SOURCE"),   // 413, 181, 106, 20
        // The trailing blank is the box's real name: it names no parameter, so the box always
        // shows "MIDI/TAP", sends nothing and is never set by a refresh.
        combo ("p_Arp_Sync_Src ", arpSync, "CHOOSE", { 0.0194f, 0.3628f, 0.0736f, 0.0610f }, "SYNC SOURCE"),               // 28, 119, 106, 20
        combo ("p_Mod2_Ctl4_Src", controller4Sources, "CHOOSE", { 0.4597f, 0.5518f, 0.0736f, 0.0610f }, "CTRL 4 SOURCE"),   // 662, 181, 106, 20
        combo ("p_Mod2_Pgm_Dest", modDestinations, "CHOOSE", { 0.4597f, 0.3628f, 0.0736f, 0.0610f }, "PGM DEST", P::above, true), // 662, 119, 106, 20
        combo ("p_Mod1_Pgm_Src", modSources, "CHOOSE", { 0.2035f, 0.3628f, 0.0736f, 0.0610f }, "PGM SOURCE"),               // 293, 119, 106, 20
        combo ("p_Mod2_Pgm_Src", modSources, "CHOOSE", { 0.3764f, 0.3628f, 0.0736f, 0.0610f }, "PGM SOURCE"),               // 542, 119, 106, 20
        combo ("p_KB_Transpose", transpositions, "0", { 0.6535f, 0.2134f, 0.0535f, 0.0610f }, "TRANSPOSE", P::below),        // 941, 70, 77, 20
        combo ("p_KB_Octave", octaves, "0", { 0.6535f, 0.0732f, 0.0535f, 0.0610f }, "OCTAVE", P::below),                    // 941, 24, 77, 20
        button ("p_Seq_MW_Ctrl", { 0.1167f, 0.5000f, 0.0250f, 0.0732f }, "MW CTRL"),                          // 168, 164, 36, 24
        button ("p_Seq_ModOnly", { 0.1611f, 0.5000f, 0.0250f, 0.0732f }, "MOD ONLY"),                         // 232, 164, 36, 24
        button ("p_Arp_Step1_Reset", { 0.1396f, 0.6555f, 0.0250f, 0.0732f }, "STEP 1 RESET"),                 // 201, 215, 36, 24
        linear ("p_Mod1_Ctl4_Amt", { 0.2792f, 0.6890f, 0.0847f, 0.0762f }, "CTRL 4", P::above, H, true),      // 402, 226, 122, 25
        linear ("p_Mod2_Ctl4_Amt", { 0.4521f, 0.6890f, 0.0847f, 0.0762f }, "CTRL 4", P::above, H, true),      // 651, 226, 122, 25
        combo ("p_Seq_Mod_Dest", seqDestinations, "CHOOSE", { 0.1139f, 0.3628f, 0.0736f, 0.0610f }, "MOD DEST", P::above, true), // 164, 119, 106, 20
        linear ("p_Mod_Wheel", { 0.6097f, 0.1890f, 0.0236f, 0.5092f }, "MOD", P::below, V, false),            // 878, 62, 34, 167
        button ("p_LFO1_Swing_Sync", { 0.2264f, 0.2134f, 0.0250f, 0.0732f }, "SWING SYNC", P::right),                   // 326, 70, 36, 24
        button ("p_LFO2_Swing_Sync", { 0.3993f, 0.2134f, 0.0250f, 0.0732f }, "SWING SYNC", P::right),                   // 575, 70, 36, 24
        combo ("p_A_EG_GateSrc", gateSources, "CHOOSE", { 0.7792f, 0.8049f, 0.0736f, 0.0610f }, "GATE SOURCE", P::below),   // 1122, 264, 106, 20
        combo ("p_F_EG_GateSrc", gateSources, "CHOOSE", { 0.7792f, 0.3598f, 0.0736f, 0.0610f }, "GATE SOURCE", P::below),   // 1122, 118, 106, 20
        selector ("p_A_EG_Attk_Exp", S::extendedAttackCurve, { 0.7250f, 0.6768f, 0.0278f, 0.1738f }, "ATK CURVE", P::above, "EXP|LIN"), // 1044, 222, 40, 57
        selector ("p_Arp_BF_Mode", S::arpBfMode, { 0.0313f, 0.6555f, 0.0528f, 0.0732f }, "B/F MODE", P::above, "OFF|ON"),      // 45, 215, 76, 24
        popup(),
    };

    // The section frames, also in fractions of the panel. Neighbouring columns are about 0.0014
    // apart, 2 pixels at 1440: the first ends at 0.0035 + 0.1889 = 0.1924 and "MOD 1" starts at
    // 0.1938. The two EG sections share one column, and the lower ends at 0.4970 + 0.4910 =
    // 0.9880, level with the full-height sections. Control bounds are relative to the panel, not
    // to a section, so moving a frame does not move its controls.
    const Section extendedSections[] = {
        { "ARPEGGIATOR & SEQUENCER", { 0.0035f, 0.0120f, 0.1889f, 0.9760f } },
        { "MOD 1",                   { 0.1938f, 0.0120f, 0.1722f, 0.9760f } },
        { "MOD 2",                   { 0.3674f, 0.0120f, 0.1729f, 0.9760f } },
        { "WHEELS",                  { 0.5417f, 0.0120f, 0.0972f, 0.9760f } },
        { "KEYBOARD",                { 0.6403f, 0.0120f, 0.0778f, 0.9760f } },
        { "FILTER EG",               { 0.7194f, 0.0120f, 0.2771f, 0.4700f }, true },
        { "AMP EG",                  { 0.7194f, 0.4970f, 0.2771f, 0.4910f }, true },
    };

    // The size is the one PanelExtended passes to setSize(), and the image name matches the
    // resource its constructor loads, so a change to either has to be made in both places.
    const Panel extended { "extended_background_png", 1440, 328, extendedControls, extendedSections };
}

// The returned table has static storage, so pointers from find() stay valid until the program
// shuts down. arpSwing(), mod1Ctl1() and popup() are not constexpr, so the table may be filled
// during start-up; a static object in another source file must not call this from its constructor,
// as it could run first.
const Panel& extendedPanel()
{
    return extended;
}
}
