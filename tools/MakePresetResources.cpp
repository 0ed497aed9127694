// Writes the embedded preset resources from the project's own preset code:
//   Resources/Init_Preset.syx   the init preset (the parameter table's defaults)
//   Resources/Zorv_Music.zip    the factory library, "Zorv Music/Factory Presets/<folder>/<name>.syx"
// Usage: kolt9_make_presets <Resources folder>
#include "BinaryData.h"
#include "Parameters/ParametersManager.h"
#include "Presets/InitPreset.h"
#include "Presets/SafeFileWriter.h"
#include "Presets/SysexReader.h"
#include <cstdio>
#include <map>
#include <vector>

namespace
{
    // Category numbers of the default categories file.
    enum Category
    {
        // Unscoped, so that a name converts to the int Design::category holds and build() hands to
        // setPresetCategory(). The numbers are written out because they have to agree with that
        // file, whatever the order here.
        misc = 0, classic = 1, duo = 2, drone = 3, noise = 4, bass = 5, lead = 6, brass = 7,
        woodwind = 8, soundFx = 9, keys = 10, organs = 11, sync = 12, strings = 13, pads = 14,
        evolving = 15, distorted = 16, vox = 17, arp = 18, sequence = 19, percussion = 20
    };

    // One sequencer step as makeLine() fills it. build() narrows the four numbers to 16 bits and
    // turns rest and tie into 1 or 0, while ratchet and skip go through the sequence's own bit
    // setters.
    struct Step
    {
        // These have no defaults, unlike the flags: a Step declared without braces would leave all
        // four indeterminate.
        int pitch1, velocity, pitch2, modulation;
        bool rest = false, tie = false, ratchet = false, skip = false;
    };

    // Entry i of steps is written to slot firstStep + i, so firstStep shifts the whole line. For
    // the range to cover just the listed steps, lastStep has to be firstStep + steps.size() - 1.
    struct StepSequence
    {
        int firstStep = 0, lastStep = 0;
        std::vector<Step> steps;   // from step 0; the others stay silent
    };

    // A preset as its differences from the init preset: build() starts from that one and
    // overwrites the parameters listed. The texts are bare pointers, which suits the literals used
    // here; a text put together at run time would have to outlive the Design.
    struct Design
    {
        const char* folder;
        const char* name;
        int category;
        // A name must match the parameter table exactly and belong to a stored parameter, or
        // build() gives up. The pairs are applied in order, so a name listed twice keeps the later
        // value.
        std::vector<std::pair<const char*, int>> values;   // native values by parameter Name
        // Only three designs fill this. Without steps, build() leaves the init preset's sequence
        // as it is.
        StepSequence sequence {};
    };

    // Percent of a 14-bit knob's travel.
    constexpr int pc (int percent) { return percent * 16383 / 100; }

    // A scale-wise line over a root note for the sequenced presets.
    StepSequence makeLine (int root, std::initializer_list<int> offsets, int length, int accentEvery, int modulationDepth)
    {
        // The offsets must not be empty and accentEvery must not be 0, since both divide below. A
        // line shorter than length starts again from its first offset.
        StepSequence s;
        s.firstStep = 0;
        // Inclusive: 16 steps end at 15. A caller that moves firstStep has to move this by the
        // same amount.
        s.lastStep = length - 1;
        std::vector<int> line (offsets);
        for (int i = 0; i < length; ++i)
        {
            Step step {};
            // With root 36 and the eight offsets of the ratcheting preset, step 1 is 36 + 12 = 48,
            // and step 9 comes round to the same offset.
            step.pitch1 = root + line[(size_t) i % line.size()];
            step.pitch2 = step.pitch1 + 7;
            // Step 0 is accented, then each accentEvery-th step: with 4, steps 0, 4, 8 and 12 get
            // 120.
            step.velocity = (i % accentEvery == 0) ? 120 : 80;
            // A ramp that wraps at 96, which keeps the result within 80 to 175 for a depth of 0 or
            // more. With depth 20, step 4 gives 128 + 80 - 48 = 160; step 5 wraps, as 100 % 96 =
            // 4, and gives 84.
            step.modulation = 128 + ((i * modulationDepth) % 96) - 48;
            s.steps.push_back (step);
        }
        return s;
    }

