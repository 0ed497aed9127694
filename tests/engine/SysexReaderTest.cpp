/*
 * Pins down the byte format that SysexReader reads and writes, for presets, sequences and global
 * settings. For presets and sequences a framed dump is decoded into 16-bit packed words and these
 * into fields and steps, and encoding goes back the same way. The helpers build dumps straight
 * from packed words, so that old formats and arbitrary words can be fed in. Fields have to be
 * packed before a dump is taken: fillMemoryFromPreset does both for a preset, while a sequence
 * needs PackSequence and then createMemoryFromPackedSequence.
 */
#include <gtest/gtest.h>
#include "Presets/SysexReader.h"

namespace
{
    using Bytes = std::vector<juce::uint8>;

    Bytes bytesOf (const juce::MemoryBlock& block)
    {
        auto* data = static_cast<const juce::uint8*> (block.getData());
        return { data, data + block.getSize() };
    }

    juce::MemoryBlock blockOf (const Bytes& bytes)
    {
        return { bytes.data(), bytes.size() };
    }

    // A preset's words add up to 0 modulo 65536, because the last one is chosen to cancel the
    // others; a 32-bit sum has room for them before the mask.
    juce::uint32 sumOfWords (const PACKED_PRESET& packed)
    {
        juce::uint32 sum = 0;
        for (auto w : packed.words)
            sum += w;
        return sum & 0xFFFFu;
    }

    // Frame start, then maker, device and command (04 for a preset), then 7, and on to 23 bytes.
    // Old formats built below keep this header: for a preset, the version that counts is the one
    // in packed word 25.
    const Bytes presetFileHeader { 0xF0, 0x04, 0x0C, 0x04, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0x60, 0, 0, 0, 0, 0, 0, 0, 0x01 };

    /** A dump of the given packed words as the instrument would send it (any header of ours). */
    Bytes dumpOfWords (const PACKED_PRESET& packed)
    {
        // 23 header bytes, 244 words of three bytes and the F7 make 756.
        Bytes bytes (presetFileHeader);
        for (auto w : packed.words)
        {
            juce::uint8 triple[3];
            SysexReader::sx_encode (w, triple);
            bytes.insert (bytes.end(), triple, triple + 3);
        }
        bytes.push_back (0xF7);
        return bytes;
    }

    /** A record with every word and step field given some value from the generator. */
    SysexReader randomRecord (juce::Random& random)
    {
        SysexReader r;
        juce::String name;
        // Codes 32 to 126, so nothing is dropped by the ASCII filter. The name fills words 0 to 11
        // with two characters each, which is why the next loop starts at 12.
        for (int i = 0; i < 24; ++i)
            name << (juce::juce_wchar) (32 + random.nextInt (95));
        r.setPresetName (name);
        for (int w = 12; w < KT9_PRESET::numWords; ++w)
            r.unpackedPreset[(size_t) w] = (juce::uint16) random.nextInt (65536);
        for (auto& step : r.sequence.steps)
        {
            step.pitch1 = (juce::uint16) random.nextInt (127);   // 127 reads back as 0
            step.velocity = (juce::uint16) random.nextInt (128);
            step.pitch2 = (juce::uint16) random.nextInt (127);
            step.modulation = (juce::uint16) random.nextInt (256);
            step.rest = (juce::uint8) random.nextInt (2);
            step.tie = (juce::uint8) random.nextInt (2);
            step.ratchet = (juce::uint8) random.nextInt (2);
            step.skip = (juce::uint8) random.nextInt (2);
        }
        r.sequence.firstStep = (juce::uint16) random.nextInt (64);
        r.sequence.lastStep = (juce::uint16) random.nextInt (64);
        return r;
    }

    /** "" when equal, else where two dumps first differ (for readable failures). */
    std::string difference (const Bytes& a, const Bytes& b)
    {
        if (a == b)
            return {};
        size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        // The cast keeps the subtraction signed. Byte 98 gives (98 - 23) / 3 = word 25; below byte
        // 23 the difference lies in the header and the word number means nothing.
        return "sizes " + std::to_string (a.size()) + "/" + std::to_string (b.size()) + ", first difference at byte "
               + std::to_string (i) + " (word " + std::to_string (((int) i - 23) / 3) + ")";
    }

    // Takes the reader by value, so packing does not alter the one the caller goes on to compare.
    Bytes encoded (SysexReader r)
    {
        r.fillMemoryFromPreset();
        return bytesOf (r.getDump());
    }
}

//==============================================================================
TEST (SysexReaderCodec, NewRecordEncodesToTheKnownBytes)
{
    SysexReader reader;
    EXPECT_EQ (bytesOf (reader.getDump()), Bytes (756, 0));
    EXPECT_EQ (reader.getPresetName(), "");

    reader.fillMemoryFromPreset();

    // A blank name is 24 spaces, two to a word.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (reader.packedPreset[(size_t) i], 0x2020) << i;
    EXPECT_EQ (reader.packedPreset[25], 0x0007);
    // Last step 63 sits above the six bits of first step 0: 63 * 64 = 0x0FC0.
    EXPECT_EQ (reader.packedPreset[156], 0x0FC0);
    // The checksum: 12 * 0x2020 + 0x0007 + 0x0FC0 is 102727, or 37191 modulo 65536, and 65536 -
    // 37191 = 28345 = 0x6EB9.
    EXPECT_EQ (reader.packedPreset[243], 0x6EB9);
    EXPECT_EQ (sumOfWords (reader.packedPreset), 0u);

    const auto bytes = bytesOf (reader.getDump());
    ASSERT_EQ (bytes.size(), 756u);
    EXPECT_EQ (Bytes (bytes.begin(), bytes.begin() + 23), presetFileHeader);
    EXPECT_EQ (Bytes (bytes.begin() + 23, bytes.begin() + 26), (Bytes { 0x42, 0x00, 0x20 }));
    EXPECT_EQ (Bytes (bytes.end() - 4, bytes.end()), (Bytes { 0x46, 0x3A, 0x39, 0xF7 }));
}

