/*
 * Checks how SequenceFile turns a sequence into an XML document and back, and what it does with
 * files it cannot use. One filled-in sequence serves for the round trip, the exact written form
 * and the failed writes. The loading tests go the other way: they put handmade bytes on disk
 * through one helper and look at the optional that read gives back, filled for odd but readable
 * documents and empty for refused ones. Steps count from 0 in memory, while the first and last
 * step count from 1 in the file.
 */
#include <gtest/gtest.h>
#include "Presets/SequenceFile.h"
#include "TempDataFolder.h"
#include <cstring>

namespace
{
    using Step = SysexReader::CArpeg::Step;

    /** A sequence that uses every field, each step different. */
    SequenceFile richSequence()
    {
        SequenceFile file;
        // None of these values sits outside the limits that reading applies: the largest
        // modulation is 63 * 4 = 252, under 255, and pitches stay within 0 to 127. A value beyond
        // them would come back changed and fail the round trip.
        file.ratchetCount = 5;
        // The trailing space belongs to the value, so the round trip also shows that it is not
        // trimmed.
        file.destination = "Mod1 Pitch Dest ";
        file.modAmount = 8192;
        file.modOnly = true;
        file.sequence.firstStep = 3;
        file.sequence.lastStep = 40;
        for (int n = 0; n < SysexReader::numSteps; ++n)
        {
            auto& step = file.sequence.steps[(size_t) n];
            step.pitch1 = (juce::uint16) (n * 2);
            step.pitch2 = (juce::uint16) (127 - n);
            step.velocity = (juce::uint16) (n + 10);
            step.modulation = (juce::uint16) (n * 4);
            // The four flags repeat at different intervals (2, 3, 5 and 7 steps), so two flags
            // swapped on the way to the file or back show up as a difference. Step 7, for
            // instance, has only its ratchet bit set.
            step.rest = n % 2 == 0 ? 1 : 0;
            step.tie = n % 3 == 0 ? 1 : 0;
            file.sequence.SetSkipBit ((juce::uint16) n, n % 5 == 0);
            file.sequence.SetRatchetBit ((juce::uint16) n, n % 7 == 0);
        }
        return file;
    }

    // Uses EXPECT throughout, so one run reports every field that differs, with its step number.
    void expectSameSequence (const SequenceFile& a, const SequenceFile& b)
    {
        EXPECT_EQ (a.ratchetCount, b.ratchetCount);
        EXPECT_EQ (a.destination, b.destination);
        EXPECT_EQ (a.modAmount, b.modAmount);
        EXPECT_EQ (a.modOnly, b.modOnly);
        EXPECT_EQ (a.sequence.firstStep, b.sequence.firstStep);
        EXPECT_EQ (a.sequence.lastStep, b.sequence.lastStep);
        for (int n = 0; n < SysexReader::numSteps; ++n)
        {
            const auto &x = a.sequence.steps[(size_t) n], &y = b.sequence.steps[(size_t) n];
            EXPECT_EQ (x.pitch1, y.pitch1) << "step " << n;
            EXPECT_EQ (x.pitch2, y.pitch2) << "step " << n;
            EXPECT_EQ (x.velocity, y.velocity) << "step " << n;
            EXPECT_EQ (x.modulation, y.modulation) << "step " << n;
            EXPECT_EQ (x.rest, y.rest) << "step " << n;
            EXPECT_EQ (x.tie, y.tie) << "step " << n;
            EXPECT_EQ (a.sequence.GetSkipBit ((juce::uint16) n), b.sequence.GetSkipBit ((juce::uint16) n)) << "step " << n;
            EXPECT_EQ (a.sequence.GetRatchetBit ((juce::uint16) n), b.sequence.GetRatchetBit ((juce::uint16) n)) << "step " << n;
        }
    }

    // Copies the characters without the closing zero. The length comes from strlen, so data with a
    // zero byte inside must be built with an explicit size instead.
    juce::MemoryBlock bytesOf (const char* text)
    {
        return { text, std::strlen (text) };
    }

    juce::MemoryBlock bytesOf (const juce::String& text)
    {
        return bytesOf (text.toRawUTF8());
    }

