/*
 * Describes the main panel purely as data: one row for each child and one frame for each titled
 * section, gathered into a single Panel that mainPanel hands out. PanelEditor passes that Panel on
 * twice, once to have its children made and again on every resize to have them placed.
 * PanelControlFactory::make reads a row's kind, range, style and pictures to build the widget,
 * while the bounds serve the placing. Because bounds are fractions, the panel can change size
 * without any change to the table. Moving a row changes stacking and refresh order, so order
 * matters as much as content.
 */
#include "PanelLayout.h"

// The main panel's children, in creation order (which is also their stacking order, back to
// front, and the order of the refresh). Bounds are fractions of the panel's size; the comments
// give the pixels at 1440 x 526.

namespace PanelLayout
{
namespace
{
    using C = Control;
    using K = Kind;
    using S = Selector;
    using I = Images;
    using P = Place;

    // Each row gives name, kind, selector, minimum, maximum, slider style, pictures, bounds (x, y,
    // width, height), caption, caption place and, for some, position labels split by "|". The name
    // is the key to the parameter, so renaming a row cuts its link. "BankOn" and the digits "1" to
    // "16" are matched by PanelEditor itself, which also computes with the digits. Ranges must be
    // on the parameter's own scale: the octave knobs run from 0 to 3 for four labels, the LFO
    // range switches from 1 to 2. Pixel sizes follow from the fractions: 0.0514 x 1440 is 74, and
    // 0.0472 x 526 is about 25.
    const Control mainControls[] = {
        C { "p_Mod2_Pitch_Dest", K::ledSelector, S::modPitchDest, 0, 2, juce::Slider::LinearHorizontal, I::none, { 0.2986f, 0.6793f, 0.0514f, 0.0472f }, "PITCH DEST", P::below, "OSC 1|OSC 2" }, // 1 74 × 25
        C { "15", K::presetButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.6993f, 0.9269f, 0.0250f, 0.0472f }, "15", P::below }, // 2 36 × 25
        C { "14", K::presetButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.6604f, 0.9269f, 0.0250f, 0.0472f }, "14", P::below }, // 3 36 × 25
        C { "13", K::presetButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.6215f, 0.9269f, 0.0250f, 0.0472f }, "13", P::below }, // 4 36 × 25
        C { "12", K::presetButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.5819f, 0.9269f, 0.0250f, 0.0472f }, "12", P::below }, // 5 36 × 25
        C { "11", K::presetButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.5431f, 0.9269f, 0.0250f, 0.0472f }, "11", P::below }, // 6 36 × 25
        C { "10", K::presetButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.5042f, 0.9269f, 0.0250f, 0.0472f }, "10", P::below }, // 7 36 × 25
        C { "9", K::presetButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.4653f, 0.9269f, 0.0250f, 0.0472f }, "9", P::below }, // 8 36 × 25
        C { "8", K::presetButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.4257f, 0.9269f, 0.0250f, 0.0472f }, "8", P::below }, // 9 36 × 25
        C { "7", K::presetButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.3868f, 0.9269f, 0.0250f, 0.0472f }, "7", P::below }, // 10 36 × 25
        C { "6", K::presetButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.3479f, 0.9269f, 0.0250f, 0.0472f }, "6", P::below }, // 11 36 × 25
        C { "5", K::presetButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.3090f, 0.9269f, 0.0250f, 0.0472f }, "5", P::below }, // 12 36 × 25
        C { "4", K::presetButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.2694f, 0.9269f, 0.0250f, 0.0472f }, "4", P::below }, // 13 36 × 25
        C { "3", K::presetButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.2306f, 0.9269f, 0.0250f, 0.0472f }, "3", P::below }, // 14 36 × 25
        C { "2", K::presetButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.1917f, 0.9269f, 0.0250f, 0.0472f }, "2", P::below }, // 15 36 × 25
        C { "p_Arp_Rate", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.0174f, 0.2783f, 0.0500f, 0.1486f }, "RATE", P::above }, // 16 72 × 78
        C { "p_Glide_Time", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.1007f, 0.2783f, 0.0500f, 0.1486f }, "TIME", P::above }, // 17 72 × 78
        C { "p_LFO1_Rate", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.1646f, 0.2783f, 0.0500f, 0.1486f }, "RATE", P::above }, // 18 72 × 78
        C { "p_Mod1_Pgm_Amt", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.2319f, 0.7901f, 0.0500f, 0.1486f }, "PGM AMT", P::above }, // 19 72 × 78
        C { "p_Mod1_Pitch_Amt", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.1646f, 0.5330f, 0.0500f, 0.1486f }, "PITCH AMT", P::above }, // 20 72 × 78
        C { "p_Mod1_Filter_Amt", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.2319f, 0.5330f, 0.0500f, 0.1486f }, "FILTER AMT", P::above }, // 21 72 × 78
        C { "p_LFO2_Rate", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.3014f, 0.2783f, 0.0500f, 0.1486f }, "RATE", P::above }, // 22 72 × 78
        C { "p_Mod2_Pgm_Amt", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.3688f, 0.7901f, 0.0500f, 0.1486f }, "PGM AMT", P::above }, // 23 72 × 78
        C { "p_Mod2_Pitch_Amt", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.3014f, 0.5330f, 0.0500f, 0.1486f }, "PITCH AMT", P::above }, // 24 72 × 78
        C { "p_Mod2_Filter_Amt", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.3688f, 0.5330f, 0.0500f, 0.1486f }, "FILTER AMT", P::above }, // 25 72 × 78
        C { "p_Osc1_Wave", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.4938f, 0.2783f, 0.0500f, 0.1486f }, "WAVE", P::above }, // 26 72 × 78
        C { "p_Osc2_Wave", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.4938f, 0.5330f, 0.0500f, 0.1486f }, "WAVE", P::above }, // 27 72 × 78
        C { "p_Osc2_Frequency", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.4333f, 0.7901f, 0.0500f, 0.1486f }, "FREQUENCY", P::above }, // 28 72 × 78
        C { "p_Osc2_Beat", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.4938f, 0.7901f, 0.0500f, 0.1486f }, "BEAT", P::above }, // 29 72 × 78
        C { "p_Osc1_Level", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.5556f, 0.2783f, 0.0500f, 0.1486f }, "OSC 1", P::above }, // 30 72 × 78
        C { "p_SubOsc_Level", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.6000f, 0.4057f, 0.0500f, 0.1486f }, "SUB OSC", P::above }, // 31 72 × 78
        C { "p_Osc2_Level", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.5556f, 0.5330f, 0.0500f, 0.1486f }, "OSC 2", P::above }, // 32 72 × 78
        C { "p_Noise_Level", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.6000f, 0.6580f, 0.0500f, 0.1486f }, "NOISE", P::above }, // 33 72 × 78
        C { "p_Fb_Ext_Level", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.5556f, 0.7901f, 0.0500f, 0.1486f }, "FEEDBACK/EXT", P::above }, // 34 72 × 78
        C { "p_Filter_Cutoff", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.6687f, 0.2406f, 0.0875f, 0.2406f }, "CUTOFF", P::below }, // 35 126 × 127
        C { "p_Filter_Resonance", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.6590f, 0.5330f, 0.0500f, 0.1486f }, "RESONANCE", P::above }, // 36 72 × 78
        C { "p_Filter_Drive", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.7146f, 0.5330f, 0.0500f, 0.1486f }, "DRIVE", P::above }, // 37 72 × 78
        C { "p_Filter_EG_Amt", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.6590f, 0.7901f, 0.0500f, 0.1486f }, "EG AMOUNT", P::above }, // 38 72 × 78
        C { "p_Filter_KB_Amt", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.7146f, 0.7901f, 0.0500f, 0.1486f }, "KB AMOUNT", P::above }, // 39 72 × 78
        C { "p_F_EG_Attack", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.7736f, 0.2783f, 0.0500f, 0.1486f }, "ATTACK", P::above }, // 40 72 × 78
        C { "p_F_EG_Decay", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.8278f, 0.2783f, 0.0500f, 0.1486f }, "DECAY", P::above }, // 41 72 × 78
        C { "p_F_EG_Sustain", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.8826f, 0.2783f, 0.0500f, 0.1486f }, "SUSTAIN", P::above }, // 42 72 × 78
        C { "p_F_EG_Release", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.9368f, 0.2783f, 0.0500f, 0.1486f }, "RELEASE", P::above }, // 43 72 × 78
        C { "p_A_EG_Attack", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.7736f, 0.5802f, 0.0500f, 0.1486f }, "ATTACK", P::above }, // 44 72 × 78
        C { "p_A_EG_Decay", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.8278f, 0.5802f, 0.0500f, 0.1486f }, "DECAY", P::above }, // 45 72 × 78
        C { "p_A_EG_Sustain", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.8826f, 0.5802f, 0.0500f, 0.1486f }, "SUSTAIN", P::above }, // 46 72 × 78
        C { "p_A_EG_Release", K::knob, S::none, 0, 16383, juce::Slider::RotaryVerticalDrag, I::none, { 0.9368f, 0.5802f, 0.0500f, 0.1486f }, "RELEASE", P::above }, // 47 72 × 78
        C { "p_Arp_Sync", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::squareSwitch, { 0.0743f, 0.3255f, 0.0181f, 0.0495f }, "SYNC", P::below }, // 48 26 × 26
        C { "p_Osc1_Octave", K::knob, S::none, 0, 3, juce::Slider::RotaryVerticalDrag, I::none, { 0.4326f, 0.2594f, 0.0528f, 0.1651f }, "OCTAVE", P::above, "16'|8'|4'|2'" }, // 49 76 × 87
        C { "p_Osc2_Octave", K::knob, S::none, 0, 3, juce::Slider::RotaryVerticalDrag, I::none, { 0.4326f, 0.5094f, 0.0528f, 0.1651f }, "OCTAVE", P::above, "16'|8'|4'|2'" }, // 50 76 × 87
        C { "p_Filter_Slope", K::ledSelector, S::filterSlope, 0, 3, juce::Slider::LinearHorizontal, I::none, { 0.6708f, 0.6793f, 0.0819f, 0.0472f }, "SLOPE", P::below, "6|12|18|24" }, // 51 118 × 25
        C { "p_Glide_Type", K::ledSelector, S::glideType, 0, 2, juce::Slider::RotaryVerticalDrag, I::none, { 0.0993f, 0.5731f, 0.0472f, 0.0684f }, "TYPE", P::below, "LCR|LCT|EXP" }, // 52 68 × 36
        C { "p_Mod2_Dest", K::ledSelector, S::modDest, 0, 6, juce::Slider::RotaryVerticalDrag, I::none, { 0.3042f, 0.7854f, 0.0403f, 0.1061f }, "DEST", P::above, "" }, // 53 58 × 56
        C { "p_Osc2_KB_Ctrl", K::ledSelector, S::osc2KbCtrl, 0, 3, juce::Slider::LinearHorizontal, I::none, { 0.4306f, 0.6793f, 0.0514f, 0.0472f }, "KB CTRL", P::below, "LOW|ON" }, // 54 74 × 25
        C { "p_Glide_Osc", K::ledSelector, S::glideOsc, 0, 2, juce::Slider::RotaryVerticalDrag, I::none, { 0.1090f, 0.4505f, 0.0278f, 0.0707f }, "OSC", P::below, "1|2" }, // 55 40 × 37
        C { "p_Mod1_Source", K::knob, S::none, 0, 5, juce::Slider::RotaryVerticalDrag, I::none, { 0.2306f, 0.2594f, 0.0528f, 0.1674f }, "SOURCE", P::above, "TRI|SQR|SAW|RAMP|S&H|PGM" }, // 56 76 × 88
        C { "p_Arp_Pattern", K::knob, S::none, 0, 5, juce::Slider::RotaryVerticalDrag, I::none, { 0.0285f, 0.6863f, 0.0528f, 0.1674f }, "PATTERN", P::above, "UP|DOWN|ORD|RND|SEQ|REC" }, // 57 76 × 88
        C { "p_Mod1_Dest", K::ledSelector, S::modDest, 0, 6, juce::Slider::RotaryVerticalDrag, I::none, { 0.1674f, 0.7854f, 0.0403f, 0.1061f }, "DEST", P::above, "" }, // 58 58 × 56
        C { "p_Mod1_Pitch_Dest", K::ledSelector, S::modPitchDest, 0, 2, juce::Slider::LinearHorizontal, I::none, { 0.1618f, 0.6793f, 0.0514f, 0.0472f }, "PITCH DEST", P::below, "OSC 1|OSC 2" }, // 59 74 × 25
        C { "p_Mod2_Source", K::knob, S::none, 0, 5, juce::Slider::RotaryVerticalDrag, I::none, { 0.3674f, 0.2594f, 0.0528f, 0.1674f }, "SOURCE", P::above, "TRI|SQR|SAW|RAMP|S&H|PGM" }, // 60 76 × 88
        C { "p_Arp_Back_Forth", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.0215f, 0.5660f, 0.0250f, 0.0472f }, "BACK\nFORTH", P::below }, // 61 36 × 25
        C { "p_Arp_Invert", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.0576f, 0.5660f, 0.0250f, 0.0472f }, "INVERT", P::below }, // 62 36 × 25
        C { "p_Arp_Run", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::round, { 0.0132f, 0.8420f, 0.0181f, 0.0495f }, "ON", P::below }, // 63 26 × 26
        C { "p_Glide_Legato", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.1104f, 0.7524f, 0.0250f, 0.0472f }, "LEGATO", P::below }, // 64 36 × 25
        C { "p_Arp_Latch", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::round, { 0.0743f, 0.8420f, 0.0181f, 0.0495f }, "LATCH", P::below }, // 65 26 × 26
        C { "p_Glide_On", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::round, { 0.1139f, 0.8420f, 0.0181f, 0.0495f }, "ON", P::below }, // 66 26 × 26
        C { "p_Glide_Gate", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.1104f, 0.6722f, 0.0250f, 0.0472f }, "GATE", P::below }, // 67 36 × 25
        C { "BankOn", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.0854f, 0.9269f, 0.0250f, 0.0472f }, "BANK", P::below }, // 68 36 × 25
        C { "p_F_EG_MultiTrig", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.7750f, 0.4269f, 0.0250f, 0.0472f }, "MULTI TRIG", P::below }, // 69 36 × 25
        C { "p_F_EG_Reset", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.8194f, 0.4269f, 0.0250f, 0.0472f }, "RESET", P::below }, // 70 36 × 25
        C { "p_F_EG_Sync", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.8646f, 0.4269f, 0.0250f, 0.0472f }, "SYNC", P::below }, // 71 36 × 25
        C { "p_F_EG_Loop", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.9104f, 0.4269f, 0.0250f, 0.0472f }, "LOOP", P::below }, // 72 36 × 25
        C { "p_A_EG_MultiTrig", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.7750f, 0.7288f, 0.0250f, 0.0472f }, "MULTI TRIG", P::below }, // 73 36 × 25
        C { "p_A_EG_Reset", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.8194f, 0.7288f, 0.0250f, 0.0472f }, "RESET", P::below }, // 74 36 × 25
        C { "p_A_EG_Sync", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.8646f, 0.7288f, 0.0250f, 0.0472f }, "SYNC", P::below }, // 75 36 × 25
        C { "p_A_EG_Loop", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.9104f, 0.7288f, 0.0250f, 0.0472f }, "LOOP", P::below }, // 76 36 × 25
        C { "p_F_EG_Latch", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.9563f, 0.4269f, 0.0250f, 0.0472f }, "LATCH", P::below }, // 77 36 × 25
        C { "p_A_EG_Latch", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.9563f, 0.7288f, 0.0250f, 0.0472f }, "LATCH", P::below }, // 78 36 × 25
        C { "p_Osc1_On", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::round, { 0.6313f, 0.3207f, 0.0181f, 0.0495f }, "ON", P::above }, // 79 26 × 26
        C { "p_Osc2_On", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::round, { 0.6313f, 0.5731f, 0.0181f, 0.0495f }, "ON", P::above }, // 80 26 × 26
        C { "p_Fb_Ext_On", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::round, { 0.6313f, 0.8231f, 0.0181f, 0.0495f }, "ON", P::above }, // 81 26 × 26
        C { "p_Noise_On", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::round, { 0.5500f, 0.6957f, 0.0181f, 0.0495f }, "ON", P::below }, // 82 26 × 26
        C { "p_SubOsc_On", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::round, { 0.5500f, 0.4481f, 0.0181f, 0.0495f }, "ON", P::below }, // 83 26 × 26
        C { "p_LFO1_Sync", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.2083f, 0.4269f, 0.0250f, 0.0472f }, "SYNC", P::below }, // 84 36 × 25
        C { "p_LFO1_KB_Reset", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.2493f, 0.4269f, 0.0250f, 0.0472f }, "KB RESET", P::below }, // 85 36 × 25
        C { "p_LFO2_Sync", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.3451f, 0.4269f, 0.0250f, 0.0472f }, "SYNC", P::below }, // 86 36 × 25
        C { "p_LFO2_KB_Reset", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.3861f, 0.4269f, 0.0250f, 0.0472f }, "KB RESET", P::below }, // 87 36 × 25
        C { "p_Osc2_Hard_Sync", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.4528f, 0.4269f, 0.0250f, 0.0472f }, "HARD SYNC", P::above }, // 88 36 × 25
        C { "p_Osc_KB_Reset", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.4938f, 0.4269f, 0.0250f, 0.0472f }, "KB RESET", P::above }, // 89 36 × 25
        C { "p_Osc2_Duo_Mode", K::imageButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.5035f, 0.6793f, 0.0250f, 0.0472f }, "DUO", P::below }, // 90 36 × 25
        C { "1", K::presetButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.1528f, 0.9269f, 0.0250f, 0.0472f }, "1", P::below }, // 91 36 × 25
        C { "16", K::presetButton, S::none, 0, 1, juce::Slider::RotaryVerticalDrag, I::rectangle, { 0.7382f, 0.9269f, 0.0250f, 0.0472f }, "16", P::below }, // 92 36 × 25
        C { "p_Arp_Range", K::ledSelector, S::arpRange, 0, 6, juce::Slider::LinearHorizontal, I::none, { 0.0118f, 0.4505f, 0.0826f, 0.0660f }, "RANGE", P::below, "-2|-1|0|+1|+2" }, // 93 119 × 35
        C { "p_LFO1_Range", K::ledSelector, S::editorHighRange, 1, 2, juce::Slider::RotaryVerticalDrag, I::none, { 0.1646f, 0.4269f, 0.0250f, 0.0472f }, "HIGH", P::below }, // 94 36 × 25
        C { "p_LFO2_Range", K::ledSelector, S::editorHighRange, 1, 2, juce::Slider::RotaryVerticalDrag, I::none, { 0.3014f, 0.4269f, 0.0250f, 0.0472f }, "HIGH", P::below }, // 95 36 × 25
        C { "", K::valuePopup, S::none, 0, 0, juce::Slider::RotaryVerticalDrag, I::none, { 0.8667f, 0.0755f, 0.0417f, 0.0778f }, "", P::none }, // 96 60 × 41
    };

    // Frames of the panel picture; the top 19.39 % of the panel is the editor's top bar.
    const Section mainSections[] = {
        { "ARPEGGIATOR", { 0.0049f, 0.2000f, 0.0917f, 0.7130f } },
        { "GLIDE",       { 0.0979f, 0.2000f, 0.0590f, 0.7130f } },
        { "MOD 1",       { 0.1590f, 0.2000f, 0.1326f, 0.7130f } },
        { "MOD 2",       { 0.2951f, 0.2000f, 0.1326f, 0.7130f } },
        { "OSCILLATORS", { 0.4299f, 0.2000f, 0.1208f, 0.7130f } },
        { "MIXER",       { 0.5479f, 0.2000f, 0.1083f, 0.7130f } },
        { "FILTER",      { 0.6583f, 0.2000f, 0.1104f, 0.7130f } },
        { "FILTER EG",   { 0.7708f, 0.2000f, 0.2243f, 0.2950f } },
        { "AMP EG",      { 0.7708f, 0.5030f, 0.2243f, 0.4100f } },
    };

    // Joins the picture's resource name, the size in pixels to which the fractions refer, the rows
    // and the frames. It has to stay below both arrays, which it uses. PanelEditor::paint loads
    // its background through BinaryData directly, so a new picture has to be changed there as well
    // as here. The frames begin at 0.2000, just under the top bar's 0.1939, and the two envelope
    // frames share one column: FILTER EG ends at 0.2000 + 0.2950 = 0.4950, AMP EG starts at 0.5030
    // and ends at 0.9130, level with the full-height frames at 0.2000 + 0.7130.
    const Panel main { "editor_background_png", 1440, 526, mainControls, mainSections };
}

// The only way to this table from other files, since the arrays and the Panel sit in an unnamed
// namespace. Callers get a read-only reference, so a change to the layout is made in the rows
// above and reaches both the making and the placing of the children.
const Panel& mainPanel()
{
    // The object lives as long as the program, so the reference can be kept and each call yields
    // the same one. PanelEditor counts on that: the rows it places by in resized are the very rows
    // its controls were made from. Initialisation order across files isn't fixed, so this is meant
    // to be called at run time, not from another file's static initialiser.
    return main;
}
}
