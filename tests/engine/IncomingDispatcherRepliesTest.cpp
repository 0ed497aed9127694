// The instrument's replies that are taken at any length, or that say the instrument is there even
// when they cannot be read: the dispatcher on the engine alone.

#include <gtest/gtest.h>
#include "EngineInstance.h"
#include "RecordingPageLink.h"
#include "TempDataFolder.h"

namespace
{
    using Bytes = std::vector<juce::uint8>;

    // Hands the bytes over as they stand, F0 and F7 included; the message keeps its own copy, so a
    // temporary may be passed.
    juce::MidiMessage sysex (const Bytes& bytes) { return juce::MidiMessage (bytes.data(), (int) bytes.size()); }

    /** The first bytes of a message, closed with F7 so that it stays a whole message. */
    Bytes cutTo (const Bytes& whole, size_t length)
    {
        // Keeps length - 1 bytes and lets F7 take the last place, so the result is exactly length
        // bytes long. The length must be at least 1 and at most one more than the whole.
        Bytes cut (whole.begin(), whole.begin() + (std::ptrdiff_t) (length - 1));
        cut.push_back (0xf7);
        return cut;
    }

    /** Packed words 28..157 of a sequence: two sequences are the same when these are. */
    std::vector<juce::uint16> wordsOf (const SysexReader::CArpeg& sequence)
    {
        // Packing the sequence into a reader of its own leaves the caller's sequence alone and
        // lets two of them be compared word by word. The end, 158, is exclusive: 130 words.
        SysexReader r;
        r.sequence = sequence;
        r.PackSequence (r.packedPreset);
        return { r.packedPreset.words.begin() + 28, r.packedPreset.words.begin() + 158 };
    }
}

class DispatcherReplies : public TempDataFolderTest
{
protected:
    void SetUp() override { engine.pages.setLink (&pages); }
    // The recorder is declared after the engine and so is destroyed before it; without this the
    // engine's pages would be left with a link to a recorder that is gone.
    void TearDown() override { engine.pages.setLink (nullptr); }

    // Plays one reply through the whole path: the dispatcher takes it, then the pages deliver, so
    // that the recorder holds the calls before a test looks at them.
    void fromInstrument (const Bytes& bytes)
    {
        engine.dispatcher.dispatch (sysex (bytes));
        engine.pages.deliverNow();
    }

    EngineInstance engine { data.applicationData() };
    RecordingPageLink pages;
};