    // The order here only decides the order of building, since main() sorts the archive by path.
    // Together the designs have to move each stored parameter off its table default, so dropping a
    // design, or one value of it, can make coversEveryParameter() fail the run. That is also why
    // some values are an explicit 0.
    std::vector<Design> factoryDesigns()
    {
        std::vector<Design> d;

        //============================================================================== Basses
        d.push_back ({ "Basses", "Round Sub Bass", bass,
            { { "p_Osc1_On", 1 }, { "p_Osc1_Level", pc (85) }, { "p_SubOsc_On", 1 }, { "p_SubOsc_Level", pc (75) },
              { "p_Osc1_Octave", 0 }, { "p_Filter_Cutoff", pc (26) }, { "p_Filter_Resonance", pc (12) },
              { "p_Filter_EG_Amt", pc (30) }, { "p_F_EG_Decay", pc (36) }, { "p_F_EG_Sustain", pc (20) },
              { "p_A_EG_Sustain", pc (100) }, { "p_A_EG_Release", pc (9) }, { "p_Note_Priority", 0 },
              { "p_Glide_On", 1 }, { "p_Glide_Time", pc (11) }, { "p_Glide_Legato", 1 }, { "p_KB_Octave", 1 } } });

        // pc() cuts off the fraction: pc (18) is 294894 / 100 = 2948, and pc (100) is the full
        // 16383. Numbers without pc(), the switches and choices, go into the preset as they stand.
        d.push_back ({ "Basses", "Acid Squelch Bass", bass,
            { { "p_Osc1_On", 1 }, { "p_Osc1_Level", pc (90) }, { "p_Osc1_Wave", pc (100) }, { "p_Filter_Cutoff", pc (18) },
              { "p_Filter_Resonance", pc (80) }, { "p_Filter_Drive", pc (50) }, { "p_Filter_EG_Amt", pc (68) },
              { "p_Filter_KB_Amt", pc (50) }, { "p_Filter_Slope", 1 }, { "p_F_EG_Decay", pc (21) },
              { "p_F_EG_Vel_Amt", pc (37) }, { "p_A_EG_Vel_Amt", pc (25) }, { "p_A_EG_Sustain", pc (80) },
              { "p_Glide_On", 1 }, { "p_Glide_Type", 1 }, { "p_Glide_Osc", 1 }, { "p_Glide_Time", pc (6) },
              { "p_Glide_Gate", 0 } } });

        // Category and folder are independent: this preset lies in the Basses folder but carries
        // the duo category.
        d.push_back ({ "Basses", "Driven Duophonic Bass 2", duo,
            { { "p_Osc1_On", 1 }, { "p_Osc1_Level", pc (70) }, { "p_Osc2_On", 1 }, { "p_Osc2_Level", pc (72) },
              { "p_Osc2_Duo_Mode", 1 }, { "p_Osc2_Octave", 0 }, { "p_Osc2_Frequency", pc (51) },
              { "p_Osc2_Beat", pc (55) }, { "p_Osc2_KB_Ctrl", 1 }, { "p_Osc2_Wave", pc (40) },
              { "p_Filter_Drive", pc (85) }, { "p_Filter_Cutoff", pc (40) }, { "p_Fb_Ext_On", 1 },
              { "p_Fb_Ext_Level", pc (37) }, { "p_A_EG_Sustain", pc (90) }, { "p_Glide_Osc", 2 } } });

        //============================================================================== Leads
        d.push_back ({ "Leads", "Sync Scream Lead", sync,
            { { "p_Osc1_On", 1 }, { "p_Osc2_On", 1 }, { "p_Osc2_Level", pc (90) }, { "p_Osc2_Hard_Sync", 1 },
              { "p_Osc2_Frequency", pc (73) }, { "p_Osc_KB_Reset", 1 }, { "p_Mod1_Source", 2 }, { "p_Mod1_Dest", 2 },
              { "p_Mod1_Pitch_Amt", pc (37) }, { "p_Mod1_Pitch_Dest", 2 }, { "p_LFO1_Rate", pc (55) },
              { "p_LFO1_Range", 2 }, { "p_Bend_Up_Amt", 12 }, { "p_Bend_Down_Amt", 12 },
              { "p_Pitch_Wheel_Dest", 2 }, { "p_A_EG_Sustain", pc (100) }, { "p_Filter_Cutoff", pc (70) } } });

        // No other design sets p_Mod_Wheel, the p_Mod1_Ctl amounts or the delay, phase, slew and
        // key tracking of LFO1, so the coverage check depends on this one for them.
        d.push_back ({ "Leads", "Mod Wheel Vibrato Lead 2", lead,
            { { "p_Osc1_On", 1 }, { "p_Osc1_Level", pc (80) }, { "p_Osc1_Wave", pc (60) }, { "p_LFO1_Delay", pc (49) },
              { "p_LFO1_Delay_Ramp", pc (37) }, { "p_Mod1_Ctl1_Amt", pc (55) }, { "p_Mod_Wheel", pc (18) },
              { "p_Mod1_Ctl2_Amt", pc (24) }, { "p_Mod1_Ctl3_Amt", pc (12) }, { "p_Mod1_Ctl4_Amt", pc (30) },
              { "p_Mod1_Ctl4_Src", 2 }, { "p_LFO1_Phase", pc (24) }, { "p_LFO1_Slew", pc (18) },
              { "p_LFO1_KB_Track", pc (50) }, { "p_LFO1_KB_Reset", 1 }, { "p_LFO1_DutyCycle", pc (50) },
              { "p_A_EG_Sustain", pc (95) }, { "p_A_EG_Attack", pc (4) } } });

        // The curve, delay, hold, key tracking and release values of p_F_EG are moved here and in
        // no other design.
        d.push_back ({ "Leads", "Brassy Fifths", brass,
            { { "p_Osc1_On", 1 }, { "p_Osc2_On", 1 }, { "p_Osc2_Level", pc (65) }, { "p_Osc2_Frequency", pc (58) },
              { "p_F_EG_Attack", pc (18) }, { "p_F_EG_Delay", pc (3) }, { "p_F_EG_Hold", pc (6) },
              { "p_F_EG_Attk_Curve", pc (49) }, { "p_F_EG_Attk_Exp", 1 }, { "p_F_EG_Decay_Exp", 1 },
              { "p_F_EG_Decay_Curve", pc (37) }, { "p_F_EG_Rel_Exp", 1 }, { "p_F_EG_Rel_Curve", pc (30) },
              { "p_F_EG_KB_Track", pc (43) }, { "p_F_EG_Release", pc (24) }, { "p_Filter_EG_Amt", pc (55) },
              { "p_Filter_Cutoff", pc (35) }, { "p_A_EG_Sustain", pc (85) } } });

        // p_Note_Priority is 1 here and 0 in "Round Sub Bass", so one of the two differs from the
        // default whatever that is. p_KB_Transpose is set in this design alone.
        d.push_back ({ "Leads", "Reedy Woodwind Solo", woodwind,
            { { "p_Osc1_On", 1 }, { "p_Osc1_Wave", pc (30) }, { "p_Noise_On", 1 }, { "p_Noise_Level", pc (8) },
              { "p_Filter_Cutoff", pc (45) }, { "p_Filter_Resonance", pc (20) }, { "p_Mod2_Source", 0 },
              { "p_Mod2_Dest", 3 }, { "p_Mod2_Pitch_Amt", pc (3) }, { "p_A_EG_Attack", pc (10) },
              { "p_A_EG_Sustain", pc (88) }, { "p_KB_Transpose", 14 }, { "p_Note_Priority", 1 } } });

        //============================================================================== Pads
        d.push_back ({ "Pads", "Warm Pad 1", pads,
            { { "p_Osc1_On", 1 }, { "p_Osc2_On", 1 }, { "p_Osc2_Level", pc (60) }, { "p_Osc2_Beat", pc (52) },
              { "p_A_EG_Attack", pc (55) }, { "p_A_EG_Decay", pc (49) }, { "p_A_EG_Sustain", pc (73) },
              { "p_A_EG_Release", pc (67) }, { "p_A_EG_Attk_Exp", 1 }, { "p_A_EG_Attk_Curve", pc (55) },
              { "p_A_EG_Decay_Exp", 1 }, { "p_A_EG_Decay_Curve", pc (43) }, { "p_A_EG_Rel_Exp", 1 },
              { "p_A_EG_Rel_Curve", pc (37) }, { "p_A_EG_KB_Track", pc (18) }, { "p_A_EG_Delay", pc (5) },
              { "p_A_EG_Hold", pc (7) }, { "p_LFO2_Rate", pc (12) }, { "p_LFO2_Range", 2 },
              { "p_Mod2_Source", 1 }, { "p_Mod2_Dest", 3 }, { "p_Mod2_Filter_Amt", pc (18) },
              { "p_Filter_Cutoff", pc (48) } } });

        // Covers the LFO2 settings other than rate and range, which "Warm Pad 1" has, and also the
        // p_Mod2_Ctl and p_Mod2_Pgm groups.
        d.push_back ({ "Pads", "Slow Evolving String Pad", evolving,
            { { "p_Osc1_On", 1 }, { "p_Osc2_On", 1 }, { "p_LFO2_Sync", 1 }, { "p_LFO2_Clk_Div", 12 },
              { "p_LFO2_Sync_Src", 1 }, { "p_LFO2_KB_Reset", 1 }, { "p_LFO2_Phase", pc (30) },
              { "p_LFO2_KB_Track", pc (37) }, { "p_LFO2_DutyCycle", pc (24) }, { "p_LFO2_Delay", pc (37) },
              { "p_LFO2_Delay_Ramp", pc (43) }, { "p_LFO2_Slew", pc (12) }, { "p_LFO2_Swing_Sync", 0 },
              { "p_Mod2_Ctl1_Amt", pc (40) }, { "p_Mod2_Ctl2_Amt", pc (20) }, { "p_Mod2_Ctl3_Amt", pc (15) },
              { "p_Mod2_Ctl4_Amt", pc (25) }, { "p_Mod2_Ctl4_Src", 3 }, { "p_Mod2_Pgm_Src", 4 },
              { "p_Mod2_Pgm_Dest", 20 }, { "p_Mod2_Pgm_Amt", pc (30) }, { "p_Mod2_Pitch_Dest", 1 },
              { "p_A_EG_Attack", pc (80) }, { "p_A_EG_Release", pc (80) }, { "p_A_EG_Sustain", pc (90) } } });

        // p_F_EG_GateSrc is 0 here and 1 in "Percussive Organ Click"; a change to either value can
        // take that parameter out of the coverage.
        d.push_back ({ "Pads", "Looping Filter Strings", strings,
            { { "p_Osc1_On", 1 }, { "p_Osc2_On", 1 }, { "p_Osc2_Beat", pc (54) }, { "p_F_EG_Loop", 1 },
              { "p_F_EG_Sync", 1 }, { "p_F_EG_Clk_Div", 8 }, { "p_F_EG_Sync_Mode", 1 }, { "p_F_EG_Latch", 1 },
              { "p_F_EG_MultiTrig", 1 }, { "p_F_EG_Reset", 1 }, { "p_F_EG_GateSrc", 0 },
              { "p_F_EG_Attack", pc (30) }, { "p_F_EG_Decay", pc (30) }, { "p_Filter_EG_Amt", pc (40) },
              { "p_Filter_Cutoff", pc (30) }, { "p_A_EG_Attack", pc (40) }, { "p_A_EG_Sustain", pc (100) } } });

        //============================================================================== Sequences
        d.push_back ({ "Sequences", "Arp Up Octaves", arp,
            { { "p_Osc1_On", 1 }, { "p_Arp_Run", 1 }, { "p_Arp_Range", 5 }, { "p_Arp_Pattern", 0 },
              { "p_Arp_Clk_Div", 13 }, { "p_Arp_Rate", pc (61) }, { "p_Arp_Gate_Len", pc (37) },
              { "p_Arp_Latch", 1 }, { "p_Arp_Sync", 1 }, { "p_Arp_Sync_Src", 2 }, { "p_Arp_Swing", pc (60) },
              { "p_Arp_Step1_Reset", 1 }, { "p_LFO1_Swing_Sync", 0 }, { "p_A_EG_Sustain", pc (70) },
              { "p_A_EG_Release", pc (10) } } });

        // The only design with p_LFO1_Sync and its clock division and source, and with the
        // back-and-forth and invert settings of the arpeggio.
        d.push_back ({ "Sequences", "Back And Forth Arpeggio", arp,
            { { "p_Osc1_On", 1 }, { "p_Osc2_On", 1 }, { "p_Arp_Run", 1 }, { "p_Arp_Back_Forth", 1 },
              { "p_Arp_BF_Mode", 1 }, { "p_Arp_Invert", 1 }, { "p_Arp_Pattern", 3 }, { "p_Arp_Range", 1 },
              { "p_LFO1_Sync", 1 }, { "p_LFO1_Clk_Div", 14 }, { "p_LFO1_Sync_Src", 2 },
              { "p_A_EG_Sustain", pc (60) } } });

        {
            Design ratchets { "Sequences", "Ratcheting Step Sequence", sequence,
                { { "p_Osc1_On", 1 }, { "p_Arp_Run", 1 }, { "p_Arp_Pattern", 4 }, { "p_Ratchet_Count", 3 },
                  { "p_Seq_Mod_Amt", pc (55) }, { "p_Seq_Mod_Dest", 1 }, { "p_Seq_MW_Ctrl", 1 },
                  { "p_Filter_Resonance", pc (40) }, { "p_A_EG_Sustain", pc (80) } } };
            // Eight offsets over 16 steps: the line plays twice, with an accent on each fourth
            // step.
            ratchets.sequence = makeLine (36, { 0, 12, 3, 7, 10, 12, 15, 7 }, 16, 4, 20);
            auto& steps = ratchets.sequence.steps;
            // The indices count entries of this vector, not slots of the preset. They agree here
            // because firstStep stays 0.
            steps[3].ratchet = steps[7].ratchet = steps[15].ratchet = true;
            steps[5].skip = steps[13].skip = true;
            steps[10].rest = true;
            steps[1].tie = steps[9].tie = true;
            d.push_back (ratchets);
        }

        {
            Design line { "Sequences", "Modulated Sequence Line", sequence,
                { { "p_Osc1_On", 1 }, { "p_Osc2_On", 1 }, { "p_Arp_Run", 1 }, { "p_Arp_Pattern", 4 },
                  { "p_Seq_ModOnly", 1 }, { "p_Seq_Mod_Dest", 86 }, { "p_Seq_Mod_Amt", pc (70) },
                  { "p_Mod1_Ctrl_Law", 1 }, { "p_Mod2_Ctrl_Law", 1 }, { "p_Filter_Cutoff", pc (30) } } };
            // Twelve offsets over 24 steps, again two rounds of the line.
            line.sequence = makeLine (48, { 0, 2, 3, 5, 7, 8, 10, 12, 10, 8, 7, 5 }, 24, 3, 13);
            // Moves the line up by four slots: entry 0 lands in slot 4 and entry 23 in slot 27, so
            // lastStep rises from 23 to 27 along with firstStep.
            line.sequence.firstStep = 4;
            line.sequence.lastStep = 27;
            d.push_back (line);
        }

        {
            Design cv { "Sequences", "Silent CV Step Sequencer", misc,
                { { "p_Arp_Run", 1 }, { "p_Arp_Pattern", 4 }, { "p_Output_Mute", 1 } } };
            // With depth 31 the modulation runs 80, 111, 142, 173 and then wraps: step 4 gives 124
            // % 96 = 28, so 108.
            cv.sequence = makeLine (60, { 0, 5, 7, 12 }, 8, 2, 31);
            d.push_back (cv);
        }

        //============================================================================== Effects
        d.push_back ({ "Effects", "Noise Sweep Riser", soundFx,
            { { "p_Noise_On", 1 }, { "p_Noise_Level", pc (85) }, { "p_Mod3_Src", 5 }, { "p_Mod3_Dest", 86 },
              { "p_Mod3_Amt", pc (73) }, { "p_Mod4_Src", 3 }, { "p_Mod4_Dest", 10 }, { "p_Mod4_Amt", pc (37) },
              { "p_Release_On", 0 }, { "p_Filter_Resonance", pc (60) }, { "p_A_EG_Attack", pc (70) },
              { "p_A_EG_Sustain", pc (100) } } });

        // The p_Mod1_Pgm group and p_Mod1_Filter_Amt are set nowhere else among the designs.
        d.push_back ({ "Effects", "Sample And Hold Bleeps", soundFx,
            { { "p_Osc1_On", 1 }, { "p_Mod1_Source", 4 }, { "p_Mod1_Dest", 1 }, { "p_Mod1_Pgm_Src", 3 },
              { "p_Mod1_Pgm_Dest", 54 }, { "p_Mod1_Pgm_Amt", pc (55) }, { "p_Mod1_Filter_Amt", pc (61) },
              { "p_LFO1_Rate", pc (70) }, { "p_Pitch_Wheel_Dest", 1 }, { "p_Filter_Resonance", pc (50) },
              { "p_A_EG_Sustain", pc (50) } } });

        // The four Ext_ parameters and p_Preset_Volume appear only here, so removing this design
        // would leave them at their defaults and stop the run before the archive is written.
        d.push_back ({ "Effects", "External Gate Drone", drone,
            { { "p_Osc1_On", 1 }, { "p_Osc2_On", 1 }, { "p_Osc1_Wave", pc (24) }, { "p_Osc2_Wave", pc (55) },
              { "Ext_Pitch_Map", 3 }, { "Ext_Vol_Map", 5 }, { "Ext_Gate_Map", 2 }, { "Ext_Gate_Invert", 1 },
              { "p_A_EG_GateSrc", 1 }, { "p_A_EG_Sync", 1 }, { "p_A_EG_Sync_Mode", 1 }, { "p_A_EG_Clk_Div", 6 },
              { "p_A_EG_Loop", 1 }, { "p_A_EG_Latch", 1 }, { "p_A_EG_MultiTrig", 1 }, { "p_A_EG_Reset", 1 },
              { "p_Preset_Volume", pc (73) }, { "p_A_EG_Sustain", pc (100) } } });

        d.push_back ({ "Effects", "Feedback Noise Texture", noise,
            { { "p_Noise_On", 1 }, { "p_Noise_Level", pc (60) }, { "p_Fb_Ext_On", 1 }, { "p_Fb_Ext_Level", pc (70) },
              { "p_Filter_Drive", pc (75) }, { "p_Mod3_Src", 2 }, { "p_Mod3_Dest", 2 }, { "p_Mod3_Amt", pc (40) },
              { "p_A_EG_Sustain", pc (100) }, { "p_KB_Octave", 3 } } });

        //============================================================================== Keys
        d.push_back ({ "Keys", "Plucked Electric Keys", keys,
            { { "p_Osc1_On", 1 }, { "p_Osc2_On", 1 }, { "p_Osc2_Octave", 2 }, { "p_Osc2_Level", pc (40) },
              { "p_F_EG_Decay", pc (30) }, { "p_Filter_EG_Amt", pc (45) }, { "p_Filter_Cutoff", pc (25) },
              { "p_Filter_Slope", 2 }, { "p_A_EG_Decay", pc (45) }, { "p_A_EG_Sustain", pc (10) },
              { "p_A_EG_Vel_Amt", pc (50) }, { "p_Osc1_Octave", 2 } } });

        // The 0 for p_Bend_Up_Amt is deliberate data, not a gap: it overrides whatever the init
        // preset holds, just as the 12 in "Sync Scream Lead" does.
        d.push_back ({ "Keys", "Percussive Organ Click", organs,
            { { "p_Osc1_On", 1 }, { "p_SubOsc_On", 1 }, { "p_SubOsc_Level", pc (50) }, { "p_Osc1_Wave", pc (10) },
              { "p_A_EG_Sustain", pc (100) }, { "p_A_EG_Release", pc (3) }, { "p_F_EG_GateSrc", 1 },
              { "p_Osc2_KB_Ctrl", 0 }, { "p_Bend_Up_Amt", 0 }, { "p_Bend_Down_Amt", 7 } } });

        return d;
    }

