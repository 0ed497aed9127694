/*
 * Checks the LibraryFiles functions on real files in a temporary folder. They handle names in two
 * ways: childFor and freeTarget clean a typed name until it is legal, while the variants for names
 * from disk keep the name exactly or refuse it. A refused name shows as an empty juce::File and a
 * refused operation as a failed Result. The fixture creates the "library" folder before each test;
 * tests that use the trash also point XDG_DATA_HOME into the temporary home before they delete
 * anything.
 */
#include <gtest/gtest.h>
#include "Presets/SafeFileWriter.h"
#include "Presets/SysexReader.h"
#include "Storage/LibraryFiles.h"
#include "NamesFromDisk.h"
#include "NamesThatAimOutside.h"
#include "TempDataFolder.h"
#include <cstdlib>

namespace
{
    // Builds a whole preset dump in memory. The name is set first, then the reader's memory is
    // filled from the preset, and only then is the dump read.
    juce::MemoryBlock presetDump (const juce::String& name)
    {
        SysexReader r;
        r.setPresetName (name);
        r.fillMemoryFromPreset();
        return r.getDump();
    }

    /** The desktop's data folder (and with it the trash) set to a folder for the object's life. */
    class ScopedDataHome
    {
    public:
        explicit ScopedDataHome (const juce::File& folder)
        {
            // The pointer from getenv may stop being valid once setenv runs, so the old value is
            // copied into a string before the variable is changed.
            const auto* old = std::getenv ("XDG_DATA_HOME");
            // Remembers whether the variable existed at all, because an empty value and a missing
            // variable are restored differently.
            hadOne = old != nullptr;
            previous = old != nullptr ? old : "";
            setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
        }
        // A variable that was not set is removed again rather than set to an empty text. The
        // environment belongs to the whole process, so a value left behind would reach later
        // tests.
        ~ScopedDataHome() { hadOne ? (void) setenv ("XDG_DATA_HOME", previous.c_str(), 1) : (void) unsetenv ("XDG_DATA_HOME"); }

    private:
        bool hadOne = false;
        std::string previous;
    };

    class LibraryFilesTest : public TempDataFolderTest
    {
    protected:
        void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }

        // Creates missing parent folders as well, so a path such as "source/Bass.syx" works. A
        // file already there gets the new content.
        juce::File make (const juce::String& relativePath, const juce::String& content = "x")
        {
            auto f = folder.getChildFile (relativePath);
            f.getParentDirectory().createDirectory();
            f.replaceWithText (content);
            return f;
        }

        // Lists one level only, files and folders together, so a leftover temporary file would
        // show up in a comparison. The sort ignores case: "b.syx" comes before "Renamed".
        juce::StringArray namesIn (const juce::File& dir) const
        {
            juce::StringArray names;
            for (auto& f : dir.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
                names.add (f.getFileName());
            names.sort (true);
            return names;
        }

        juce::File folder = data.home().getChildFile ("library");
    };
}

TEST (LibraryFileNames, TypedAndPresetNamesBecomeOneNameInsideTheFolder)
{
    struct Case { juce::String typed, expected; };
    // A slash becomes "#", while other forbidden or non-ASCII characters are dropped; spaces and
    // dots at the ends go too. "../../etc" first turns into "..#..#etc" and then loses its leading
    // dots, giving "#..#etc". In the "What?" case the bar between two spaces disappears, which
    // leaves both spaces. A name with nothing left is empty, which callers have to treat as
    // refused.
    const Case cases[] = {
        { "A/B", "A#B" },
        { "Bass: One", "Bass One" },
        { "C:x", "Cx" },
        { "a\\b", "ab" },
        { "..", "" },
        { "...", "" },
        { "../../etc", "#..#etc" },
        { ".hidden", "hidden" },
        { "  Pad 1.  ", "Pad 1" },
        { "", "" },
        { "   ", "" },
        { juce::String::fromUTF8 ("Caf\xc3\xa9 \xc3\xa9t\xc3\xa9"), "Caf t" },
        { juce::String::fromUTF8 ("\xc3\xa9\xc3\xa8"), "" },
        { "Tab\there", "Tabhere" },
        { "What? <Yes> | \"No\" *", "What Yes  No" },
        { "Lead #2, @home; ok", "Lead #2, @home; ok" },
        { juce::String::repeatedString ("x", 300), juce::String::repeatedString ("x", LibraryFiles::maxNameLength) },
    };

    for (auto& c : cases)
        EXPECT_EQ (LibraryFiles::legalName (c.typed), c.expected) << c.typed;

    // A preset's own name only loses the slash and keeps the colon, whereas legalName would drop
    // the colon as well. The two results can differ for the same typed text.
    EXPECT_EQ (LibraryFiles::presetNameFromTyped ("A/B: C"), "A#B: C");
}

