/*
 * Exercises reading and writing preset files on a real file system, mostly through failures:
 * missing or foreign files, missing folders, a size limit, read-only and full disks. The fixture
 * gives a test a temporary folder and a sink that records alerts, so a failed write can be checked
 * three ways: the return value, the exact message, and what is left on disk. The last test does
 * without the fixture and writes from another thread with the default sink in place.
 */
#include <gtest/gtest.h>
#include "Presets/Alerts.h"
#include "Presets/SysexReader.h"
#include "ScratchMounts.h"
#include "TempDataFolder.h"
#include <csignal>
#include <future>
#include <sys/resource.h>
#include <thread>

namespace
{
    // Messages are compared whole, so the wording and the line break are part of what these tests
    // hold.
    const juce::String writeErrorText = "Couldn't write to sysex to file.\nNothing was saved: ";

    /** A temporary folder for preset files, with the alerts recorded instead of shown. */
    class PresetFilesTest : public TempDataFolderTest
    {
    protected:
        juce::File folder() const { return data.home().getChildFile ("presets"); }

        void SetUp() override { folder().createDirectory(); }

        // A reader's dump stays zeros until fillMemoryFromPreset packs the fields, so that call
        // has to come before getDump.
        juce::MemoryBlock presetDump (const juce::String& name)
        {
            SysexReader r;
            r.setPresetName (name);
            r.fillMemoryFromPreset();
            return r.getDump();
        }

        int filesIn (const juce::File& dir) const
        {
            // Hidden files count too: the temporary file of a write is hidden.
            return (int) dir.findChildFiles (juce::File::findFiles, false, "*").size();
        }

        /** One box that says nothing was saved, and why. */
        void expectOneWriteAlert (const juce::String& why)
        {
            const auto alerts = sink.getAlerts();
            // ASSERT leaves this helper but not the calling test, which goes on with its other
            // checks; it keeps alerts[0] from being read on an empty list.
            ASSERT_EQ (alerts.size(), 1u);
            EXPECT_EQ (alerts[0].title, "Error");
            EXPECT_EQ (alerts[0].message, writeErrorText + why);
            EXPECT_FALSE (alerts[0].isQuestion);
        }

        RecordingAlertSink sink;
        // Declared after the sink, so it is destroyed first, while the sink it refers to still
        // exists.
        ScopedAlertSink scopedSink { sink };
    };

    /** Limits the size of files this process may write, for the life of the object. */
    class ScopedFileSizeLimit
    {
    public:
        explicit ScopedFileSizeLimit (rlim_t bytes)
        {
            // By default a write over the limit kills the process with SIGXFSZ; with the signal
            // ignored, the write fails with an error instead.
            std::signal (SIGXFSZ, SIG_IGN);
            getrlimit (RLIMIT_FSIZE, &previous);
            rlimit limited = previous;
            // Lowering just the soft limit lets the destructor raise it again; a lowered hard
            // limit could not be undone without privileges.
            limited.rlim_cur = bytes;
            setrlimit (RLIMIT_FSIZE, &limited);
        }

        ~ScopedFileSizeLimit()
        {
            // The limit goes before the default signal action returns, so no oversized write can
            // kill the process in between.
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, SIG_DFL);
        }

    private:
        rlimit previous {};
    };
}

TEST_F (PresetFilesTest, WrittenPresetReadsBack)
{
    const auto file = folder().getChildFile ("Warm Pad 1.syx");

    SysexReader r;
    r.setPresetName ("Warm Pad 1");
    r.setPresetCategory (14);
    r.unpackedPreset[125] = 4321;
    r.sequence.steps[2].pitch1 = 62;
    ASSERT_TRUE (r.writePresetToFile (file));
    // Writing makes the destination the reader's own file. A reader built from a file has one from
    // the start, which the write without an argument below uses.
    EXPECT_EQ (r.getFile(), file);
    EXPECT_EQ (file.getSize(), 756);

    juce::MemoryBlock content;
    ASSERT_TRUE (file.loadFileAsData (content));
    EXPECT_EQ (content, r.getDump());

    SysexReader back (file);
    EXPECT_EQ (back.getFile(), file);
    EXPECT_EQ (back.getPresetName(), "Warm Pad 1");
    EXPECT_EQ (back.getPresetCategory(), 14);
    EXPECT_EQ (back.unpackedPreset[125], 4321);
    EXPECT_EQ (back.sequence.steps[2].pitch1, 62);

    // Written again to its own file, under a new name.
    back.setPresetName ("Warm Pad 2");
    ASSERT_TRUE (back.writePresetToFile());
    EXPECT_EQ (SysexReader (file).getPresetName(), "Warm Pad 2");

    EXPECT_TRUE (sink.getAlerts().empty());
    EXPECT_EQ (filesIn (folder()), 1);   // no temporary file left beside it
}

