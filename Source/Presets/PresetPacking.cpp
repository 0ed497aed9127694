// Packing of the unpacked preset record into the dump's words, and the conversion of records
// written by older firmware.
#include "SysexReader.h"

namespace
{
    /** One bit field of the packed words: its bits hold one unpacked word. */
    struct BitField
    {
        // firstBit counts from the lowest bit. The entry { 14, 4, 2, 55 } puts unpacked word 55
        // into bits 4 and 5 of packed word 14, so a value of 2 is stored as 2 << 4 = 32.
        juce::uint8 packedWord, firstBit, width;
        juce::uint8 unpackedWord;
    };

    // Packing and unpacking both walk this table, so an entry changed here changes both directions
    // together. Fields that share a packed word must not overlap, because packing ORs them in.
    constexpr BitField bitFields[] = {
        { 12, 0, 1, 14 },  { 12, 1, 1, 17 },  { 12, 2, 1, 18 },  { 12, 3, 1, 19 },
        { 12, 4, 1, 20 },  { 12, 5, 1, 21 },  { 12, 6, 1, 22 },  { 12, 7, 1, 23 },
        { 12, 8, 1, 24 },  { 12, 9, 1, 25 },  { 12, 10, 1, 26 }, { 12, 11, 1, 27 },
        { 12, 12, 1, 29 }, { 12, 13, 1, 32 }, { 12, 14, 1, 33 }, { 12, 15, 1, 34 },

        { 13, 0, 1, 35 },  { 13, 1, 1, 36 },  { 13, 2, 1, 37 },  { 13, 3, 1, 38 },
        { 13, 4, 1, 39 },  { 13, 5, 1, 40 },  { 13, 6, 1, 41 },  { 13, 7, 1, 42 },
        { 13, 8, 1, 43 },  { 13, 9, 1, 44 },  { 13, 10, 1, 45 }, { 13, 11, 1, 46 },
        { 13, 12, 1, 47 }, { 13, 13, 1, 48 }, { 13, 14, 1, 49 }, { 13, 15, 1, 50 },

        { 14, 0, 1, 51 },  { 14, 1, 1, 52 },  { 14, 2, 1, 53 },  { 14, 3, 1, 54 },
        { 14, 4, 2, 55 },  { 14, 6, 2, 56 },  { 14, 8, 2, 57 },  { 14, 10, 2, 58 },
        { 14, 12, 2, 59 }, { 14, 14, 2, 60 },

        { 15, 0, 2, 61 },  { 15, 2, 2, 62 },  { 15, 4, 2, 63 },  { 15, 6, 2, 64 },
        { 15, 8, 2, 65 },  { 15, 10, 2, 66 }, { 15, 12, 2, 67 }, { 15, 14, 2, 68 },

        { 16, 0, 2, 69 },  { 16, 2, 2, 70 },  { 16, 4, 2, 71 },  { 16, 6, 2, 72 },
        { 16, 8, 2, 73 },  { 16, 13, 3, 75 },

        { 17, 0, 3, 76 },  { 17, 3, 3, 77 },  { 17, 6, 3, 78 },  { 17, 9, 3, 79 },
        { 17, 12, 3, 80 }, { 17, 15, 1, 81 },

        { 18, 0, 4, 82 },  { 18, 4, 4, 83 },  { 18, 8, 5, 84 },  { 18, 13, 3, 178 },
        { 19, 0, 5, 85 },  { 19, 5, 5, 86 },  { 19, 10, 5, 87 },
        { 20, 0, 5, 88 },  { 20, 5, 5, 89 },  { 20, 10, 5, 90 },
        { 21, 0, 5, 91 },  { 21, 5, 5, 92 },  { 21, 10, 5, 93 },

        { 22, 0, 8, 94 },  { 22, 8, 8, 95 },  { 23, 0, 8, 96 },  { 23, 8, 8, 97 },
        { 24, 0, 8, 98 },  { 24, 8, 8, 99 },

        { 26, 0, 1, 30 },  { 26, 1, 1, 15 },  { 26, 2, 1, 31 },  { 26, 3, 1, 16 },
        { 26, 4, 1, 28 },  { 26, 5, 1, 174 }, { 26, 6, 3, 74 },  { 26, 9, 1, 176 },
        { 26, 10, 1, 177 }, { 26, 11, 1, 175 }, { 26, 12, 1, 183 }, { 26, 13, 1, 184 },

        { 27, 0, 8, 173 },
        { 241, 0, 8, 180 }, { 241, 8, 8, 179 },
        { 242, 0, 8, 181 },
    };