    // Finds where a parameter is stored in unpackedPreset. The first row of that name wins, and
    // the match is case-sensitive.
    int structureIdOf (const ParametersManager& parameters, const juce::String& name)
    {
        // An id may have no row, hence the null test before the name is read.
        for (int id = 0; id < parameters.getNumParameters(); ++id)
            if (auto* row = parameters.getRow (id); row != nullptr && row->name == name)
                return row->structureId;
        // Falls under the same test in build() as a row whose structureId is 0: neither has a
        // place in the preset.
        return -1;
    }

    // Fills preset from the design and proves that its dump survives decoding and encoding. On
    // false the reason is already on stderr and preset may be half filled, so the caller must not
    // use it.
    bool build (const ParametersManager& parameters, const Design& design, SysexReader& preset)
    {
        // Replaces whatever the caller's object held, so that each parameter the design leaves out
        // has its init value. It has to come before the name, category and values, which it would
        // otherwise wipe out.
        preset = InitPreset::create (parameters);
        preset.setPresetName (design.name);
        preset.setPresetCategory (design.category);

        for (auto& [name, value] : design.values)
        {
            const auto structureId = structureIdOf (parameters, name);
            // Stops the run on a misspelt or unstored name. Going on with -1 would turn into a
            // huge index in the size_t cast below.
            if (structureId <= 0)
            {
                std::fprintf (stderr, "%s: no stored parameter %s\n", design.name, name);
                return false;
            }
            // Narrowed without a range check: a negative value would wrap, -1 becoming 65535, so
            // designs must give the stored, unsigned form.
            preset.unpackedPreset[(size_t) structureId] = (juce::uint16) value;
        }

        if (! design.sequence.steps.empty())
        {
            // Both bounds are set only when there are steps to go with them.
            preset.sequence.firstStep = (juce::uint16) design.sequence.firstStep;
            preset.sequence.lastStep = (juce::uint16) design.sequence.lastStep;
            for (size_t i = 0; i < design.sequence.steps.size(); ++i)
            {
                const auto& from = design.sequence.steps[i];
                // The slot is shifted by firstStep, and the two bit setters below use the same
                // shifted number. The slots have to stay within the sequence: the longest line
                // here ends at 4 + 23 = 27.
                auto& to = preset.sequence.steps[(size_t) design.sequence.firstStep + i];
                to.pitch1 = (juce::uint16) from.pitch1;
                to.velocity = (juce::uint16) from.velocity;
                to.pitch2 = (juce::uint16) from.pitch2;
                to.modulation = (juce::uint16) from.modulation;
                to.rest = from.rest ? 1 : 0;
                to.tie = from.tie ? 1 : 0;
                // Set or cleared from the flag for each written step, so a bit left by the init
                // preset does not survive in these slots.
                preset.sequence.SetRatchetBit ((juce::uint16) (design.sequence.firstStep + (int) i), from.ratchet);
                preset.sequence.SetSkipBit ((juce::uint16) (design.sequence.firstStep + (int) i), from.skip);
            }
        }

        // Packs the fields edited above, so it has to follow the last edit and precede getDump().
        preset.fillMemoryFromPreset();

        // What goes into the library must read back as it was written.
        SysexReader check;
        // A fresh reader decodes the dump and packs it again, so that the second dump comes from
        // the decoded fields and not from the bytes just read.
        check.fillPresetFromMemory (preset.getDump());
        check.fillMemoryFromPreset();
        // Compares size and content of the two encoded dumps.
        if (check.getDump() != preset.getDump())
        {
            std::fprintf (stderr, "%s: does not read back as written\n", design.name);
            return false;
        }
        return true;
    }