    // Every call replaces the same odd.seq, so a case sees only its own bytes. The write is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    std::optional<SequenceFile> readBytes (const juce::File& folder, const juce::MemoryBlock& bytes)
    {
        auto file = folder.getChildFile ("odd.seq");
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return SequenceFile::read (file);
    }

    /** A document with the given root attributes and step elements. */
    juce::String document (const juce::String& root, const juce::String& rootAttributes, const juce::StringArray& steps)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " " + rootAttributes + ">\n"
             + steps.joinIntoString ("\n") + "\n</" + root + ">\n";
    }
}

class SequenceFiles : public TempDataFolderTest
{
protected:
    juce::File folder() const { return data.home(); }
};

TEST_F (SequenceFiles, SaveThenLoadGivesEverythingBack)
{
    const auto saved = richSequence();
    const auto file = folder().getChildFile ("Bassline.seq");
    ASSERT_TRUE (saved.write (file));

    const auto loaded = SequenceFile::read (file);
    ASSERT_TRUE (loaded.has_value());
    expectSameSequence (*loaded, saved);
}

TEST_F (SequenceFiles, TheDocumentHasTheFormEveryEditorReads)
{
    auto xml = juce::parseXML (richSequence().toText());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("KOLT_9_SEQUENCE"));

    juce::StringArray names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.add (xml->getAttributeName (i));
    // Joining the names checks their order as well as their presence: an attribute added, lost or
    // moved fails here.
    EXPECT_EQ (names.joinIntoString (" "), "version p_Ratchet_Count firstStep lastStep p_Seq_Mod_Dest p_Seq_Mod_Amt p_Seq_ModOnly");
    EXPECT_EQ (xml->getStringAttribute ("version"), "1.1.2");
    EXPECT_EQ (xml->getStringAttribute ("p_Ratchet_Count"), "5.0");
    EXPECT_EQ (xml->getStringAttribute ("firstStep"), "4.0") << "counted from 1";
    EXPECT_EQ (xml->getStringAttribute ("lastStep"), "41.0");
    EXPECT_EQ (xml->getStringAttribute ("p_Seq_Mod_Dest"), "Mod1 Pitch Dest ");
    EXPECT_EQ (xml->getStringAttribute ("p_Seq_ModOnly"), "1");

    ASSERT_EQ (xml->getNumChildElements(), 64);
    // Element names count from 0, unlike firstStep above. For n = 7 the values follow from the
    // filled-in sequence: note 7 * 2 = 14, note2 127 - 7 = 120, vel 7 + 10 = 17, mod 7 * 4 = 28.
    auto* step7 = xml->getChildElement (7);
    EXPECT_EQ (step7->getTagName(), "7");
    names.clear();
    for (int i = 0; i < step7->getNumAttributes(); ++i)
        names.add (step7->getAttributeName (i) + "=" + step7->getAttributeValue (i));
    EXPECT_EQ (names.joinIntoString (" "), "note=14 note2=120 vel=17 mod=28 rest=0 tie=0 SkipBit=0 RatchetBit=1");
}

TEST_F (SequenceFiles, StepValuesAreWrittenAsTheyStand)
{
    // A record filled by the instrument may hold more than the page edits: the file keeps it.
    auto file = richSequence();
    // Writing does not limit values, but reading does: a note of 300 stands in the text as 300 and
    // loads as 127, as the out-of-range case below shows.
    file.sequence.steps[0].pitch1 = 300;
    file.sequence.steps[0].rest = 2;
    auto xml = juce::parseXML (file.toText());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildElement (0)->getIntAttribute ("note"), 300);
    EXPECT_EQ (xml->getChildElement (0)->getIntAttribute ("rest"), 2);
}