TEST (SysexReaderCodec, WordsTravelAsThreeDataBytes)
{
    struct Case { juce::uint16 word; Bytes bytes; };
    // A word goes out as 0x40 plus its top four bits, then the middle six, then the low six, which
    // keeps the bytes below 0x80 as SysEx data must be. 0x6EB9 splits into 6, 0x3A and 0x39.
    const Case cases[] = {
        { 0x0000, { 0x40, 0x00, 0x00 } },
        { 0x2020, { 0x42, 0x00, 0x20 } },
        { 0x6EB9, { 0x46, 0x3A, 0x39 } },
        { 0x0FFF, { 0x40, 0x3F, 0x3F } },
        { 0x1040, { 0x41, 0x01, 0x00 } },
        { 0xFFFF, { 0x4F, 0x3F, 0x3F } },
    };

    for (const auto& c : cases)
    {
        juce::uint8 triple[3];
        SysexReader::sx_encode (c.word, triple);
        EXPECT_EQ (Bytes (triple, triple + 3), c.bytes) << c.word;

        SysexReader decoder;
        Bytes yielded;
        // The decoder keeps bits between calls, so one reader has to take the three bytes in
        // order. sx_decode overwrites its argument with a finished byte and returns true when it
        // has one: three bytes in give two out, high byte first. The loop variable is a copy,
        // which leaves the table alone.
        for (auto b : c.bytes)
            if (decoder.sx_decode (b, false))
                yielded.push_back (b);
        EXPECT_EQ (yielded, (Bytes { (juce::uint8) (c.word >> 8), (juce::uint8) (c.word & 0xFF) })) << c.word;
    }
}

TEST (SysexReaderCodec, FieldsLandInTheirPackedBits)
{
    // A sample of the bit-field table: one field of each width and of each packed word kind.
    struct Case { int unpackedWord; juce::uint16 value; int packedWord; juce::uint16 packedValue; };
    // The expected word is the value shifted to its first bit: 31 at bit 10 gives 0x7C00, 4 at bit
    // 6 gives 0x0100. Other fields in that word have to be 0, which a new record provides.
    const Case cases[] = {
        { 14, 1, 12, 0x0001 },      // p_A_EG_Attk_Exp, bit 0
        { 34, 1, 12, 0x8000 },      // p_F_EG_MultiTrig, bit 15
        { 50, 1, 13, 0x8000 },      // p_Osc2_Hard_Sync
        { 60, 3, 14, 0xC000 },      // p_Mod2_Pitch_Dest, bits 14-15
        { 68, 2, 15, 0x8000 },      // p_F_EG_GateSrc
        { 75, 3, 16, 0x6000 },      // p_Arp_Pattern, bits 13-15
        { 81, 1, 17, 0x8000 },      // p_Arp_BF_Mode
        { 178, 7, 18, 0xE000 },     // p_Ratchet_Count
        { 87, 31, 19, 0x7C00 },     // p_F_EG_Clk_Div, bits 10-14
        { 90, 24, 20, 0x6000 },     // p_Bend_Up_Amt
        { 93, 12, 21, 0x3000 },     // p_Mod2_Pgm_Src
        { 95, 0xAB, 22, 0xAB00 },   // p_Mod4_Src
        { 96, 54, 23, 0x0036 },     // p_Mod1_Pgm_Dest
        { 99, 0x12, 24, 0x1200 },   // p_Mod4_Dest
        { 74, 4, 26, 0x0100 },      // p_KB_Octave, bits 6-8
        { 184, 1, 26, 0x2000 },     // p_LFO2_Swing_Sync
        { 173, 94, 27, 0x005E },    // p_Seq_Mod_Dest
        { 179, 0x21, 241, 0x2100 }, // Ext_Pitch_Map
        { 181, 0x05, 242, 0x0005 }, // Ext_Gate_Map
        { 182, 9, 242, 0x0100 },    // Ext_Gate_Invert: any value that is not 0
        { 100, 0xBEEF, 158, 0xBEEF }, // p_A_EG_Attack, a whole word
        { 172, 0x3FFF, 230, 0x3FFF }, // p_Seq_Mod_Amt, the last whole word
        { 55, 7, 14, 0x0030 },      // p_Glide_Osc, cut to its two bits
    };

    for (const auto& c : cases)
    {
        SysexReader r;
        r.unpackedPreset[(size_t) c.unpackedWord] = c.value;
        r.fillMemoryFromPreset();
        EXPECT_EQ (r.packedPreset[(size_t) c.packedWord], c.packedValue) << "unpacked word " << c.unpackedWord;

        SysexReader back;
        ASSERT_TRUE (back.fillPresetFromMemory (r.getDump()));
        // Two cases do not come back as given: the flag in word 182 is stored as one bit, so 9
        // reads as 1, and word 55 has two bits, so 7 reads as 3.
        const auto expected = c.unpackedWord == 182 ? 1 : c.unpackedWord == 55 ? 3 : c.value;
        EXPECT_EQ (back.unpackedPreset[(size_t) c.unpackedWord], expected) << "unpacked word " << c.unpackedWord;
    }
}