    /** Every stored parameter differs from its table default in at least one preset. */
    bool coversEveryParameter (const ParametersManager& parameters, const std::vector<SysexReader>& presets)
    {
        // Cleared on a failure instead of returning at once, so that one run lists all the
        // parameters still to be covered.
        bool ok = true;
        for (int id = 0; id < parameters.getNumParameters(); ++id)
        {
            auto* row = parameters.getRow (id);
            // Rows without a place in the preset cannot be moved by a design, so they are not
            // asked for.
            if (row == nullptr || row->structureId <= 0)
                continue;

            bool moved = false;
            // The default is rounded and narrowed to the type of the stored value before the
            // comparison; a fractional default would otherwise count as moved in a preset that
            // never touched it.
            for (auto& p : presets)
                moved = moved || p.unpackedPreset[(size_t) row->structureId] != (juce::uint16) juce::roundToInt (row->defaultValue);

            if (! moved)
            {
                std::fprintf (stderr, "no factory preset moves %s from its default\n", row->name.toRawUTF8());
                ok = false;
            }
        }
        return ok;
    }

    // Reports a failure itself, so main() only has to turn false into its exit code.
    bool writeFile (const juce::File& file, const juce::MemoryBlock& data)
    {
        if (SafeFileWriter::replaceFileWithData (file, data.getData(), data.getSize()))
            return true;
        std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
        return false;
    }
}