TEST_F (SequenceFiles, OddFilesLoadTolerantlyAndWithinTheRanges)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock text;
        std::function<void (const SequenceFile&)> check;
    };

    const juce::String fullRoot = "version=\"1.0.0\" p_Ratchet_Count=\"2.0\" firstStep=\"1.0\" lastStep=\"16.0\" "
                                  "p_Seq_Mod_Dest=\"Arp Rate\" p_Seq_Mod_Amt=\"100.0\" p_Seq_ModOnly=\"0\"";
    // The names s0 to s9 differ from the written form's plain numbers, and the notes run from 60
    // to 69, so step 9 holding 69 proves that position decides.
    juce::StringArray tenSteps;
    for (int n = 0; n < 10; ++n)
        tenSteps.add ("<s" + juce::String (n) + " note=\"" + juce::String (60 + n) + "\" note2=\"1\" vel=\"99\" mod=\"200\" rest=\"1\" tie=\"1\" SkipBit=\"1\" RatchetBit=\"1\"/>");

    const Case cases[] = {
        { "another root, another version, steps of other names, only ten of them",
          bytesOf (document ("SOMETHING_ELSE", fullRoot, tenSteps)),
          [] (const SequenceFile& f)
          {
              EXPECT_EQ (f.ratchetCount, 2);
              EXPECT_EQ (f.destination, "Arp Rate");
              EXPECT_EQ (f.sequence.steps[9].pitch1, 69) << "taken by position";
              EXPECT_TRUE (f.sequence.GetSkipBit (9));
              // The first step without an element. It loads as zeros rather than making the whole
              // file fail.
              const auto& step = f.sequence.steps[10];
              EXPECT_EQ (step.pitch1, 0);
              EXPECT_EQ (step.velocity, 0);
              EXPECT_EQ (step.modulation, 0) << "shown as -128";
              EXPECT_EQ (step.rest + step.tie, 0);
              EXPECT_FALSE (f.sequence.GetSkipBit (63));
              EXPECT_FALSE (f.sequence.GetRatchetBit (63));
          } },
        { "whole numbers written with a decimal point or an exponent",
          bytesOf (document ("KOLT_9_SEQUENCE", "firstStep=\"12.0\" lastStep=\"3.2e1\" p_Seq_Mod_Amt=\"8.192e3\" p_Seq_ModOnly=\"0.5\"",
                             { "<0 note=\"12.0\" vel=\"64.9\" rest=\"0.5\" tie=\"7\"/>" })),
          [] (const SequenceFile& f)
          {
              // 12.0 counted from 1 is step 11 in memory, and 3.2e1 is 32, so the last step is 31.
              EXPECT_EQ (f.sequence.firstStep, 11);
              EXPECT_EQ (f.sequence.lastStep, 31);
              EXPECT_EQ (f.modAmount, 8192);
              // The same 0.5 gives two results: p_Seq_ModOnly is on for a number other than zero,
              // while a step's flag first drops the fraction and so stays off.
              EXPECT_TRUE (f.modOnly) << "a non-zero number";
              EXPECT_EQ (f.sequence.steps[0].pitch1, 12);
              // The fraction is cut off, not rounded: 64.9 gives 64.
              EXPECT_EQ (f.sequence.steps[0].velocity, 64);
              EXPECT_EQ (f.sequence.steps[0].rest, 0) << "a flag's whole part is 0";
              EXPECT_EQ (f.sequence.steps[0].tie, 1);
          } },
        { "values out of range",
          bytesOf (document ("KOLT_9_SEQUENCE", "p_Ratchet_Count=\"12\" firstStep=\"-4\" lastStep=\"1e5555555555\" p_Seq_Mod_Amt=\"20000\"",
                             { "<0 note=\"300\" note2=\"-1\" vel=\"1e300\" mod=\"999\"/>", "<1 note=\"nonsense\" mod=\"-3\"/>" })),
          [] (const SequenceFile& f)
          {
              EXPECT_EQ (f.ratchetCount, 7);
              EXPECT_EQ (f.modAmount, 16383);
              // Limits apply to the step in memory: -4 ends at 0, and the enormous last step ends
              // at 63.
              EXPECT_EQ (f.sequence.firstStep, 0);
              EXPECT_EQ (f.sequence.lastStep, 63);
              EXPECT_EQ (f.sequence.steps[0].pitch1, 127);
              EXPECT_EQ (f.sequence.steps[0].pitch2, 0);
              // 1e300 fits a double but no int, and C++ leaves such a conversion undefined, so the
              // limit has to be applied before the value becomes a whole number.
              EXPECT_EQ (f.sequence.steps[0].velocity, 127);
              EXPECT_EQ (f.sequence.steps[0].modulation, 255);
              EXPECT_EQ (f.sequence.steps[1].pitch1, 0) << "no leading number";
              EXPECT_EQ (f.sequence.steps[1].modulation, 0);
          } },
        { "no first and no last step: the whole sequence, never step -1",
          bytesOf (document ("KOLT_9_SEQUENCE", "p_Ratchet_Count=\"1\"", {})),
          [] (const SequenceFile& f)
          {
              // Missing steps take opposite ends, 0 and 63. Treating a missing last step as 0 and
              // subtracting 1 would give -1, and limiting that would leave a sequence of one step.
              EXPECT_EQ (f.sequence.firstStep, 0);
              EXPECT_EQ (f.sequence.lastStep, 63);
              EXPECT_EQ (f.destination, "");
          } },
        { "a byte-order mark before the declaration",
          []
          {
              // The mark is joined on as raw bytes, directly before the XML declaration. The last
              // step of 8 then loads as 7, which shows that the text after the mark was really
              // parsed.
              auto bytes = bytesOf ("\xef\xbb\xbf");
              const auto text = bytesOf (document ("KOLT_9_SEQUENCE", "lastStep=\"8\"", {}));
              bytes.append (text.getData(), text.getSize());
              return bytes;
          }(),
          [] (const SequenceFile& f) { EXPECT_EQ (f.sequence.lastStep, 7); } },
    };

    for (auto& c : cases)
    {
        // Adds the case's name to failures raised inside the check functions, which otherwise show
        // only their own line.
        SCOPED_TRACE (c.what);
        const auto read = readBytes (folder(), c.text);
        // Has to be an ASSERT: the next line dereferences the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE (read.has_value());
        c.check (*read);
    }
}