TEST_F (LibraryFilesTest, EveryNameBecomesADirectChildOfItsFolderOrIsRefused)
{
    // Created before any name is tried, so that changes() at the end covers everything the loop
    // did.
    const OutsideTheDataFolder outside;
    for (auto& n : namesThatAimOutside())
    {
        SCOPED_TRACE (n.name);
        const auto file = LibraryFiles::childFor (folder, n.name, ".syx");
        const auto sub = LibraryFiles::childFor (folder, n.name);
        // An empty legal name marks an entry of which nothing usable remains; all three functions
        // must then refuse it instead of returning the folder itself.
        if (n.legal.isEmpty())
        {
            EXPECT_EQ (file, juce::File());
            EXPECT_EQ (sub, juce::File());
            EXPECT_EQ (LibraryFiles::freeTarget (folder, n.name, ".syx"), juce::File());
            continue;
        }

        EXPECT_EQ (file, folder.getChildFile (n.legal + ".syx"));
        EXPECT_EQ (file.getParentDirectory(), folder);
        EXPECT_EQ (file.getFileName(), n.legal + ".syx") << "the extension survives the cut";
        // The file has to exist now, because freeTarget only adds a copy number when the plain
        // name is taken.
        ASSERT_TRUE (file.replaceWithText ("x"));
        EXPECT_EQ (LibraryFiles::freeTarget (folder, n.name, ".syx").getFileName(), n.legal + " copy 1.syx");
        EXPECT_EQ (sub.getParentDirectory(), folder);
        // The folder has no extension, so it can stand beside the file of the same legal name made
        // above.
        ASSERT_TRUE (sub.createDirectory().wasOk());
        EXPECT_TRUE (folder.getChildFile (n.legal).isDirectory());
    }
    EXPECT_EQ (outside.changes(), juce::StringArray());

    // No folder, or an extension that is a path, gives no file either.
    EXPECT_EQ (LibraryFiles::childFor ({}, "Bass", ".syx"), juce::File());
    EXPECT_EQ (LibraryFiles::childFor (folder, "Bass", "/../x"), juce::File());

    juce::File made;
    const auto source = make ("source/Bass.syx");
    // Both names are cleaned to nothing, so the copy must fail rather than fall back to the
    // source's name.
    EXPECT_TRUE (LibraryFiles::copyIntoFolder (source, folder, "..", made).failed());
    EXPECT_TRUE (LibraryFiles::copyIntoFolder (source, folder, "  ", made).failed());
    EXPECT_TRUE (source.existsAsFile());
}

TEST_F (LibraryFilesTest, NamesFromDiskKeepTheirOwnNameOrAreRefused)
{
    const OutsideTheDataFolder outside;
    for (auto& n : namesFromDisk())
    {
        SCOPED_TRACE (n.name);
        const auto own = LibraryFiles::childForNameFromDisk (folder, n.name);
        // The expected path is joined as text because getChildFile takes a name that starts with
        // "~" for an absolute path and would leave the folder.
        EXPECT_EQ (own.getFullPathName(), folder.getFullPathName() + "/" + n.name);
        // Asked before and after the file is created: a free name comes back unchanged, a taken
        // one gets a copy number.
        EXPECT_EQ (LibraryFiles::freeTargetForNameFromDisk (folder, n.name), own);
        ASSERT_TRUE (own.create().wasOk()) << "the file system takes the name";

        const auto copy = LibraryFiles::freeTargetForNameFromDisk (folder, n.name);
        EXPECT_EQ (copy.getFileName(), n.copy);
        EXPECT_EQ (copy.getParentDirectory(), folder);
        ASSERT_TRUE (copy.create().wasOk());
    }
    // Two files for each name, its own and the copy. A smaller count would mean that two names had
    // ended up on the same file.
    EXPECT_EQ (namesIn (folder).size(), 2 * (int) namesFromDisk().size());
    EXPECT_EQ (outside.changes(), juce::StringArray());

    // Only what cannot be one name in the folder is refused.
    const auto katakanaDo = juce::String::fromUTF8 ("\xe3\x83\x89");
    // The limit is 255 bytes, not characters: 84 letters of three bytes plus the four of ".syx"
    // make 256, although that name has only 88 characters.
    const juce::String refused[] = {
        "", ".", "..", "a/b.syx", "/x", "x/", "../x",
        juce::String::repeatedString ("n", 252) + ".syx",            // 256 bytes
        juce::String::repeatedString (katakanaDo, 84) + ".syx",      // 256 bytes
    };
    for (auto& name : refused)
    {
        EXPECT_EQ (LibraryFiles::childForNameFromDisk (folder, name), juce::File()) << name;
        EXPECT_EQ (LibraryFiles::freeTargetForNameFromDisk (folder, name), juce::File()) << name;
    }
}