TEST_F (PresetFilesTest, FilesThatHoldNoPresetAreRefused)
{
    struct Case { const char* what; std::function<void (const juce::File&)> make; };
    // Sizes on both sides of 756 are tried: 500 bytes, 1300 of text and 1048576 of zeros, besides
    // a path that is missing or a folder.
    const Case cases[] = {
        { "missing", [] (const juce::File&) {} },
        { "empty", [] (const juce::File& f) { f.replaceWithData ("", 0); } },
        { "truncated", [this] (const juce::File& f) { auto d = presetDump ("Cut Short"); f.replaceWithData (d.getData(), 500); } },
        { "text", [] (const juce::File& f) { f.replaceWithText (juce::String::repeatedString ("not a preset ", 100)); } },
        { "very large", [] (const juce::File& f) { juce::MemoryBlock big (1 << 20, true); f.replaceWithData (big.getData(), big.getSize()); } },
        { "a folder", [] (const juce::File& f) { f.createDirectory(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = folder().getChildFile (juce::String (c.what) + ".syx");
        c.make (file);

        // The constructor keeps the file it was given even when reading fails, and leaves the dump
        // at 756 zeros.
        SysexReader r (file);
        EXPECT_EQ (r.getFile(), file);
        EXPECT_EQ (r.getPresetName(), "");
        EXPECT_EQ (r.getDump(), juce::MemoryBlock (756, true));
        EXPECT_FALSE (r.fillPresetFromFile());
    }
}

TEST_F (PresetFilesTest, EmptySysexFileIsANewRecordOrKeepsThePresetThere)
{
    const auto missing = folder().getChildFile ("000.syx");
    ASSERT_TRUE (SysexReader::createEmptySysexFile (missing));

    SysexReader fresh;
    fresh.fillMemoryFromPreset();
    juce::MemoryBlock content;
    ASSERT_TRUE (missing.loadFileAsData (content));
    EXPECT_EQ (content, fresh.getDump());

    const auto existing = folder().getChildFile ("001.syx");
    SysexReader named;
    named.setPresetName ("Keep This One");
    ASSERT_TRUE (named.writePresetToFile (existing));
    // Success here means that a file is there, not that one was written: the named preset is left
    // alone.
    ASSERT_TRUE (SysexReader::createEmptySysexFile (existing));
    EXPECT_EQ (SysexReader (existing).getPresetName(), "Keep This One");
}

TEST_F (PresetFilesTest, FailedWritesKeepTheOldFileAndAreReported)
{
    struct Case
    {
        const char* what;
        // Called inside the loop, so a folder the case needs is made at that point and not while
        // the table is built.
        std::function<juce::File()> destination;
        bool limitFileSize;
    };

    const Case cases[] = {
        { "folder missing", [this] { return folder().getChildFile ("gone").getChildFile ("Lead.syx"); }, false },
        { "destination is a folder", [this] { auto f = folder().getChildFile ("Folder.syx"); f.createDirectory(); return f; }, false },
        { "no file name", [] { return juce::File(); }, false },
        { "short write over an old file", [this] { return folder().getChildFile ("Old.syx"); }, true },
    };

    const auto oldDump = presetDump ("Old Sound");
    const auto oldFile = folder().getChildFile ("Old.syx");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        sink.clear();
        // Written anew for each case, so a case that damaged the old file cannot spoil the next.
        ASSERT_TRUE (oldFile.replaceWithData (oldDump.getData(), oldDump.getSize()));
        const auto destination = c.destination();

        SysexReader r;
        r.setPresetName ("New Sound");
        // Starts as true, so a false has to come from the write.
        bool written = true;
        {
            // The limit covers the whole process, so it is lifted at the end of this block, before
            // the checks touch files. With 300 bytes allowed, the 756-byte write stops part of the
            // way.
            std::unique_ptr<ScopedFileSizeLimit> limit;
            if (c.limitFileSize)
                limit = std::make_unique<ScopedFileSizeLimit> (300);
            written = r.writePresetToFile (destination);
        }

        EXPECT_FALSE (written);
        // Three endings: no destination, a failed path, and a failed path where an old file was,
        // which adds that it keeps its content.
        expectOneWriteAlert (destination == juce::File() ? juce::String ("no file was named.")
                                                         : "the file \"" + destination.getFullPathName() + "\" could not be written."
                                                               + (destination == oldFile ? "\nThe file \"Old.syx\" keeps what it held." : ""));

        juce::MemoryBlock content;
        ASSERT_TRUE (oldFile.loadFileAsData (content));
        EXPECT_EQ (content, oldDump);
        EXPECT_FALSE (folder().getChildFile ("gone").exists());
        // The count takes in files but not folders, so Folder.syx from the second case does not
        // disturb it.
        EXPECT_EQ (filesIn (folder()), 1) << "nothing but the old file stays in the folder";
    }
}

TEST_F (PresetFilesTest, AReadOnlyFolderAndAFullDiskAreNamedAsTheCause)
{
    struct Case
    {
        const char* what;
        bool fullDisk;
        const char* cause;
    };
    const Case cases[] = {
        { "read-only", false, "\" is read-only." },
        { "full", true, "\" is full." },
    };

    const auto oldDump = presetDump ("Old Sound");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        sink.clear();
        const auto sub = folder().getChildFile (c.what);
        const auto oldFile = sub.getChildFile ("Old.syx");

        // The old file is made through the callback, since it has to be in the folder before
        // writes there are refused.
        ScratchMounts::UnwritableFolder unwritable (sub, c.fullDisk ? ScratchMounts::UnwritableFolder::Kind::fullDisk
                                                                    : ScratchMounts::UnwritableFolder::Kind::readOnly,
                                                    [&] { ASSERT_TRUE (oldFile.replaceWithData (oldDump.getData(), oldDump.getSize())); });
        // A skip ends the test at once, so a second case does not run after it.
        if (unwritable.whyNot().isNotEmpty())
            GTEST_SKIP() << unwritable.whyNot();
        const auto before = filesIn (sub);

        SysexReader r;
        r.setPresetName ("New Sound");
        // One write over an existing file and one to a new name, in the order in which the two
        // alerts are read below.
        EXPECT_FALSE (r.writePresetToFile (oldFile));
        EXPECT_FALSE (r.writePresetToFile (sub.getChildFile ("New.syx")));

        const auto alerts = sink.getAlerts();
        ASSERT_EQ (alerts.size(), 2u);
        EXPECT_EQ (alerts[0].message, writeErrorText + (c.fullDisk ? "the disk that holds the folder \"" : "the folder \"")
                                          + sub.getFullPathName() + c.cause + "\nThe file \"Old.syx\" keeps what it held.");
        EXPECT_EQ (alerts[1].message, writeErrorText + (c.fullDisk ? "the disk that holds the folder \"" : "the folder \"")
                                          + sub.getFullPathName() + c.cause) << "a new file keeps nothing";

        juce::MemoryBlock content;
        ASSERT_TRUE (oldFile.loadFileAsData (content));
        EXPECT_EQ (content, oldDump);
        EXPECT_EQ (filesIn (sub), before) << "no file is left half written";
    }
}

TEST (PresetFileAlerts, WriteFailureOnAMidiThreadDoesNotWaitForTheMessageThread)
{
    // The default sink, with the message thread (this one) busy waiting for the other thread:
    // the write must come back without the message thread's help.
    ScopedTempDataFolder data;
    const auto destination = data.home().getChildFile ("missing").getChildFile ("x.syx");

    auto result = std::async (std::launch::async, [destination]
    {
        SysexReader r;
        return r.writePresetToFile (destination);
    });

    // This thread blocks here without handling messages, so a write that waited for it would not
    // be ready within ten seconds.
    ASSERT_EQ (result.wait_for (std::chrono::seconds (10)), std::future_status::ready);
    EXPECT_FALSE (result.get());
}