TEST_F (SequenceFiles, FilesThatHoldNoDocumentAreRefused)
{
    // The preset dump states its size of 7 because it contains a zero byte; bytesOf would stop
    // after five bytes. The invalid UTF-8 goes in as raw bytes, without passing through a
    // juce::String.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "garbage text", bytesOf ("this is not a sequence") },
        { "an empty file", juce::MemoryBlock() },
        { "a preset dump", juce::MemoryBlock ("\xf0\x04\x0c\x04\x05\x00\xf7", 7) },
        { "text that is not UTF-8", bytesOf ("<a b=\"\xff\xfe\"/>") },
        { "a document type declaration", bytesOf ("<!DOCTYPE x [<!ENTITY a \"&#x\">]><x/>") },
        { "a character reference open at the end", bytesOf ("<x a=\"&#x") },
    };

    for (auto& [what, bytes] : cases)
        EXPECT_FALSE (readBytes (folder(), bytes).has_value()) << what;

    EXPECT_FALSE (SequenceFile::read (folder().getChildFile ("missing.seq")).has_value());
    EXPECT_FALSE (SequenceFile::read (folder()).has_value()) << "a folder";

    auto huge = folder().getChildFile ("huge.seq");
    // One byte over the limit, filled with zeros. The write is asserted first, since a file that
    // failed to reach the disk would be refused as missing and prove nothing about size.
    juce::MemoryBlock big ((size_t) SequenceFile::maximumFileSize + 1, true);
    ASSERT_TRUE (huge.replaceWithData (big.getData(), big.getSize()));
    EXPECT_FALSE (SequenceFile::read (huge).has_value());
}

TEST_F (SequenceFiles, AWriteThatCannotBeDoneSaysSo)
{
    // (The tests may run with every permission, so the places here cannot exist at all.)
    auto plainFile = folder().getChildFile ("plain");
    // A regular file stands where the first write needs a folder. The second write has a parent
    // folder that does not exist, and it must report failure rather than create it.
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    EXPECT_FALSE (richSequence().write (plainFile.getChildFile ("New.seq")));
    EXPECT_FALSE (richSequence().write (folder().getChildFile ("no such folder/New.seq")));
    // The failed write must also leave the file in its way untouched.
    EXPECT_EQ (plainFile.loadFileAsString(), "x");
}