TEST_F (LibraryFilesTest, ACopyNumberOnALongNameFromDiskStillFitsAFileName)
{
    const auto n = [] (int count) { return juce::String::repeatedString ("n", count); };
    // This character takes four bytes in UTF-8, so a cut at an arbitrary byte could split it.
    const auto clef = [] (int count) { return juce::String::repeatedString (juce::String::fromUTF8 ("\xf0\x9d\x84\x9e"), count); };
    struct Case { juce::String name; int taken; juce::String expected; };   // no expected name: refused
    // The stem gives way to the number. " copy 10.syx" takes 12 bytes, which leaves 243 of the
    // 255: 243 letters "n", or 60 clefs of four bytes, as a 61st would need 244. In the third case
    // the stem is what stands before " copy 2", and counting starts again at 1. In the last case
    // the extension alone takes 254 bytes.
    const Case cases[] = {
        { n (251) + ".syx", 9, n (243) + " copy 10.syx" },
        { clef (62) + ".syx", 9, clef (60) + " copy 10.syx" },      // 240 bytes of stem: never part of a letter
        { n (240) + " copy 2.syx", 0, n (240) + " copy 1.syx" },
        { "a." + n (253), 0, {} },                                   // no stem left to give way to the number
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        folder.deleteRecursively();
        folder.createDirectory();
        ASSERT_TRUE (LibraryFiles::childForNameFromDisk (folder, c.name).create().wasOk());
        // Each round takes the next free number, so after the original and nine rounds the numbers
        // 1 to 9 are in use and 10 is next.
        for (int i = 1; i <= c.taken; ++i)
            ASSERT_TRUE (LibraryFiles::freeTargetForNameFromDisk (folder, c.name).create().wasOk());

        const auto target = LibraryFiles::freeTargetForNameFromDisk (folder, c.name);
        EXPECT_EQ (target.getFileName(), c.expected);
        // For a refused name the target is an empty File, whose file name equals the empty
        // expected one; there is nothing to create.
        if (c.expected.isNotEmpty())
        {
            EXPECT_LE (target.getFileName().getNumBytesAsUTF8(), 255u);
            EXPECT_TRUE (target.create().wasOk());
        }
    }
}

TEST_F (LibraryFilesTest, RelativePathsFromDiskStayUnderTheirFolderAsTheyAre)
{
    struct Case { juce::String relative; juce::String expected; };   // no expected path: refused
    // Here "-" marks a refusal, because an empty expected path already means the folder itself, as
    // for ".". The last case enters "a", comes back and then climbs one level above the folder, so
    // it is refused although it starts inside.
    const Case cases[] = {
        { "~x", "~x" },
        { "~", "~" },
        { "Pads/~nobody/Deep", "Pads/~nobody/Deep" },
        { ".", "" },
        { "a/./b", "a/b" },
        { "..", "-" },
        { "a/../../x", "-" },
    };
    for (auto& c : cases)
    {
        const auto found = LibraryFiles::inFolder (folder, c.relative);
        if (c.expected == "-")
            EXPECT_EQ (found, juce::File()) << c.relative;
        else
            EXPECT_EQ (found.getFullPathName(), folder.getFullPathName() + (c.expected.isEmpty() ? "" : "/" + c.expected)) << c.relative;
    }
}

