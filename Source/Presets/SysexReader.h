#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <array>
#include <optional>

/** The 244 packed 16-bit words of a preset dump, in the instrument's own packing. */
struct PACKED_PRESET
{
    static constexpr int numWords = 244;
    std::array<juce::uint16, numWords> words {};

    juce::uint16& operator[] (size_t index) { return words[index]; }
    juce::uint16 operator[] (size_t index) const { return words[index]; }
};

/** The unpacked preset: one 16-bit word per sound parameter, indexed by the StructureID column
    of the parameter table. Words 0..11 hold the 24 name characters, one byte each, in order. */
struct KT9_PRESET
{
    static constexpr int numWords = 185;
    static constexpr int nameLength = 24;
    std::array<juce::uint16, numWords> words {};

    juce::uint16& operator[] (size_t index) { return words[index]; }
    juce::uint16 operator[] (size_t index) const { return words[index]; }

    juce::uint8* nameBytes() { return reinterpret_cast<juce::uint8*> (words.data()); }
    const juce::uint8* nameBytes() const { return reinterpret_cast<const juce::uint8*> (words.data()); }
};

/** One preset of the instrument, as a plain value that is copied freely: its 756-byte SysEx dump,
    the packed words of that dump, the unpacked record and the arpeggiator step sequence. Also
    decodes the instrument's step-sequence dump and global-settings dump.

    Every reader of outside bytes refuses a block that is not a whole dump of its kind (too short,
    without its header or its closing F7, or with a byte above 7F inside) and then changes nothing.
    The one exception is the instrument's step-sequence message, taken at any length. */
class SysexReader
{
public:
    static constexpr int presetDumpSize = 756;
    static constexpr int sequenceDumpSize = 414;
    static constexpr int globalsDumpSize = 828;
    static constexpr int headerSize = 23;
    static constexpr int numGlobalWords = 268;
    static constexpr int numSteps = 64;
    static constexpr int formatVersion = 7;
    static constexpr int numCategories = 22;

    /** The arpeggiator step sequence of a preset. */
    struct CArpeg
    {
        struct Step
        {
            juce::uint16 pitch1 = 0;      // MIDI note
            juce::uint16 velocity = 0;    // 0..127; a dump keeps bits 1..6 only
            juce::uint16 pitch2 = 0;      // MIDI note
            juce::uint16 modulation = 0;  // 0..255, 128 meaning none
            juce::uint8 rest = 0;
            juce::uint8 tie = 0;
            juce::uint8 ratchet = 0;      // through Get/SetRatchetBit
            juce::uint8 skip = 0;         // through Get/SetSkipBit
        };

        std::array<Step, numSteps> steps {};
        juce::uint16 lastStep = numSteps - 1;
        juce::uint16 firstStep = 0;

        bool GetRatchetBit (juce::uint16 step) const;
        void SetRatchetBit (juce::uint16 step, bool on);
        bool GetSkipBit (juce::uint16 step) const;
        void SetSkipBit (juce::uint16 step, bool on);
    };

    //==============================================================================
    /** A new record: every word 0, a name of 24 blanks, category 0, a new step sequence,
        no file, and a dump of 756 zero bytes. */
    SysexReader();
    /** A new record remembering the file, filled from it when it holds a preset. */
    explicit SysexReader (const juce::File& file);

    SysexReader (const SysexReader&) = default;
    SysexReader& operator= (const SysexReader&) = default;
    ~SysexReader() = default;

    //============================================================================== preset dumps
    /** Reads the reader's file and decodes it; false (nothing changed) when it is no preset file. */
    bool fillPresetFromFile();
    /** The preset the file holds, with that file as its own; nothing when the file is missing
        or holds no preset. */
    static std::optional<SysexReader> readPresetFile (const juce::File& file);
    /** Decodes a 756-byte preset dump (longer blocks: the bytes after its F7 are not read). */
    bool fillPresetFromMemory (const juce::MemoryBlock& dump);
    bool fillPresetFromSysex (const juce::MidiMessage& message);

    /** Encodes the record and the step sequence into the packed words and the dump. */
    void fillMemoryFromPreset();
    /** Rebuilds the 756-byte dump from the packed words, with the preset-file header. */
    void fillMemoryFromPackedPreset();