// Exits with 0 when both files are written, 2 for a wrong call and 1 for any other failure. The
// init preset is written before the designs are checked, so a faulty design leaves a new
// Init_Preset.syx beside the previous archive.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <Resources folder>\n", argv[0]);
        return 2;
    }

    // juce::File expects an absolute path. getChildFile() resolves a relative argument against the
    // working directory and takes an absolute one as it is.
    const juce::File resources (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // The parameter table is compiled into this program, so a change to the CSV reaches the
    // presets only after a rebuild.
    const ParametersManager parameters (BinaryData::PARAMETERS_csv, (size_t) BinaryData::PARAMETERS_csvSize);

    // The init preset.
    if (! writeFile (resources.getChildFile ("Init_Preset.syx"), InitPreset::create (parameters).getDump()))
        return 1;

    // The factory library.
    std::vector<SysexReader> presets;
    // The path is the key, so two designs with the same folder and name would share one entry, the
    // later one replacing the earlier.
    std::map<juce::String, juce::MemoryBlock> entries;   // sorted by path, for a stable archive
    // The temporary vector lives until the loop ends, so the reference to each design stays valid.
    for (auto& design : factoryDesigns())
    {
        // A name of exactly nameLength characters passes. The check comes before build() so that a
        // name that is too long is reported, not stored.
        if (juce::String (design.name).length() > KT9_PRESET::nameLength)
        {
            std::fprintf (stderr, "%s: name longer than %d characters\n", design.name, KT9_PRESET::nameLength);
            return 1;
        }

        SysexReader preset;
        if (! build (parameters, design, preset))
            return 1;

        // The folder and name become part of the path unchanged, so a slash in either would add a
        // level to the archive.
        entries[juce::String ("Zorv Music/Factory Presets/") + design.folder + "/" + design.name + ".syx"] = preset.getDump();
        // Kept beside the dump because the coverage check reads the unpacked values.
        presets.push_back (preset);
    }

    // Needs all the presets, as a parameter may be moved by any one of them, so it runs after the
    // loop and before the archive is built.
    if (! coversEveryParameter (parameters, presets))
        return 1;

    juce::ZipFile::Builder archive;
    // A constant instead of the current time, which would make the archive differ on each run even
    // with the same presets. The month counts from 0, and the final false means the fields are
    // UTC.
    const auto fixedTime = juce::Time (2026, 0, 1, 12, 0, 0, 0, false);
    // The builder takes ownership of each stream and reads it only in writeToStream(). The true
    // gives the stream its own copy of the dump, so it does not depend on the map; 9 is the
    // strongest compression.
    for (auto& [path, dump] : entries)
        archive.addEntry (new juce::MemoryInputStream (dump, true), 9, path, fixedTime);

    // The archive is completed in memory first, so a failure while building it does not touch the
    // file on disk.
    juce::MemoryOutputStream zip;
    if (! archive.writeToStream (zip, nullptr))
        return 1;

    if (! writeFile (resources.getChildFile ("Zorv_Music.zip"), zip.getMemoryBlock()))
        return 1;

    // Counts archive entries, not designs, so designs sharing a path would show up here as a
    // smaller number.
    std::printf ("wrote Init_Preset.syx and Zorv_Music.zip (%d presets)\n", (int) entries.size());
    return 0;
}