TEST_F (LibraryFilesTest, ATakenNameGetsTheFirstFreeCopyNumber)
{
    struct Case { juce::StringArray existing; juce::String base, extension, expected; };
    // A copy suffix already in the base is replaced, not extended: "Bass copy 1" leads to "Bass
    // copy 2" and never to "Bass copy 1 copy 1". The suffix is recognised in any letter case but
    // written in lower case, and the search starts at 1 whatever number was there, so "Bass COPY
    // 3" gives "Bass copy 1". A bare " copy" without a number counts as a suffix too.
    const Case cases[] = {
        { {}, "Bass", ".syx", "Bass.syx" },
        { { "Bass.syx" }, "Bass", ".syx", "Bass copy 1.syx" },
        { { "Bass.syx", "Bass copy 1.syx" }, "Bass", ".syx", "Bass copy 2.syx" },
        { { "Lead.syx", "Lead copy 1.syx" }, "Lead", ".syx", "Lead copy 2.syx" },
        { { "My copy.syx" }, "My copy", ".syx", "My copy 1.syx" },
        { { "Bass copy 1.syx" }, "Bass copy 1", ".syx", "Bass copy 2.syx" },
        { { "Bass COPY 3.syx" }, "Bass COPY 3", ".syx", "Bass copy 1.syx" },
        { { "Pads/" }, "Pads", "", "Pads copy 1" },      // a folder of that name counts too
        { { "Bass.SYX" }, "Bass", ".SYX", "Bass copy 1.SYX" },
    };

    for (auto& c : cases)
    {
        // Each case needs an empty folder, since files left from the one before would use up copy
        // numbers.
        folder.deleteRecursively();
        folder.createDirectory();
        // A trailing slash in the list asks for a folder instead of a file.
        for (auto& name : c.existing)
            name.endsWith ("/") ? (void) folder.getChildFile (name.dropLastCharacters (1)).createDirectory() : (void) make (name);

        const auto target = LibraryFiles::freeTarget (folder, c.base, c.extension);
        EXPECT_EQ (target.getFileName(), c.expected) << c.existing.joinIntoString (", ");
        EXPECT_EQ (target.getParentDirectory(), folder);
    }
}

TEST_F (LibraryFilesTest, MovesAndCopiesNeverReplaceAndSayWhyTheyFailed)
{
    // The two contents differ, so a replaced file would show even if the list of names stayed the
    // same.
    const auto a = make ("a.syx", "first"), b = make ("b.syx", "second");
    const auto sub = folder.getChildFile ("Sub");
    ASSERT_TRUE (sub.getChildFile ("Inner").createDirectory());

    struct Case { const char* what; juce::Result result; };
    // The operations run while this array is being built, so all of them are over before the loop
    // looks at the first result.
    const Case refused[] = {
        { "move onto a file", LibraryFiles::moveWithoutReplacing (a, b) },
        { "copy onto a file", LibraryFiles::copyWithoutReplacing (a, b) },
        { "move a file onto a folder", LibraryFiles::moveWithoutReplacing (a, sub) },
        { "move a folder into itself", LibraryFiles::moveWithoutReplacing (sub, sub.getChildFile ("Inner/Sub")) },
        { "move a file that is gone", LibraryFiles::moveWithoutReplacing (folder.getChildFile ("gone.syx"), folder.getChildFile ("c.syx")) },
        { "copy into a folder that is gone", LibraryFiles::copyWithoutReplacing (a, folder.getChildFile ("gone/c.syx")) },
    };
    for (auto& c : refused)
    {
        EXPECT_TRUE (c.result.failed()) << c.what;
        EXPECT_TRUE (c.result.getErrorMessage().isNotEmpty()) << c.what;
    }
    EXPECT_EQ (a.loadFileAsString(), "first");
    EXPECT_EQ (b.loadFileAsString(), "second");
    EXPECT_EQ (namesIn (folder), (juce::StringArray { "a.syx", "b.syx", "Sub" }));

    // What is allowed happens whole, and leaves no temporary file behind.
    juce::File made;
    // The name is given without an extension and the copy takes ".syx" from its source. As b.syx
    // exists, it lands on "b copy 1.syx", and made reports the name really used.
    ASSERT_TRUE (LibraryFiles::copyIntoFolder (a, folder, "b", made).wasOk());
    EXPECT_EQ (made.getFileName(), "b copy 1.syx");
    EXPECT_EQ (made.loadFileAsString(), "first");
    ASSERT_TRUE (LibraryFiles::moveIntoFolder (a, sub, made).wasOk());
    EXPECT_EQ (made, sub.getChildFile ("a.syx"));
    EXPECT_FALSE (a.exists());
    // The same function renames a folder with everything in it, provided that the new path is free
    // and not inside the folder.
    ASSERT_TRUE (LibraryFiles::moveWithoutReplacing (sub, folder.getChildFile ("Renamed")).wasOk());
    EXPECT_EQ (folder.getChildFile ("Renamed/a.syx").loadFileAsString(), "first");
    EXPECT_EQ (namesIn (folder), (juce::StringArray { "b copy 1.syx", "b.syx", "Renamed" }));
}

