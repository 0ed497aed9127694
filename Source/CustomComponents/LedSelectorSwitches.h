#pragma once

#include "CustomComponents/LedSelectorSwitch.h"

// The LED selector switches of the synth panels and the setup page. Each is built with the name
// of the parameter or global setting it carries; its owner sets its range.

/** The arpeggiator's octave range: five LEDs and a down and an up button. */
class Arp_Range_k : public LedSelectorSwitch
{
public:
    explicit Arp_Range_k (const juce::String& name);
};

/** An LFO's high-range switch: one toggling key, lit for the high range (2), dark for 1. */
class Editor_HighRange : public LedSelectorSwitch
{
public:
    explicit Editor_HighRange (const juce::String& name);
};

/** The arpeggiator's BF mode ("p_Arp_BF_Mode"): two LEDs, one for each setting. */
class Arp_BF_Mode : public LedSelectorSwitch
{
public:
    explicit Arp_BF_Mode (const juce::String& name);
};

/** An envelope's attack curve ("p_F_EG_Attk_Exp", "p_A_EG_Attk_Exp"): two LEDs in a column. */
class Extended_AttackCurve : public LedSelectorSwitch
{
public:
    explicit Extended_AttackCurve (const juce::String& name);
};

/** The filter slope: four LEDs. */
class Filter_Slope_k : public LedSelectorSwitch
{
public:
    explicit Filter_Slope_k (const juce::String& name);
};

/** The glide's oscillator choice: both LEDs for 0, then the first or the second. */
class Glide_Osc_k : public LedSelectorSwitch
{
public:
    explicit Glide_Osc_k (const juce::String& name);
};

/** The glide type: three LEDs. */
class Glide_Type_k : public LedSelectorSwitch
{
public:
    explicit Glide_Type_k (const juce::String& name);
};

/** A modulation destination: six LEDs in two columns and a square key. */
class Mod_Dest_k : public LedSelectorSwitch
{
public:
    explicit Mod_Dest_k (const juce::String& name);
};

/** A modulation's pitch destination: both LEDs for 0, then the first or the second. */
class Mod_Pitch_Dest_k : public LedSelectorSwitch
{
public:
    explicit Mod_Pitch_Dest_k (const juce::String& name);
};

/** Oscillator 2's keyboard control: no LED for 0, then the first or the second. */
class Osc2_KB_Ctrl_k : public LedSelectorSwitch
{
public:
    explicit Osc2_KB_Ctrl_k (const juce::String& name);
};

/** The arpeggiator's MIDI output mode (global setting). */
class Setup_arp_midi_output_mode : public LedSelectorSwitch
{
public:
    explicit Setup_arp_midi_output_mode (const juce::String& name);
};

/** The arpeggiator's transpose setting (global setting). */
class Setup_arp_transpose_main : public LedSelectorSwitch
{
public:
    explicit Setup_arp_transpose_main (const juce::String& name);
};

/** The keyboard's note priority, rising from the bottom LED (global setting). */
class Setup_keyboard_priority : public LedSelectorSwitch
{
public:
    explicit Setup_keyboard_priority (const juce::String& name);
};

/** The knob mode, rising from the bottom LED (global setting). */
class Setup_knob_mode : public LedSelectorSwitch
{
public:
    explicit Setup_knob_mode (const juce::String& name);
};

/** An on/off filter of the MIDI output (global setting). */
class Setup_OutFiltersSwitch : public LedSelectorSwitch
{
public:
    explicit Setup_OutFiltersSwitch (const juce::String& name);
};

/** Whether the instrument sends MIDI clock: the LED for 1, the lit key for 2 (global setting). */
class Setup_send_clockSwitch : public LedSelectorSwitch
{
public:
    explicit Setup_send_clockSwitch (const juce::String& name);
};

/** A MIDI path: off, DIN, USB or both LEDs (global setting). */
class Setup_UsbDinSwitch : public LedSelectorSwitch
{
public:
    explicit Setup_UsbDinSwitch (const juce::String& name);
};