    static void PackPreset (KT9_PRESET& unpacked, PACKED_PRESET& packed);
    /** Unpacks every field, then converts older formats; always true. */
    static bool UnpackPreset (const PACKED_PRESET& packed, KT9_PRESET& unpacked);
    /** Brings a record decoded from an older format (the low byte of packed word 25) up to date. */
    static void CheckFormat (KT9_PRESET& unpacked, const PACKED_PRESET& packed);
    /** Renumbers a programmable destination of the oldest formats. */
    static void ConvertPGMDest (juce::uint16& destination);
    /** Sets the last of the words so that all of them add up to 0 modulo 65536. */
    static void ComputePresetChecksum (PACKED_PRESET& packed, int numWords);

    //============================================================================== step sequence
    /** The step sequence into packed words 28..157, then the checksum. */
    void PackSequence (PACKED_PRESET& packed);
    /** Packed words 28..157 into the step sequence, in the format of packed word 25. */
    void UnpackSequence (PACKED_PRESET& packed);
    /** The same, in the format of byte 4 of the sequence dump held. */
    void UnpackSequenceForSequenceSysex (PACKED_PRESET& packed);
    /** The 414-byte step-sequence dump of packed words 28..157. */
    juce::MemoryBlock createMemoryFromPackedSequence() const;
    /** The instrument's step-sequence message (F0 04 0C 08 .. F7, data bytes only) at any
        length: decoded as far as it goes, at most the 130 words of a whole dump; the words it
        does not reach keep their values. */
    bool fillPackedSequenceFromSysex (const juce::MidiMessage& message);
    /** A whole 414-byte step-sequence dump (a file's, say). */
    bool fillPackedSequenceFromMemory (const juce::MemoryBlock& dump);

    //============================================================================== global settings
    bool fillGlobalsFromSysex (const juce::MidiMessage& message);
    bool fillGlobalsFromMemory (const juce::MemoryBlock& dump);

    //============================================================================== word coding
    /** One 16-bit word as three 7-bit bytes. */
    static void sx_encode (juce::uint16 word, juce::uint8* threeBytes);
    /** One step of the word decoder: true when the byte was replaced by a byte of the word
        (high byte at the second byte of a triple, low byte at the third). */
    bool sx_decode (juce::uint8& byte, bool reset);

    //============================================================================== name, category
    juce::String getPresetName() const;
    /** Keeps the first 24 characters of the name reduced to ASCII, padded with blanks. */
    void setPresetName (const juce::String& name);
    /** The category number 0..21; any other stored value reads as 0. */
    int getPresetCategory() const;
    void setPresetCategory (int category);
    void clearAllPresetParameters();

    //============================================================================== files
    /** Encodes the record and writes its dump to the file, which becomes the reader's file. The
        old file is replaced only once the new one is completely written; a failure is reported
        through the alert sink (writeFailedMessage) and gives false. */
    bool writePresetToFile (const juce::File& file);
    bool writePresetToFile();
    /** The same write for a caller that tells a failure itself, with other news in the same box. */
    bool writePresetToFileQuietly (const juce::File& file);
    /** What the box says when a preset could not be written to the file: nothing was saved, and why. */
    static juce::String writeFailedMessage (const juce::File& file);
    /** Writes a preset file of a new record (or rewrites the preset the file already holds). */
    static bool createEmptySysexFile (const juce::File& file);
    juce::File getFile() const { return file; }

    /** The dump last decoded into this record or encoded from it. */
    const juce::MemoryBlock& getDump() const { return dump; }

    //==============================================================================
    CArpeg sequence;
    PACKED_PRESET packedPreset;
    KT9_PRESET unpackedPreset;
    std::array<juce::uint16, numGlobalWords> globalWords {};

private:
    /** Feeds the data bytes of a checked dump to the word decoder; returns the words made. */
    template <typename WordSink>
    int decodeWords (const juce::uint8* bytes, int numBytes, int maxWords, WordSink&& storeWord);
    /** A checked sequence message or dump into packed words 28.. and the step sequence. */
    void decodeSequence (const juce::MemoryBlock& checked);

    juce::File file;
    juce::MemoryBlock dump;

    // The word decoder: position in the current triple and the triple's first two bytes.
    juce::uint8 decoderPosition = 0, decoderByte0 = 0, decoderByte1 = 0;
};