TEST_F (LibraryFilesTest, OnlyWhole756BytePresetDumpsArePresetFiles)
{
    const auto dump = presetDump ("Bass");
    auto write = [this] (const juce::String& name, const void* bytes, size_t size)
    {
        auto f = folder.getChildFile (name);
        f.replaceWithData (bytes, size);
        return f;
    };

    juce::MemoryBlock otherMaker (dump);
    // The second byte of a system exclusive message holds the maker's ID, so this dump has the
    // right length and framing but belongs to another maker.
    static_cast<juce::uint8*> (otherMaker.getData())[1] = 0x41;
    // All zeros at the full 756 bytes: the right size alone must not be enough.
    const juce::MemoryBlock garbage (756, true);

    struct Case { juce::File file; bool isPreset; };
    // The extension is compared without regard to case, and it is required: the same valid bytes
    // pass as "b.SYX" and fail as "d.txt". One byte too few also fails.
    const Case cases[] = {
        { write ("a.syx", dump.getData(), dump.getSize()), true },
        { write ("b.SYX", dump.getData(), dump.getSize()), true },
        { write ("c.syx", dump.getData(), 755), false },
        { write ("d.txt", dump.getData(), dump.getSize()), false },
        { write ("e.syx", otherMaker.getData(), otherMaker.getSize()), false },
        { write ("f.syx", garbage.getData(), garbage.getSize()), false },
        { folder.getChildFile ("missing.syx"), false },
    };
    for (auto& c : cases)
        EXPECT_EQ (LibraryFiles::isPresetFile (c.file), c.isPreset) << c.file.getFileName();
}

TEST_F (LibraryFilesTest, DeletedFilesGoToTheTrashWithTheirWayBack)
{
    const auto dataHome = data.home().getChildFile ("share");
    // Must be in place before the first moveToTrash, so that the files end up in the temporary
    // home, where the test looks for them.
    const ScopedDataHome scopedDataHome (dataHome);

    const auto first = make ("My Pad.syx", "one");
    ASSERT_TRUE (LibraryFiles::moveToTrash (first).wasOk());
    // The same path is used again after the first file has gone, so the trash has to hold two
    // files of one name. The second gets its number before the extension: "My Pad.2.syx".
    const auto second = make ("My Pad.syx", "two");
    ASSERT_TRUE (LibraryFiles::moveToTrash (second).wasOk());
    const auto sub = folder.getChildFile ("Old Folder");
    sub.getChildFile ("x.syx").create();
    ASSERT_TRUE (LibraryFiles::moveToTrash (sub).wasOk());

    const auto trash = dataHome.getChildFile ("Trash");
    EXPECT_FALSE (first.exists());
    EXPECT_EQ (trash.getChildFile ("files/My Pad.syx").loadFileAsString(), "one");
    EXPECT_EQ (trash.getChildFile ("files/My Pad.2.syx").loadFileAsString(), "two");
    EXPECT_TRUE (trash.getChildFile ("files/Old Folder/x.syx").existsAsFile());

    const auto record = trash.getChildFile ("info/My Pad.syx.trashinfo").loadFileAsString();
    // The freedesktop trash format wants this header as the first line, and the path in escaped
    // form: the space in "My Pad.syx" is written as %20.
    EXPECT_TRUE (record.startsWith ("[Trash Info]\nPath=")) << record;
    EXPECT_TRUE (record.contains (juce::URL::addEscapeChars ("My Pad.syx", false))) << record;
    EXPECT_TRUE (record.contains ("\nDeletionDate=")) << record;
    EXPECT_TRUE (trash.getChildFile ("info/My Pad.2.syx.trashinfo").existsAsFile());

    // The path is empty since the moves above, and trashing a missing file has to be reported as a
    // failure.
    EXPECT_TRUE (LibraryFiles::moveToTrash (first).failed());

    // A name that the framework would read as a home folder goes to the trash under that name.
    const OutsideTheDataFolder outside;
    for (auto name : { "~Tilde Pad.syx", "~nobody", "~" })
    {
        // Built from a full path, as getChildFile would resolve the leading "~" to a home folder.
        // The lookups in the trash below join their paths as text for the same reason.
        const juce::File tilde (folder.getFullPathName() + "/" + name);
        ASSERT_TRUE (tilde.replaceWithText (name));
        ASSERT_TRUE (LibraryFiles::moveToTrash (tilde).wasOk()) << name;
        EXPECT_FALSE (tilde.exists()) << name;
        EXPECT_EQ (juce::File (trash.getFullPathName() + "/files/" + name).loadFileAsString(), name);
        EXPECT_TRUE (juce::File (trash.getFullPathName() + "/info/" + name + ".trashinfo").existsAsFile()) << name;
    }
    EXPECT_EQ (outside.changes(), juce::StringArray());
}

