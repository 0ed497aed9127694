/*
 * Maps the destination codes of the external inputs to their display names and back. Two constant
 * runs list what each kind of input offers, and their order is the order of the name lists.
 * createTree merges both runs into one tree, with the code as property name and the display name
 * as value. The lookups work on such a tree passed in by the caller, so one table serves every
 * input.
 */
#include "DestinationCodes.h"

namespace
{
    // One row of a run. The leading spaces in some names are part of the name and count in every
    // comparison.
    struct Destination
    {
        int code;
        const char* name;
    };

    // Offered for the external volume and pitch inputs.
    const Destination volumeAndPitchRun[] = {
        { 0, " Default" }, { 100, "FILT RES" }, { 101, "FILT DRV" }, { 102, "FILT SLP" },
        { 103, "F EG AMT" }, { 104, "F KB AMT" }, { 89, "OSC1 LEV" }, { 92, " SUB LEV" },
        { 93, "OSC2 LEV" }, { 96, "NOIS LEV" }, { 97, "EXFB LEV" }, { 90, " OSC1 ON" },
        { 91, "  SUB ON" }, { 94, " OSC2 ON" }, { 95, "NOISE ON" }, { 98, "EXTFB ON" },
        { 3, "ARP RATE" }, { 13, "ARP CKDV" }, { 5, "ARP RNGE" }, { 6, "ARP BKFT" },
        { 7, "ARP BFMD" }, { 8, " ARP INV" }, { 12, "ARP GLEN" }, { 15, "ARP SWNG" },
        { 10, "  ARP ON" }, { 17, "GLD TIME" }, { 18, " GLD OSC" }, { 19, "GLD TYPE" },
        { 20, "GLD GATE" }, { 21, "GLD LGTO" }, { 22, "  GLD ON" }, { 23, "LFO1RATE" },
        { 27, "LFO1CKDV" }, { 24, "LFO1RNGE" }, { 25, "LFO1SYNC" }, { 26, "LFO1KBRS" },
        { 30, "LFO1KTRK" }, { 45, "MOD1PAMT" }, { 46, "MOD1FAMT" }, { 44, "MOD1PGMA" },
        { 47, "MOD1PDST" }, { 48, "LFO2RATE" }, { 52, "LFO2CKDV" }, { 49, "LFO2RNGE" },
        { 50, "LFO2SYNC" }, { 51, "LFO2KBRS" }, { 55, "LFO2KTRK" }, { 70, "MOD2PAMT" },
        { 71, "MOD2FAMT" }, { 69, "MOD2PGMA" }, { 72, "MOD2PDST" }, { 79, "OSC1 OCT" },
        { 80, "OSC1WAVE" }, { 81, "OSC2SYNC" }, { 82, "OSCKBRST" }, { 83, "OSC2 OCT" },
        { 84, "OSC2WAVE" }, { 85, "OSC2KCTL" }, { 86, "OSC2 DUO" }, { 87, "OSC2FREQ" },
        { 88, "OSC2BEAT" }, { 105, "F EG ATK" }, { 106, "F EG DCY" }, { 107, "F EG SUS" },
        { 108, "F EG REL" }, { 109, "F EG DLY" }, { 110, "F EG HLD" }, { 111, "FEG VAMT" },
        { 112, "FEG KTRK" }, { 113, "FEG MTRG" }, { 114, " FEG RST" }, { 115, "FEG SYNC" },
        { 116, "FEG LOOP" }, { 117, "FEG LTCH" }, { 127, "A EG ATK" }, { 128, "A EG DCY" },
        { 129, "A EG SUS" }, { 130, "A EG REL" }, { 131, "A EG DLY" }, { 132, "A EG HLD" },
        { 133, "AEG VAMT" }, { 134, "AEG KTRK" }, { 135, "AEG MTRG" }, { 136, "A EG RST" },
        { 137, "AEG SYNC" }, { 138, "AEG LOOP" }, { 139, "AEG LTCH" }, { 154, " BEND UP" },
        { 155, "BEND DWN" }, { 159, "SQMODAMT" }, { 165, "RTCHT CT" }, { 254, "ST1 RSET" },
    };