    // Packed words made only of bit fields; bits that no field uses are written as 0.
    constexpr juce::uint8 bitFieldWords[] = { 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 241, 242 };

    // Two characters to a word, 24 in all.
    constexpr int nameWords = 12;
    constexpr int versionWord = 25;              // low byte format version, high byte category
    constexpr int firstWholeWord = 158;          // packed 158..230 = unpacked 100..172
    constexpr int firstUnpackedWholeWord = 100;
    constexpr int numWholeWords = 73;
    constexpr int gateInvertWord = 242, gateInvertBit = 8, gateInvertUnpacked = 182;

    // The pattern's field is three bits wide, so it can store 0 to 7.
    constexpr int arpPattern = 75, patternSequence = 4, patternRecord = 5;

    juce::uint16 fieldMask (const BitField& f) { return (juce::uint16) ((1u << f.width) - 1u); }
}

// Changes both arguments: the unpacked record gets the current version in word 12 and may have its
// arpeggiator pattern replaced. Values wider than their field lose their upper bits without
// notice. Packed words that no step here assigns, such as 231 to 240, keep what they held and
// still count in the checksum.
void SysexReader::PackPreset (KT9_PRESET& unpacked, PACKED_PRESET& packed)
{
    unpacked[12] = (juce::uint16) formatVersion;

    // The first character of each pair goes into the high byte, whatever the host's byte order:
    // "In" becomes 0x496E.
    const auto* name = unpacked.nameBytes();
    for (int i = 0; i < nameWords; ++i)
        packed[(size_t) i] = (juce::uint16) ((name[2 * i] << 8) | name[2 * i + 1]);

    // The record pattern is a mode of the instrument, never a stored pattern (judged by the
    // three bits that are stored, so that no larger value slips through as 5).
    if ((unpacked[arpPattern] & 0x07) == patternRecord)
        unpacked[arpPattern] = patternSequence;

    // The fields are ORed in below, so bits left from an earlier packing would survive without
    // this. A packed word newly used in bitFields must be listed in bitFieldWords too.
    for (auto w : bitFieldWords)
        packed[w] = 0;

    for (const auto& f : bitFields)
        packed[f.packedWord] = (juce::uint16) (packed[f.packedWord] | ((unpacked[f.unpackedWord] & fieldMask (f)) << f.firstBit));

    // Any non-zero value sets the bit, whereas a one-bit field of the table would store 2 as 0. It
    // has to follow the clearing of word 242 above.
    if (unpacked[gateInvertUnpacked] != 0)
        packed[gateInvertWord] = (juce::uint16) (packed[gateInvertWord] | (1u << gateInvertBit));

    packed[versionWord] = (juce::uint16) (((unpacked[13] & 0xFF) << 8) | formatVersion);

    for (int k = 0; k < numWholeWords; ++k)
        packed[(size_t) (firstWholeWord + k)] = unpacked[(size_t) (firstUnpackedWholeWord + k)];

    // Comes last because it sums all the words before it.
    ComputePresetChecksum (packed, PACKED_PRESET::numWords);
}

// The inverse of PackPreset, followed by the conversion of older formats. It returns true for any
// content and does not compare the checksum.
bool SysexReader::UnpackPreset (const PACKED_PRESET& packed, KT9_PRESET& unpacked)
{
    // Unpacked words that have no place in the packed form stay 0.
    unpacked.words.fill (0);

    auto* name = unpacked.nameBytes();
    for (int i = 0; i < nameWords; ++i)
    {
        name[2 * i] = (juce::uint8) (packed[(size_t) i] >> 8);
        name[2 * i + 1] = (juce::uint8) (packed[(size_t) i] & 0xFF);
    }

    for (const auto& f : bitFields)
        unpacked[f.unpackedWord] = (juce::uint16) ((packed[f.packedWord] >> f.firstBit) & fieldMask (f));

    unpacked[gateInvertUnpacked] = (juce::uint16) ((packed[gateInvertWord] >> gateInvertBit) & 1);
    unpacked[12] = (juce::uint16) (packed[versionWord] & 0xFF);
    unpacked[13] = (juce::uint16) (packed[versionWord] >> 8);

    for (int k = 0; k < numWholeWords; ++k)
        unpacked[(size_t) (firstUnpackedWholeWord + k)] = packed[(size_t) (firstWholeWord + k)];

    // Runs once every word is in place, since the conversion reads and rewrites them. It also
    // needs the packed words, for the version and for a field that has moved.
    CheckFormat (unpacked, packed);
    return true;
}