TEST_F (LibraryFilesTest, AFileAtTheNameLimitIsWrittenCopiedAndTrashedLikeAnyOther)
{
    const ScopedDataHome scopedDataHome (data.home().getChildFile ("share"));
    const auto trash = data.home().getChildFile ("share/Trash");
    const auto source = folder.getChildFile ("Source"), target = folder.getChildFile ("Target");
    ASSERT_TRUE (source.createDirectory() && target.createDirectory());

    // 255 bytes: the framework's temporary file beside it would pass the limit of a file name.
    const auto e = [] (int count) { return juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), count); };
    // Each letter takes two bytes, so the name has 250 + 4 = 254 bytes. One more letter would make
    // 256 and pass the limit of 255.
    const auto name = e (125) + ".syx";
    const auto made = LibraryFiles::childForNameFromDisk (source, name);
    ASSERT_TRUE (LibraryFiles::createWithoutReplacing (made, juce::MemoryBlock ("first", 5)).wasOk());
    // Replacing takes another route than creating, and both must manage without a longer name
    // beside the file.
    ASSERT_TRUE (SafeFileWriter::replaceFileWithData (made, "second", 6));
    EXPECT_EQ (made.loadFileAsString(), "second");

    juce::File copied, moved;
    // The copy comes first and gets the full name in the empty target. The move that follows finds
    // it taken, so moved is the one with the number: " copy 1.syx" needs 11 bytes, which leaves
    // 244, or 122 letters.
    ASSERT_TRUE (LibraryFiles::copyIntoFolder (made, target, copied).wasOk());
    ASSERT_TRUE (LibraryFiles::moveIntoFolder (made, target, moved).wasOk());
    EXPECT_EQ (namesIn (source), juce::StringArray()) << "no temporary file is left";
    EXPECT_EQ (namesIn (target), (juce::StringArray { e (122) + " copy 1.syx", e (125) + ".syx" }));
    EXPECT_EQ (moved.loadFileAsString(), "second");

    // The trash's record adds ".trashinfo" to the trashed name: the name gives way to it by whole
    // characters, and to the number of a second file whose name is cut to the same.
    ASSERT_TRUE (LibraryFiles::moveToTrash (copied).wasOk());
    ASSERT_TRUE (LibraryFiles::moveToTrash (moved).wasOk());
    EXPECT_EQ (namesIn (target), juce::StringArray());
    // ".trashinfo" takes 10 bytes and ".syx" 4, which leaves 241, so 120 letters fit. The second
    // name is cut to the same 120 letters and needs ".2" as well; with 239 bytes left, 119 letters
    // remain. Each file and its record must keep the same stem, since the record's name is what
    // links them.
    EXPECT_EQ (namesIn (trash.getChildFile ("files")), (juce::StringArray { e (119) + ".2.syx", e (120) + ".syx" }));
    EXPECT_EQ (namesIn (trash.getChildFile ("info")), (juce::StringArray { e (119) + ".2.syx.trashinfo", e (120) + ".syx.trashinfo" }));
}