    // Offered for the external gate input: on/off destinations only.
    const Destination gateRun[] = {
        { 0, " Default" }, { 4, "ARP SYNC" }, { 6, "ARP BKFT" }, { 7, "ARP BFMD" },
        { 8, " ARP INV" }, { 10, "  ARP ON" }, { 11, "ARPLATCH" }, { 20, "GLD GATE" },
        { 21, "GLD LGTO" }, { 22, "  GLD ON" }, { 25, "LFO1SYNC" }, { 26, "LFO1KBRS" },
        { 50, "LFO2SYNC" }, { 51, "LFO2KBRS" }, { 81, "OSC2SYNC" }, { 82, "OSCKBRST" },
        { 86, "OSC2 DUO" }, { 90, " OSC1 ON" }, { 91, "  SUB ON" }, { 94, " OSC2 ON" },
        { 95, "NOISE ON" }, { 98, "EXTFB ON" }, { 113, "FEG MTRG" }, { 114, " FEG RST" },
        { 115, "FEG SYNC" }, { 116, "FEG LOOP" }, { 117, "FEG LTCH" }, { 135, "AEG MTRG" },
        { 136, "A EG RST" }, { 137, "AEG SYNC" }, { 138, "AEG LOOP" }, { 139, "AEG LTCH" },
        { 153, "RLEAS ON" }, { 253, "STEP ADV" }, { 252, "SUST PED" },
    };

    // Taking the array by reference lets the compiler deduce its length, so rows can be added to a
    // run without keeping a count.
    template <size_t N>
    juce::StringArray namesOf (const Destination (&run)[N])
    {
        juce::StringArray names;
        for (auto& d : run)
            names.add (d.name);
        return names;
    }
}

// Property names must be strings, so code 103 is stored under "103" and findCode turns it back
// into a number. A code found in both runs must have the same name in each, because the second
// loop overwrites the first one's text.
juce::ValueTree DestinationCodes::createTree()
{
    juce::ValueTree table ("CVSpecialValues");
    // Codes that the gate run repeats keep their place; the ones it adds go to the end.
    for (auto& d : volumeAndPitchRun)
        table.setProperty (juce::String (d.code), d.name, nullptr);
    // The codes new at this point are 4, 11, 153, 253 and 252, and they are appended in that
    // order.
    for (auto& d : gateRun)
        table.setProperty (juce::String (d.code), d.name, nullptr);
    return table;
}

// A position in this list is not a code: the second entry, "FILT RES", has code 100. Go through
// codeForName to get from a chosen name to its code.
juce::StringArray DestinationCodes::volumeAndPitchNames() { return namesOf (volumeAndPitchRun); }
juce::StringArray DestinationCodes::gateNames() { return namesOf (gateRun); }

juce::String DestinationCodes::nameForCode (const juce::ValueTree& table, int code)
{
    // A code that is not in the table gives an empty string, because the missing property reads as
    // a void value.
    return table[juce::Identifier (juce::String (code))].toString();
}

// Searches by value, since the tree is keyed by code. The match is exact, so " Default" finds code
// 0 while "Default" without its space finds nothing. The optional keeps a real code 0 apart from a
// failed search.
std::optional<int> DestinationCodes::findCode (const juce::ValueTree& table, const juce::String& name)
{
    for (int i = 0; i < table.getNumProperties(); ++i)
    {
        auto property = table.getPropertyName (i);
        if (table[property].toString() == name)
            return property.toString().getIntValue();
    }
    return std::nullopt;
}

int DestinationCodes::codeForName (const juce::ValueTree& table, const juce::String& name)
{
    // -1 marks an unknown name; 0 could not, as it is the code of " Default".
    return findCode (table, name).value_or (-1);
}