TEST_F (DispatcherReplies, AMappingReplyOfAnyLengthIsReadInWholeTriples)
{
    // Sixteen bytes, so the triples start at index 16. In 13 00 63 the first byte is the
    // controller, 0x13 = 19, and the last picks the parameter.
    const Bytes header { 0xf0, 0x04, 0x0c, 0x18, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00 };
    auto withTail = [&] (Bytes tail, juce::uint8 byte4 = 0x00)
    {
        auto b = header;
        b[4] = byte4;
        b.insert (b.end(), tail.begin(), tail.end());
        b.push_back (0xf7);
        return b;
    };

    struct Case { const char* what; Bytes reply; const char* mapping; };
    const Case cases[] = {
        { "no triple", withTail ({}), "<CCMAPPING/>" },
        { "one triple", withTail ({ 0x13, 0x00, 0x63 }), "<CCMAPPING 19=\"Filter Cutoff\"/>" },
        { "a triple and one byte more", withTail ({ 0x13, 0x00, 0x63, 0x01 }), "<CCMAPPING 19=\"Filter Cutoff\"/>" },
        { "a triple and two bytes more", withTail ({ 0x13, 0x00, 0x63, 0x01, 0x00 }), "<CCMAPPING 19=\"Filter Cutoff\"/>" },
        { "two triples", withTail ({ 0x13, 0x00, 0x63, 0x01, 0x00, 0x02 }), "<CCMAPPING 19=\"Filter Cutoff\" 1=\"Mod Wheel\"/>" },
        { "byte 4 is 7D", withTail ({ 0x01, 0x00, 0x02 }, 0x7d), "<CCMAPPING 1=\"Mod Wheel\"/>" },
        { "shorter than its header", Bytes { 0xf0, 0x04, 0x0c, 0x18, 0x00, 0x00, 0xf7 }, "<CCMAPPING/>" },
        { "only the command", Bytes { 0xf0, 0x04, 0x0c, 0x18, 0xf7 }, "<CCMAPPING/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // An entry that no reply contains: even a reply without a triple has to replace the
        // mapping, not merely add nothing to it.
        engine.mapping.replaceAll ({ { 74, "Osc1 Octave" } });
        engine.sysexSeen = false;
        pages.clear();

        fromInstrument (c.reply);

        // The stored text and the live mapping must agree. Entries keep the order of the reply, so
        // 19 comes before 1.
        EXPECT_EQ (engine.properties.getValue ("CCMAPPING"), c.mapping);
        EXPECT_EQ (ControllerMapping::toXmlText (engine.mapping.getEntries()), c.mapping);
        EXPECT_TRUE (engine.sysexSeen.load());
        EXPECT_EQ (pages.calls, (juce::StringArray { "mappingReceived", "settingsRefresh 10" }));
    }
}

TEST_F (DispatcherReplies, ASettingsReplyOfTheWrongLengthStillSaysTheInstrumentIsThere)
{
    // Needs a length of at least 5: the four bytes at the front and the closing F7 must not
    // overlap.
    auto settingsDump = [] (size_t length)
    {
        Bytes b (length, 0x40);
        b[0] = 0xf0; b[1] = 0x04; b[2] = 0x0c; b[3] = 0x07; b.back() = 0xf7;
        return b;
    };

    struct Case { Bytes reply; const char* firmware; };
    // The lengths come in pairs, 827 with 829 and 8 with 10, so a check for only too short or only
    // too long would let one of each pair through.
    const Case cases[] = {
        { settingsDump (827), "Invalid sysex: 827" },
        { settingsDump (829), "Invalid sysex: 829" },
        { settingsDump (5), "Invalid sysex: 5" },
        { Bytes { 0xf0, 0x04, 0x0c, 0x23, 0x00, 0x00, 0x01, 0xf7 }, "Invalid sysex: 8" },
        { Bytes { 0xf0, 0x04, 0x0c, 0x23, 0x00, 0x00, 0x01, 0x00, 0x00, 0xf7 }, "Invalid sysex: 10" },
        { Bytes { 0xf0, 0x04, 0x0c, 0x23, 0xf7 }, "Invalid sysex: 5" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.firmware);
        // Both values are set against the outcome: the connection can only become true through the
        // reply, and a changed knob mode would show.
        engine.properties.setValue ("knob_mode", 2);
        engine.properties.setValue ("HardwareIsConnected", false);
        engine.sysexSeen = false;
        pages.clear();

        fromInstrument (c.reply);

        // The number is the length of the whole message, F0 and F7 counted. The property is not
        // reset between cases, but no two neighbours expect the same text, so a leftover cannot
        // pass.
        EXPECT_EQ (engine.properties.getValue ("FirmwareVersion"), c.firmware);
        EXPECT_TRUE (engine.properties.getBoolValue ("HardwareIsConnected"));
        EXPECT_TRUE (engine.sysexSeen.load());
        EXPECT_EQ (engine.properties.getIntValue ("knob_mode"), 2) << "no setting changes";
        EXPECT_EQ (pages.calls, juce::StringArray { "settingsRefresh 10" });
    }
}

TEST_F (DispatcherReplies, AStepSequenceOfAnyLengthIsDecodedAsFarAsItGoes)
{
    SysexReader source;
    // Pitches rise with the step, so a word that lands in the wrong step shows up in the
    // comparison.
    for (juce::uint16 s = 0; s < 64; ++s)
        source.sequence.steps[s] = { (juce::uint16) (20 + s), 64, (juce::uint16) (30 + s), 100, 0, 1, 0, 0 };
    source.sequence.firstStep = 4;
    source.sequence.lastStep = 44;
    source.PackSequence (source.packedPreset);
    const auto wholeBlock = source.createMemoryFromPackedSequence();
    const Bytes whole (static_cast<const juce::uint8*> (wholeBlock.getData()),
                       static_cast<const juce::uint8*> (wholeBlock.getData()) + wholeBlock.getSize());

    // What a reply that reaches only its first words gives: those words, the others 0.
    auto sequenceOfFirstWords = [&] (int numWords)
    {
        // Starts from an empty reader, copies the words reached, then goes through the dump format
        // and back, so the expected sequence has passed the same unpacking as a real one.
        SysexReader expected;
        for (int w = 0; w < numWords; ++w)
            expected.packedPreset[(size_t) (28 + w)] = source.packedPreset[(size_t) (28 + w)];
        expected.fillPackedSequenceFromMemory (expected.createMemoryFromPackedSequence());
        return expected.sequence;
    };

    auto longer = whole;
    // Six more bytes, the size of two words, go in before the closing F7; they must change nothing
    // in the result.
    longer.insert (longer.end() - 1, { 0x41, 0x02, 0x03, 0x44, 0x05, 0x06 });

    struct Case { const char* what; Bytes reply; int wordsReached; };
    // A word takes three bytes after a header of 23. Cut to 413, a dump keeps 412 bytes before F7:
    // 412 - 23 = 389, which is 129 words and two bytes left over. A word that is only partly there
    // is not counted.
    const Case cases[] = {
        { "the whole dump", whole, 130 },
        { "longer than a dump", longer, 130 },
        { "the last word cut off", cutTo (whole, 413), 129 },
        { "ten words", cutTo (whole, 23 + 30 + 1), 10 },
        { "ten words and part of the next", cutTo (whole, 23 + 32 + 1), 10 },
        { "the header only", cutTo (whole, 24), 0 },
        { "the command only", Bytes { 0xf0, 0x04, 0x0c, 0x08, 0xf7 }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        {
            const juce::ScopedLock guard (engine.currentPresetLock);
            engine.currentPreset->sequence = {};
            // With no words reached, the expected sequence is built from zeros; a last step of 63
            // makes the old one differ from it, so leaving the preset untouched would fail.
            engine.currentPreset->sequence.lastStep = 63;
        }
        engine.sysexSeen = false;
        pages.clear();

        fromInstrument (c.reply);

        const auto expected = sequenceOfFirstWords (c.wordsReached);
        {
            const juce::ScopedLock guard (engine.currentPresetLock);
            EXPECT_EQ (wordsOf (engine.currentPreset->sequence), wordsOf (expected));
        }
        // The decoded sequence has to reach three places: the current preset, the saved sequence,
        // and parameters 171 and 172, which hold its first and last step.
        EXPECT_EQ (wordsOf (engine.savedSequence), wordsOf (expected));
        EXPECT_EQ (engine.parameters.getValue (171), (float) expected.firstStep);
        EXPECT_EQ (engine.parameters.getValue (172), (float) expected.lastStep);
        EXPECT_TRUE (engine.sysexSeen.load());
        EXPECT_EQ (pages.calls, juce::StringArray { "sequenceChanged" });
    }

    // The steps a short reply reaches are the instrument's.
    EXPECT_EQ (sequenceOfFirstWords (10).steps[9].pitch1, 29);
    // Ten words reach steps 0 to 9: step 9 has 20 + 9 = 29, while step 10 would have had 30 and
    // stays 0.
    EXPECT_EQ (sequenceOfFirstWords (10).steps[10].pitch1, 0);
}