// Closes two gaps in the numbering: 53 stays 53, 54 becomes 53, 57 and 58 both become 56, and 60
// becomes 58. A second pass would shift values again (60 to 58 to 56), so it must run once per
// record.
void SysexReader::ConvertPGMDest (juce::uint16& destination)
{
    if (destination > 57)
        destination = (juce::uint16) (destination - 2);
    else if (destination >= 54)
        destination = (juce::uint16) (destination - 1);
}

// The steps add up, oldest first: a version 3 record passes through the blocks for 4, 5, 6 and 7.
// Their order matters, as later ones test values that earlier ones have renumbered. A destination
// of 88 in a version 1 record becomes 86 first, and only then can it match the test for 86 further
// down.
void SysexReader::CheckFormat (KT9_PRESET& u, const PACKED_PRESET& packed)
{
    const int version = packed[versionWord] & 0xFF;
    if (version == formatVersion)
        return;

    if (version < 2)
    {
        ConvertPGMDest (u[96]);
        ConvertPGMDest (u[97]);
    }

    if (version < 3)
        u[169] = 16383;   // p_Preset_Volume

    if (version < 4)
        u[170] = 8192;    // p_Arp_Swing

    if (version < 5)
    {
        // The field table has read this word from packed word 26, but these records keep it in
        // bits 10 to 12 of word 16, which no field uses now. A packed word 16 of 0x0C00 gives 3.
        u[74] = (juce::uint16) ((packed[16] >> 10) & 0x07);   // p_KB_Octave moved

        if (u[43] != 0 && u[57] == 2) u[57] = 1;              // LFO1 synced: no high range
        if (u[45] != 0 && u[58] == 2) u[58] = 1;
        // Source word and destination word change only as a pair; either value alone is left as it
        // is.
        if (u[96] == 86 && u[79] == 6) { u[79] = 1; u[96] = 0; }
        if (u[97] == 86 && u[80] == 6) { u[80] = 1; u[97] = 0; }
    }

    if (version < 6)
    {
        // The three-bit field can hold 6 and 7 as well; both fall back to 0.
        if (u[76] > 5) u[76] = 0;   // p_Mod1_Source
        if (u[77] > 5) u[77] = 0;   // p_Mod2_Source

        // These words have just been filled from the packed record, so fixed values replace
        // whatever its bits gave.
        u[173] = u[172] = u[175] = u[174] = 0;   // sequencer modulation
        u[178] = 1;                              // p_Ratchet_Count
        u[183] = u[184] = 1;                     // LFO swing sync
        u[179] = u[180] = u[181] = u[182] = 0;   // external maps

        if (u[arpPattern] == patternSequence)
        {
            u[24] = 0;   // p_Arp_Invert
            u[78] = 3;   // p_Arp_Range
            u[23] = 0;   // p_Arp_Back_Forth
            u[81] = 1;   // p_Arp_BF_Mode
        }
    }

    if (version < 7)
    {
        // Renumbers the choices by rotation: 0 becomes 2, 1 becomes 0 and 2 becomes 1. The two-bit
        // field can also hold 3, which becomes 2.
        for (auto gateSource : { 69, 68 })   // p_A_EG_GateSrc, p_F_EG_GateSrc
            u[(size_t) gateSource] = u[(size_t) gateSource] > 0 ? (juce::uint16) (u[(size_t) gateSource] - 1) : (juce::uint16) 2;
        u[53] = 1;   // p_Release_On
    }

    u[12] = (juce::uint16) formatVersion;
}

// Sets the last word so that all numWords words add up to 0 modulo 65536. A sum of 0x12345 keeps
// 0x2345 and gives 0xDCBB.
void SysexReader::ComputePresetChecksum (PACKED_PRESET& packed, int numWords)
{
    numWords = juce::jlimit (1, PACKED_PRESET::numWords, numWords);

    juce::uint32 sum = 0;
    for (int i = 0; i < numWords - 1; ++i)
        sum += packed[(size_t) i];

    // The outer mask matters when the low half of the sum is 0: 65536 then wraps to 0.
    packed[(size_t) (numWords - 1)] = (juce::uint16) ((65536u - (sum & 0xFFFFu)) & 0xFFFFu);
}
