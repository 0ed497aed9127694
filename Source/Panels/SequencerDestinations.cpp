/*
 * Pairs each sequencer destination's ID with its text in one fixed list, and turns a text back
 * into its ID. The list is handed out by reference, so the lookup here and callers elsewhere read
 * the same entries in the same order. IDs climb but leave gaps (22, 35, 36, 46, 47 and 93), so a
 * position in the list cannot stand in for an ID.
 */
#include "SequencerDestinations.h"

namespace SequencerDestinations
{
const std::array<Item, numItems>& items()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. numItems must change together with the rows: too many fail to compile, too few leave
    // trailing items with a null text.
    static const std::array<Item, numItems> list { {
        { 1, "Off / None" }, { 2, "Filter Resonance" }, { 3, "Filter Drive" }, { 4, "Filter Slope" },
        { 5, "Filter EG Amt" }, { 6, "Filter KB Amt" }, { 7, "Osc1 Level" }, { 8, "SubOsc Level" },
        { 9, "Osc2 Level" }, { 10, "Fb Ext Level" }, { 11, "Osc1 On" }, { 12, "SubOsc On" },
        { 13, "Osc2 On" }, { 14, "Noise On" }, { 15, "Fb Ext On" }, { 16, "Arp Rate" },
        { 17, "Arp Clk Div" }, { 18, "Arp Range" }, { 19, "Arp Back Forth" }, { 20, "Arp BF Mode" },
        { 21, "Arp Invert" }, { 23, "Arp Gate Len" }, { 24, "Arp On" }, { 25, "Glide Time" },
        { 26, "Glide Osc" }, { 27, "Glide Type" }, { 28, "Glide Gate" }, { 29, "Glide Legato" },
        { 30, "Glide On" }, { 31, "LFO1 Clk Div" }, { 32, "LFO1 Range" }, { 33, "LFO1 Sync" },
        { 34, "LFO1 KB Reset" }, { 37, "LFO1 KB Track" }, { 38, "Mod1 Pitch Amt" }, { 39, "Mod1 Filter Amt" },
        { 40, "Mod1 Pgm Amt" }, { 41, "Mod1 Pitch Dest " }, { 42, "LFO2 Clk Div" }, { 43, "LFO2 Range" },
        { 44, "LFO2 Sync" }, { 45, "LFO2 KB Reset" }, { 48, "LFO2 KB Track" }, { 49, "Mod2 Pitch Amt" },
        { 50, "Mod2 Filter Amt" }, { 51, "Mod2 Pgm Amt" }, { 52, "Mod2 Pitch Dest" }, { 53, "Osc1 Octave" },
        { 54, "Osc2 Hard Sync" }, { 55, "Osc KB Reset" }, { 56, "Osc2 Octave" }, { 57, "Osc2 KB Ctrl" },
        { 58, "Osc2 Duo Mode" }, { 59, "Osc2 Frequency" }, { 60, "Osc2 Beat" }, { 61, "F EG Attack" },
        { 62, "F EG Decay" }, { 63, "F EG Sustain" }, { 64, "F EG Release" }, { 65, "F EG Delay" },
        { 66, "F EG Hold" }, { 67, "F EG Vel Amt" }, { 68, "F EG KB Track" }, { 69, "F EG MultiTrig" },
        { 70, "F EG Reset" }, { 71, "F EG Sync" }, { 72, "F EG Loop" }, { 73, "F EG Latch" },
        { 74, "A EG Attack" }, { 75, "A EG Decay" }, { 76, "A EG Sustain" }, { 77, "A EG Release" },
        { 78, "A EG Delay" }, { 79, "A EG Hold" }, { 80, "A EG Vel Amt" }, { 81, "A EG KB Track" },
        { 82, "A EG MultiTrig" }, { 83, "A EG Reset" }, { 84, "A EG Sync" }, { 85, "A EG Loop" },
        { 86, "A EG Latch" }, { 87, "Filter CutOff" }, { 88, "Bend Up Amt" }, { 89, "Bend Down Amt" },
        { 90, "Arp Swing" }, { 91, "LFO1 Swing" }, { 92, "LFO2 Swing" }, { 94, "Ratchet Count" },
        { 95, "Mod Wheel" },
    } };
    return list;
}

int idOf (const juce::String& text)
{
    // The match is exact, case and spaces included: "Mod1 Pitch Dest " is found only with its
    // trailing space.
    for (auto& item : items())
        if (text == item.text)
            return item.id;
    // 0 is no item's ID, so it can mean "not found"; unusedText ends here too.
    return 0;
}
}