TEST (SysexReaderCodec, RoundTripsKeepTheRecordWithTheKnownLosses)
{
    struct Case
    {
        const char* what;
        std::function<void (SysexReader&)> edit;
        std::function<void (const SysexReader&)> check;
        bool sameBytes = true;   // a pitch of 127 is sent as it is and only read back as 0
    };

    // Velocity travels halved, so 101 goes out as 50 and returns as 100, while 126 survives.
    // Pattern 5 is already written as 4, so the bytes of a second encoding still match; pitch 127
    // changes on reading, so there they do not.
    const Case cases[] = {
        { "odd velocity loses one",
          [] (SysexReader& r) { r.sequence.steps[3].velocity = 101; },
          [] (const SysexReader& r) { EXPECT_EQ (r.sequence.steps[3].velocity, 100); } },
        { "even velocity stays",
          [] (SysexReader& r) { r.sequence.steps[3].velocity = 126; },
          [] (const SysexReader& r) { EXPECT_EQ (r.sequence.steps[3].velocity, 126); } },
        { "pitch 127 becomes 0",
          [] (SysexReader& r) { r.sequence.steps[0].pitch1 = 127; r.sequence.steps[0].pitch2 = 127; },
          [] (const SysexReader& r) { EXPECT_EQ (r.sequence.steps[0].pitch1, 0); EXPECT_EQ (r.sequence.steps[0].pitch2, 0); },
          false },
        { "pitch 126 stays",
          [] (SysexReader& r) { r.sequence.steps[63].pitch1 = 126; },
          [] (const SysexReader& r) { EXPECT_EQ (r.sequence.steps[63].pitch1, 126); } },
        { "record pattern is stored as sequence",
          [] (SysexReader& r) { r.unpackedPreset[75] = 5; },
          [] (const SysexReader& r) { EXPECT_EQ (r.unpackedPreset[75], 4); } },
        { "random pattern stays",
          [] (SysexReader& r) { r.unpackedPreset[75] = 3; },
          [] (const SysexReader& r) { EXPECT_EQ (r.unpackedPreset[75], 3); } },
        { "a long name keeps 24 characters",
          [] (SysexReader& r) { r.setPresetName ("Slow Evolving String Pad With Tail"); },
          [] (const SysexReader& r) { EXPECT_EQ (r.getPresetName(), "Slow Evolving String Pad"); } },
        { "a short name is padded and read back trimmed",
          [] (SysexReader& r) { r.setPresetName ("Bass 1"); },
          [] (const SysexReader& r) { EXPECT_EQ (r.getPresetName(), "Bass 1"); } },
        { "steps, flags and range",
          [] (SysexReader& r)
          {
              auto& s = r.sequence.steps[17];
              // The assignment clears the ratchet and skip fields of this step, so the setter for
              // its ratchet has to come after it. Setting the two flags on neighbouring steps
              // shows that a flag leaks neither to the next step nor into the other flag.
              s = { 60, 64, 67, 200, 1, 1, 0, 0 };
              r.sequence.SetRatchetBit (17, true);
              r.sequence.SetSkipBit (18, true);
              r.sequence.firstStep = 2;
              r.sequence.lastStep = 40;
          },
          [] (const SysexReader& r)
          {
              const auto& s = r.sequence.steps[17];
              EXPECT_EQ (s.pitch1, 60); EXPECT_EQ (s.velocity, 64); EXPECT_EQ (s.pitch2, 67); EXPECT_EQ (s.modulation, 200);
              EXPECT_EQ (s.rest, 1); EXPECT_EQ (s.tie, 1);
              EXPECT_TRUE (r.sequence.GetRatchetBit (17)); EXPECT_FALSE (r.sequence.GetSkipBit (17));
              EXPECT_TRUE (r.sequence.GetSkipBit (18)); EXPECT_FALSE (r.sequence.GetRatchetBit (18));
              EXPECT_EQ (r.sequence.firstStep, 2); EXPECT_EQ (r.sequence.lastStep, 40);
          } },
        { "category",
          [] (SysexReader& r) { r.setPresetCategory (14); },
          [] (const SysexReader& r) { EXPECT_EQ (r.getPresetCategory(), 14); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SysexReader original;
        c.edit (original);
        original.fillMemoryFromPreset();

        SysexReader back;
        ASSERT_TRUE (back.fillPresetFromMemory (original.getDump()));
        c.check (back);
        EXPECT_EQ (back.unpackedPreset[12], 7);
        EXPECT_EQ (sumOfWords (back.packedPreset), 0u);
        if (c.sameBytes)
        {
            EXPECT_EQ (difference (encoded (back), bytesOf (original.getDump())), "");
        }
    }
}

TEST (SysexReaderCodec, EncodedDumpsDecodeAndEncodeToTheSameBytes)
{
    // A fixed seed gives the same records on each run, so a reported number can be reproduced.
    juce::Random random (20261216);
    for (int i = 0; i < 2000; ++i)
    {
        auto record = randomRecord (random);
        const auto first = encoded (record);
        ASSERT_EQ (first.size(), 756u);

        SysexReader back;
        ASSERT_TRUE (back.fillPresetFromMemory (blockOf (first)));
        EXPECT_EQ (sumOfWords (back.packedPreset), 0u);
        EXPECT_EQ (back.getPresetName(), record.getPresetName());
        // The first encoding has already made the cuts, such as the lost low bit of an odd
        // velocity, so the second has to match it exactly.
        ASSERT_EQ (difference (encoded (back), first), "") << "record " << i;
    }
}

TEST (SysexReaderCodec, AnyDumpIsCanonicalAfterOneDecoding)
{
    // Dumps of arbitrary data bytes, older formats among them: one decoding converts them, and
    // from then on decoding and encoding change nothing.
    juce::Random random (7);
    for (int i = 0; i < 500; ++i)
    {
        Bytes dump (presetFileHeader);
        // 732 data bytes are 244 words. Their values are free, so word 25 can name an old version
        // or an unknown one.
        for (int b = 23; b < 755; ++b)
            dump.push_back ((juce::uint8) random.nextInt (128));
        dump.push_back (0xF7);

        SysexReader first;
        ASSERT_TRUE (first.fillPresetFromMemory (blockOf (dump)));
        // Compared with the second encoding and not with the random dump, which conversions and
        // cut fields may have changed.
        const auto once = encoded (first);

        SysexReader second;
        ASSERT_TRUE (second.fillPresetFromMemory (blockOf (once)));
        ASSERT_EQ (difference (encoded (second), once), "") << "dump " << i;
    }
}

TEST (SysexReaderCodec, WordsOutsideTheRecordPassThroughUnchanged)
{
    PACKED_PRESET packed;
    // Without a current version the conversions of older formats would run on this record.
    packed[25] = 7;
    // These ten words hold no field of the record. They are carried in the packed form, so
    // renaming and encoding in the same reader has to leave them as they came.
    for (int w = 231; w <= 240; ++w)
        packed[(size_t) w] = (juce::uint16) (0x1111 * (w - 230));

    SysexReader r;
    ASSERT_TRUE (r.fillPresetFromMemory (blockOf (dumpOfWords (packed))));
    r.setPresetName ("Renamed");
    r.fillMemoryFromPreset();
    for (int w = 231; w <= 240; ++w)
        EXPECT_EQ (r.packedPreset[(size_t) w], 0x1111 * (w - 230)) << w;
}

TEST (SysexReaderCodec, ReadingStopsAtTheEndOfTheDump)
{
    SysexReader source;
    source.setPresetName ("Trailing Bytes");
    source.fillMemoryFromPreset();
    auto bytes = bytesOf (source.getDump());

    // More bytes after the F7 are never read: the same record comes out.
    auto longer = bytes;
    // The extra bytes run from 0x40 to 0x6F, so they look like valid data and cannot stop the
    // reader by themselves.
    for (int i = 0; i < 300; ++i)
        longer.push_back ((juce::uint8) (0x40 + i % 0x30));

    SysexReader r;
    ASSERT_TRUE (r.fillPresetFromMemory (blockOf (longer)));
    EXPECT_EQ (r.packedPreset.words, source.packedPreset.words);
    EXPECT_EQ (r.getPresetName(), "Trailing Bytes");
    EXPECT_EQ (encoded (r), bytes);
}

//==============================================================================
TEST (SysexReaderNames, NamesAreAsciiPaddedAndCut)
{
    struct Case { juce::String given; const char* stored; const char* read; };
    // Characters outside ASCII are dropped and not replaced, so the rest moves up. Spaces at the
    // end cannot be told from padding and are lost on reading, while spaces in front stay.
    const Case cases[] = {
        { "Bass 1", "Bass 1                  ", "Bass 1" },
        { "A name of thirty characters!!", "A name of thirty charact", "A name of thirty charact" },
        { juce::String::fromUTF8 ("Caf\xc3\xa9 Lead"), "Caf Lead                ", "Caf Lead" },
        { "", "                        ", "" },
        { "  Lead  ", "  Lead                  ", "  Lead" },
    };

    for (const auto& c : cases)
    {
        SysexReader r;
        r.setPresetName (c.given);
        EXPECT_EQ (juce::String ((const char*) r.unpackedPreset.nameBytes(), 24), c.stored) << c.given;
        EXPECT_EQ (r.getPresetName(), c.read) << c.given;
    }
}

TEST (SysexReaderNames, ReadingSkipsZeroAndHighBytes)
{
    SysexReader r;
    // Thirteen values are given and the other eleven are 0. Zeros and bytes above 0x7F are skipped
    // wherever they stand, and the spaces left at the end are trimmed.
    const juce::uint8 raw[24] = { 'W', 0, 'a', 0x80, 'r', 'm', 0xFF, ' ', 'P', 'a', 'd', ' ', ' ' };
    std::copy (raw, raw + 24, r.unpackedPreset.nameBytes());
    EXPECT_EQ (r.getPresetName(), "Warm Pad");
}

TEST (SysexReaderNames, CategoriesOutsideTheListReadAsZero)
{
    struct Case { int stored; int read; };
    // 21 is the last category, so 22 is the first value past the list.
    for (auto c : { Case { 0, 0 }, Case { 21, 21 }, Case { 22, 0 }, Case { 300, 0 }, Case { -1, 0 } })
    {
        SysexReader r;
        r.setPresetCategory (c.stored);
        EXPECT_EQ (r.getPresetCategory(), c.read) << c.stored;
    }

    // Only the low 8 bits travel: 300 arrives as 44, which is no category either.
    SysexReader r;
    r.setPresetCategory (300);
    r.fillMemoryFromPreset();
    EXPECT_EQ (r.packedPreset[25], (44 << 8) | 7);
}

//==============================================================================
namespace
{
    /** A dump of an older format: packed words set directly, the version in word 25. */
    SysexReader decodeOldFormat (int version, const std::function<void (PACKED_PRESET&)>& fill)
    {
        PACKED_PRESET packed;
        packed[25] = (juce::uint16) version;
        fill (packed);
        SysexReader r;
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE (r.fillPresetFromMemory (blockOf (dumpOfWords (packed))));
        return r;
    }

    // ORs the value in without masking or clearing, so a field is to be set once and with a value
    // that fits its bits. Passing 0 changes nothing and just states the starting value.
    void setField (PACKED_PRESET& p, int word, int firstBit, int value)
    {
        p[(size_t) word] = (juce::uint16) (p[(size_t) word] | (value << firstBit));
    }
}

TEST (SysexReaderFormats, EachOlderFormatGetsTheConversionsOfItsAge)
{
    // For each version: which of the conversions (v<2 .. v<7) apply.
    for (int version = 0; version <= 9; ++version)
    {
        SCOPED_TRACE (version);
        // The values differ from what a conversion would produce, so that a conversion that ran
        // and one that did not can be told apart.
        auto r = decodeOldFormat (version, [] (PACKED_PRESET& p)
        {
            setField (p, 23, 0, 60);        // p_Mod1_Pgm_Dest 60
            setField (p, 23, 8, 55);        // p_Mod2_Pgm_Dest 55
            p[158 + 69] = 1000;             // p_Preset_Volume (unpacked 169)
            p[158 + 70] = 2000;             // p_Arp_Swing (unpacked 170)
            setField (p, 16, 10, 3);        // the old place of p_KB_Octave
            setField (p, 26, 6, 1);         // the new place of p_KB_Octave
            setField (p, 17, 0, 7);         // p_Mod1_Source 7
            setField (p, 27, 0, 9);         // p_Seq_Mod_Dest 9
            setField (p, 18, 13, 5);        // p_Ratchet_Count 5
            setField (p, 241, 0, 4);        // Ext_Vol_Map 4
            setField (p, 15, 14, 0);        // p_F_EG_GateSrc 0
            setField (p, 16, 0, 2);         // p_A_EG_GateSrc 2
            setField (p, 14, 2, 0);         // p_Release_On 0
        });
        auto& u = r.unpackedPreset;

        EXPECT_EQ (u[12], 7);
        EXPECT_EQ (u[96], version < 2 ? 58 : 60);
        EXPECT_EQ (u[97], version < 2 ? 54 : 55);
        EXPECT_EQ (u[169], version < 3 ? 16383 : 1000);
        EXPECT_EQ (u[170], version < 4 ? 8192 : 2000);
        // The field moved: before version 5 it is taken from word 16, where the dump holds 3, and
        // later from word 26, which holds 1.
        EXPECT_EQ (u[74], version < 5 ? 3 : 1);
        EXPECT_EQ (u[76], version < 6 ? 0 : 7);
        EXPECT_EQ (u[173], version < 6 ? 0 : 9);
        EXPECT_EQ (u[178], version < 6 ? 1 : 5);
        EXPECT_EQ (u[183], version < 6 ? 1 : 0);
        EXPECT_EQ (u[180], version < 6 ? 0 : 4);
        EXPECT_EQ (u[68], version < 7 ? 2 : 0);
        EXPECT_EQ (u[69], version < 7 ? 1 : 2);
        EXPECT_EQ (u[53], version < 7 ? 1 : 0);
    }
}

TEST (SysexReaderFormats, ConditionalConversionsOfFormatFour)
{
    // LFO1 is synced and its range drops from 2 to 1, while LFO2 is not and keeps 2. Programmable
    // destination 86 becomes 0 where the plain destination is 6, which itself turns into 1, and
    // stays where that is 5. In the arpeggiator fields, invert and back-and-forth are cleared,
    // range 6 comes back as 3, and word 81 is 1 though the dump leaves its bit clear.
    auto r = decodeOldFormat (4, [] (PACKED_PRESET& p)
    {
        setField (p, 13, 8, 1);     // p_LFO1_Sync on
        setField (p, 14, 8, 2);     // p_LFO1_Range 2
        setField (p, 14, 10, 2);    // p_LFO2_Range 2, LFO2 not synced
        setField (p, 23, 0, 86);    // p_Mod1_Pgm_Dest 86
        setField (p, 17, 9, 6);     // p_Mod1_Dest 6
        setField (p, 23, 8, 86);    // p_Mod2_Pgm_Dest 86
        setField (p, 17, 12, 5);    // p_Mod2_Dest 5
        setField (p, 16, 13, 4);    // p_Arp_Pattern SEQUENCE
        setField (p, 12, 8, 1);     // p_Arp_Invert
        setField (p, 12, 7, 1);     // p_Arp_Back_Forth
        setField (p, 17, 6, 6);     // p_Arp_Range 6
    });
    auto& u = r.unpackedPreset;

    EXPECT_EQ (u[57], 1);
    EXPECT_EQ (u[58], 2);
    EXPECT_EQ (u[79], 1);
    EXPECT_EQ (u[96], 0);
    EXPECT_EQ (u[80], 5);
    EXPECT_EQ (u[97], 86);
    EXPECT_EQ (u[24], 0);
    EXPECT_EQ (u[23], 0);
    EXPECT_EQ (u[78], 3);
    EXPECT_EQ (u[81], 1);
}

TEST (SysexReaderFormats, ProgrammableDestinationsOfTheOldestFormat)
{
    struct Case { juce::uint16 before, after; };
    // The cases sit at the edges: values up to 53 stay, 54 to 57 move down by one, and from 58 on
    // by two, so 53 and 54 end up together, as do 57 and 58. The argument is changed in place.
    for (auto c : { Case { 0, 0 }, Case { 53, 53 }, Case { 54, 53 }, Case { 57, 56 }, Case { 58, 56 }, Case { 93, 91 } })
    {
        auto value = c.before;
        SysexReader::ConvertPGMDest (value);
        EXPECT_EQ (value, c.after) << c.before;
    }
}

TEST (SysexReaderFormats, OldStepWordsHaveNoRatchetOrSkip)
{
    auto r = decodeOldFormat (5, [] (PACKED_PRESET& p)
    {
        // Bit 7 is set in both step words and has to be ignored, since this format has no ratchet
        // or skip. Velocity is held halved, so 20 means 40. Modulation has seven bits here and
        // moves to the upper half of the new range: 0x55 is 85 and becomes 213.
        p[28 + 2] = (juce::uint16) (0x80 | 64 | (20 << 8) | (1 << 14));   // ratchet bit set, pitch 64, velocity 40, rest
        p[92 + 2] = (juce::uint16) (0x80 | 70 | (0x55 << 9));             // skip bit set, pitch 70
        // The last step is at bit 8 here, not bit 6. The low six bits are set to 63 to show that
        // they are not taken for a first step.
        p[156] = (juce::uint16) ((31 << 8) | 0x3F);                       // last step 31 in the old place
    });

    const auto& s = r.sequence.steps[2];
    EXPECT_EQ (s.pitch1, 64);
    EXPECT_EQ (s.velocity, 40);
    EXPECT_EQ (s.rest, 1);
    EXPECT_EQ (s.pitch2, 70);
    EXPECT_EQ (s.modulation, 128 + 0x55);
    EXPECT_FALSE (r.sequence.GetRatchetBit (2));
    EXPECT_FALSE (r.sequence.GetSkipBit (2));
    EXPECT_EQ (r.sequence.steps[0].modulation, 128);
    EXPECT_EQ (r.sequence.firstStep, 0);
    EXPECT_EQ (r.sequence.lastStep, 31);
    // The stray bits have to leave the packed words as well, or reading those as the current
    // format would find flags in them.
    EXPECT_EQ (r.packedPreset[28 + 2] & 0x80, 0);
    EXPECT_EQ (r.packedPreset[92 + 2] & 0x80, 0);

    // Encoded again, the preset is of the current format and keeps its steps.
    r.fillMemoryFromPreset();
    SysexReader back;
    ASSERT_TRUE (back.fillPresetFromMemory (r.getDump()));
    EXPECT_EQ (back.sequence.steps[2].modulation, 128 + 0x55);
    EXPECT_EQ (back.sequence.lastStep, 31);
    EXPECT_EQ (back.packedPreset[25] & 0xFF, 7);
}

//==============================================================================
namespace
{
    Bytes sequenceDump (int version, const std::function<void (PACKED_PRESET&)>& fill)
    {
        PACKED_PRESET packed;
        fill (packed);
        // Byte 3 is 08 for a sequence, and byte 4 carries the version, since word 25 is not part
        // of this dump. Words 28 to 157 are 130 words, so the dump is 23 + 390 + 1 = 414 bytes.
        Bytes bytes { 0xF0, 0x04, 0x0C, 0x08, (juce::uint8) version, 0x02, 0, 0, 0, 0, 0, 0, 0, 0,
                      0x60, 0, 0, 0, 0, 0, 0, 0, 0x01 };
        for (int w = 28; w < 158; ++w)
        {
            juce::uint8 triple[3];
            SysexReader::sx_encode (packed[(size_t) w], triple);
            bytes.insert (bytes.end(), triple, triple + 3);
        }
        bytes.push_back (0xF7);
        return bytes;
    }
}

TEST (SysexReaderSequence, SequenceDumpRoundTrips)
{
    SysexReader r;
    r.setPresetName ("Keep Me");
    r.fillMemoryFromPreset();
    // Kept to show at the end that packing a sequence does not touch the preset's fields.
    const auto presetWords = r.unpackedPreset.words;

    r.sequence.steps[5] = { 48, 100, 55, 12, 0, 1, 0, 0 };
    r.sequence.SetRatchetBit (5, true);
    r.sequence.SetSkipBit (6, true);
    r.sequence.firstStep = 5;
    r.sequence.lastStep = 20;
    // Has to run before the dump is made, which is built from the packed words and not from the
    // steps.
    r.PackSequence (r.packedPreset);

    const auto dump = r.createMemoryFromPackedSequence();
    const auto bytes = bytesOf (dump);
    ASSERT_EQ (bytes.size(), 414u);
    EXPECT_EQ (Bytes (bytes.begin(), bytes.begin() + 23),
               (Bytes { 0xF0, 0x04, 0x0C, 0x08, 0x07, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0x60, 0, 0, 0, 0, 0, 0, 0, 0x01 }));
    EXPECT_EQ (bytes.back(), 0xF7);

    SysexReader received;
    received.setPresetName ("Other Preset");
    ASSERT_TRUE (received.fillPackedSequenceFromSysex (juce::MidiMessage (bytes.data(), (int) bytes.size())));
    EXPECT_EQ (received.sequence.steps[5].pitch1, 48);
    EXPECT_EQ (received.sequence.steps[5].velocity, 100);
    EXPECT_EQ (received.sequence.steps[5].pitch2, 55);
    EXPECT_EQ (received.sequence.steps[5].modulation, 12);
    EXPECT_EQ (received.sequence.steps[5].tie, 1);
    EXPECT_TRUE (received.sequence.GetRatchetBit (5));
    EXPECT_TRUE (received.sequence.GetSkipBit (6));
    EXPECT_EQ (received.sequence.firstStep, 5);
    EXPECT_EQ (received.sequence.lastStep, 20);
    EXPECT_EQ (received.getPresetName(), "Other Preset");   // the preset itself is untouched
    // Reading replaces the reader's dump with the sequence message, so getDump no longer returns a
    // preset.
    EXPECT_EQ (bytesOf (received.getDump()), bytes);
    EXPECT_EQ (bytesOf (received.createMemoryFromPackedSequence()), bytes);
    EXPECT_EQ (r.unpackedPreset.words, presetWords);
}

TEST (SysexReaderSequence, FormatFiveSequenceDumps)
{
    const auto bytes = sequenceDump (5, [] (PACKED_PRESET& p)
    {
        for (int s = 0; s < 64; ++s)
        {
            // Bit 7 is set in both words of a step and must not turn into a flag. Modulation s at
            // bit 9 becomes 128 + s, so step 10 reads 138, and a step that landed in the wrong
            // place would show.
            p[(size_t) (28 + s)] = (juce::uint16) (0x80 | 60);
            p[(size_t) (92 + s)] = (juce::uint16) (0x80 | ((s % 128) << 9));
        }
        // Last step 15 at bit 8; the 9 in the low bits must not turn up as the first step.
        p[156] = (juce::uint16) (15 << 8 | 9);
    });

    SysexReader r;
    ASSERT_TRUE (r.fillPackedSequenceFromMemory (blockOf (bytes)));
    for (int s = 0; s < 64; ++s)
    {
        EXPECT_EQ (r.sequence.steps[(size_t) s].modulation, 128 + s) << s;
        EXPECT_FALSE (r.sequence.GetRatchetBit ((juce::uint16) s));
        EXPECT_FALSE (r.sequence.GetSkipBit ((juce::uint16) s));
        EXPECT_EQ (r.sequence.steps[(size_t) s].pitch1, 60);
    }
    EXPECT_EQ (r.sequence.firstStep, 0);
    EXPECT_EQ (r.sequence.lastStep, 15);
}

TEST (SysexReaderSequence, StepFlagsOutsideTheSequenceAreIgnored)
{
    SysexReader::CArpeg sequence;
    // 64 is the first step past the end and 0xFFFF the largest 16-bit argument; the calls have to
    // be ignored and not wrap to a step inside.
    sequence.SetRatchetBit (64, true);
    sequence.SetSkipBit (0xFFFF, true);
    EXPECT_FALSE (sequence.GetRatchetBit (64));
    EXPECT_FALSE (sequence.GetSkipBit (0xFFFF));
    EXPECT_EQ (sequence.lastStep, 63);
    EXPECT_EQ (sequence.firstStep, 0);
}

//==============================================================================
TEST (SysexReaderGlobals, GlobalDumpFillsTheGlobalWords)
{
    Bytes bytes (23, 0);
    bytes[0] = 0xF0; bytes[1] = 0x04; bytes[2] = 0x0C; bytes[3] = 0x07;
    for (int w = 0; w < 268; ++w)
    {
        // Multiples of 211 make a word stored at the wrong index show up; the highest, 267 * 211 =
        // 56337, still fits 16 bits.
        const auto word = (juce::uint16) (w == 47 ? 1 : w == 48 ? 1 : w == 49 ? 2 : w == 30 ? 5 : w * 211);
        juce::uint8 triple[3];
        SysexReader::sx_encode (word, triple);
        bytes.insert (bytes.end(), triple, triple + 3);
    }
    bytes.push_back (0xF7);
    ASSERT_EQ (bytes.size(), 828u);

    SysexReader r;
    r.setPresetName ("Untouched");
    ASSERT_TRUE (r.fillGlobalsFromSysex (juce::MidiMessage (bytes.data(), (int) bytes.size())));
    EXPECT_EQ (r.globalWords[47], 1);
    EXPECT_EQ (r.globalWords[48], 1);
    EXPECT_EQ (r.globalWords[49], 2);
    EXPECT_EQ (r.globalWords[30], 5);
    EXPECT_EQ (r.globalWords[267], (juce::uint16) (267 * 211));
    EXPECT_EQ (r.getPresetName(), "Untouched");
    EXPECT_EQ (bytesOf (r.getDump()), bytes);
}

//==============================================================================
TEST (SysexReaderRefusals, IncompleteOrForeignDumpsChangeNothing)
{
    SysexReader good;
    good.setPresetName ("Good");
    good.fillMemoryFromPreset();
    const auto preset = bytesOf (good.getDump());

    SysexReader withSequence;
    withSequence.fillMemoryFromPreset();
    const auto sequence = bytesOf (withSequence.createMemoryFromPackedSequence());

    // 0x40 is a plain data byte, so the content does not matter here and the length, frame and
    // header decide.
    Bytes globals (828, 0x40);
    globals[0] = 0xF0; globals[1] = 0x04; globals[2] = 0x0C; globals[3] = 0x07; globals[827] = 0xF7;

    struct Kind
    {
        const char* name;
        Bytes dump;
        std::function<bool (SysexReader&, const juce::MemoryBlock&)> read;
    };
    const Kind kinds[] = {
        { "preset", preset, [] (SysexReader& r, const juce::MemoryBlock& b) { return r.fillPresetFromMemory (b); } },
        { "sequence", sequence, [] (SysexReader& r, const juce::MemoryBlock& b) { return r.fillPackedSequenceFromMemory (b); } },
        { "globals", globals, [] (SysexReader& r, const juce::MemoryBlock& b) { return r.fillGlobalsFromMemory (b); } },
    };

    struct Damage { const char* name; std::function<void (Bytes&)> apply; };
    // Index 300 lies inside the shortest dump, the 414-byte sequence, so the same damage fits the
    // three kinds. Except for the first three, the damages keep the length right, so length alone
    // cannot explain a refusal.
    const Damage damages[] = {
        { "empty", [] (Bytes& b) { b.clear(); } },
        { "only the header", [] (Bytes& b) { b.resize (23); } },
        { "one byte short", [] (Bytes& b) { b.pop_back(); } },
        { "no F7", [] (Bytes& b) { b.back() = 0x40; } },
        { "no F0", [] (Bytes& b) { b[0] = 0x00; } },
        { "another maker", [] (Bytes& b) { b[1] = 0x43; } },
        { "another device", [] (Bytes& b) { b[2] = 0x0D; } },
        { "an F7 inside", [] (Bytes& b) { b[300] = 0xF7; } },
        { "a status byte inside", [] (Bytes& b) { b[40] = 0x90; } },
    };

    for (const auto& kind : kinds)
    {
        // A whole dump of its kind is read.
        SysexReader accepting;
        // Shows first that the undamaged dump is taken, so the refusals below are due to the
        // damage.
        EXPECT_TRUE (kind.read (accepting, blockOf (kind.dump))) << kind.name;

        for (const auto& damage : damages)
        {
            SCOPED_TRACE (juce::String (kind.name) + ": " + damage.name);
            auto bytes = kind.dump;
            damage.apply (bytes);

            SysexReader r;
            r.setPresetName ("Before");
            // Packs the reader first, so that it has a framed dump and filled words that a
            // half-done read would visibly change.
            r.fillMemoryFromPreset();
            const auto dumpBefore = bytesOf (r.getDump());
            const auto packedBefore = r.packedPreset.words;
            const auto globalsBefore = r.globalWords;

            EXPECT_FALSE (kind.read (r, blockOf (bytes)));
            EXPECT_EQ (bytesOf (r.getDump()), dumpBefore);
            EXPECT_EQ (r.packedPreset.words, packedBefore);
            EXPECT_EQ (r.globalWords, globalsBefore);
            EXPECT_EQ (r.getPresetName(), "Before");
        }
    }

    // The dumps of other commands are not taken for a sequence or the global settings.
    SysexReader r;
    // The preset's first 414 bytes have the length of a sequence but carry command 04.
    EXPECT_FALSE (r.fillPackedSequenceFromMemory (blockOf (Bytes (preset.begin(), preset.begin() + 414))));
    auto notGlobals = globals;
    // Just the command byte changes, so it alone causes the refusal.
    notGlobals[3] = 0x08;
    EXPECT_FALSE (r.fillGlobalsFromMemory (blockOf (notGlobals)));

    // A MIDI message that is no SysEx at all.
    EXPECT_FALSE (r.fillPresetFromSysex (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
}

TEST (SysexReaderRefusals, TheInstrumentsSequenceMessageIsTakenAtAnyLengthButOnlyWhole)
{
    SysexReader source;
    source.sequence.steps[0].pitch1 = 50;
    source.sequence.steps[1].pitch1 = 51;
    source.PackSequence (source.packedPreset);
    const auto whole = bytesOf (source.createMemoryFromPackedSequence());

    // Two words and most of a third: the first two steps' pitches, and nothing past the F7.
    Bytes shortMessage (whole.begin(), whole.begin() + 23 + 8);
    shortMessage.push_back (0xF7);
    SysexReader r;
    // This is the third word of the sequence. The message brings two of its three bytes, and an
    // incomplete word must not be stored.
    r.packedPreset[30] = 0x1234;
    ASSERT_TRUE (r.fillPackedSequenceFromSysex (juce::MidiMessage (shortMessage.data(), (int) shortMessage.size())));
    EXPECT_EQ (r.sequence.steps[0].pitch1, 50);
    EXPECT_EQ (r.sequence.steps[1].pitch1, 51);
    EXPECT_EQ (r.packedPreset[30], 0x1234) << "a word the message does not reach keeps its value";
    EXPECT_EQ (bytesOf (r.getDump()), shortMessage);

    struct Damage { const char* name; std::function<void (Bytes&)> apply; };
    // Bytes 25 and 26 fall inside the eight data bytes. In the last case F7 stands where the
    // command should be.
    const Damage damages[] = {
        { "another maker", [] (Bytes& b) { b[1] = 0x43; } },
        { "another command", [] (Bytes& b) { b[3] = 0x07; } },
        { "a status byte inside", [] (Bytes& b) { b[25] = 0x90; } },
        { "an F7 inside", [] (Bytes& b) { b[26] = 0xF7; } },
        { "too short for a command", [] (Bytes& b) { b = { 0xF0, 0x04, 0x0C, 0xF7 }; } },
    };
    for (const auto& damage : damages)
    {
        auto bytes = shortMessage;
        damage.apply (bytes);
        SysexReader refusing;
        const auto before = refusing.packedPreset.words;
        EXPECT_FALSE (refusing.fillPackedSequenceFromSysex (juce::MidiMessage (bytes.data(), (int) bytes.size()))) << damage.name;
        EXPECT_EQ (refusing.packedPreset.words, before) << damage.name;
    }

    // A file's dump is still taken whole only.
    EXPECT_FALSE (r.fillPackedSequenceFromMemory (blockOf (shortMessage)));
}
