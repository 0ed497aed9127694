#include "LibraryPageFixture.h"
#include "AlertTexts.h"
#include "JucePrinters.h"
#include "Librarian/LibraryDragText.h"
#include "Librarian/PresetsDisplay.h"
#include "Librarian/Presetsbrowser.h"

// A drop made while the folder tree rescans after an earlier change lands in the folder the user
// pointed at, and the tree and the table go on showing that folder. The scanner hands a folder of
// more than a hundred subfolders over in steps; each step of the library's own folder rebuilds
// the tree's rows, and each step of another folder rebuilds the rows below it.

namespace
{
    /** The browser's own folder rule (every folder), that stops the scanner thread after the step
        in which the scan of one folder hands over its first subfolder: the tree then shows part
        of that folder, its scan still on, until the test starts the thread again. */
    class ScanStoppedAfterItsFirstStep : public juce::FileFilter
    {
    public:
        ScanStoppedAfterItsFirstStep (const juce::File& bigFolder, juce::Thread& scanner)
            : juce::FileFilter ({}), folder (bigFolder), thread (scanner) {}

        bool isFileSuitable (const juce::File&) const override { return false; }
        bool isDirectorySuitable (const juce::File& subfolder) const override
        {
            if (subfolder.getParentDirectory() == folder && ! stopped.exchange (true))
                thread.signalThreadShouldExit();   // the thread ends once the step is done
            return true;
        }

    private:
        const juce::File folder;
        juce::Thread& thread;
        mutable std::atomic<bool> stopped { false };
    };
}

class DropsDuringARescan : public LibraryPageTest
{
protected:
    void SetUp() override
    {
        presets = LibraryDragText::ofPresetFiles ({ writePreset (library().getChildFile ("Mine/Moved Lead.syx"), "Lead") });
        auto& bank = *page->hardwareBank;
        bank.slotFiles.add (writePreset (processor.getFolders().hardwareBankFolder.getChildFile ("000.syx"), "Bank Slot"));
        bank.slotPresets.add (new SysexReader (bank.slotFiles.getLast()));
    }

    void TearDown() override
    {
        // The tree's folder lists keep the rule the test gave them.
        page = nullptr;
    }

    static void makeFolders (const juce::File& parent, int count)
    {
        for (int i = 1; i <= count; ++i)
            ASSERT_TRUE (parent.getChildFile ("Folder " + juce::String (i).paddedLeft ('0', 3)).createDirectory());
    }

    juce::File folderOnRow (int row) { return juce::File (browser().tree->getItemOnRow (row)->getUniqueName()); }

    /** Whether the tree has laid out a folder's row, so that a pointer can be on it. */
    bool showsRowOf (const juce::File& folder)
    {
        return treeRowOf (folder) >= 0 && browser().tree->getItemAt (onTree (folder).y) != nullptr;
    }

    /** A desktop file dropped on a folder (as a user drops one) starts a rescan, which stops
        after the first step of the big folder; then the tree shows the first row. */
    void startARescanThatStopsInsideTheBigFolder (const juce::File& bigFolder, const juce::File& earlierDropFolder)
    {
        auto& thread = browser().scannerThread;
        rule = std::make_unique<ScanStoppedAfterItsFirstStep> (bigFolder, thread);
        browser().folderList.setFileFilter (rule.get());

        const auto earlier = writePreset (data.home().getChildFile ("Desktop/Earlier.syx"), "Earlier");
        dropFilesOnTree ({ earlier.getFullPathName() }, earlierDropFolder);

        // The tree hands the scanner a subfolder's list as it builds that folder's row.
        EXPECT_TRUE (waitFor ([&thread] { return ! thread.isThreadRunning(); }, 30000)) << "the scanner stopped after the big folder's first step";
        EXPECT_TRUE (waitFor ([this] { return browser().tree->getNumRowsInTree() > 0 && showsRowOf (folderOnRow (0)); }, 30000))
            << "the tree shows the rows scanned so far";
        EXPECT_TRUE (letTheTreesTimersRun());
    }

    /** The scanner goes on until the rescan has rebuilt the whole tree. */
    bool letTheRescanEnd()
    {
        browser().scannerThread.startThread (juce::Thread::Priority::low);
        return waitForTree() && letTheTreesTimersRun();
    }

    /** Runs the message loop until a timer slower than the tree's own has fired: by then each of
        the tree's timers has fired too. */
    static bool letTheTreesTimersRun()
    {
        auto ticked = std::make_shared<bool> (false);
        juce::Timer::callAfterDelay (100, [ticked] { *ticked = true; });
        return waitFor ([ticked] { return *ticked; });
    }

    void endTheRescanRule()
    {
        browser().folderList.setFileFilter (&browser().folderFilter);
        browser().refresh();
        ASSERT_TRUE (waitForTree());
    }

    /** The folders of the library, as paths from it, that hold a file of this name. */
    juce::StringArray foldersHolding (const juce::String& name) const
    {
        juce::StringArray found;
        for (auto& entry : juce::RangedDirectoryIterator (library(), true, name, juce::File::findFiles))
            found.add (entry.getFile().getParentDirectory().getRelativePathFrom (library()));
        return found;
    }

    /** How the user points at a folder, how the drop comes, and the file that it brings. */
    struct Gesture
    {
        const char* what;
        std::function<void (juce::Point<int>)> pointAt, release;
        const char* arrives;
    };

    std::vector<Gesture> gestures()
    {
        auto& tree = *browser().tree;
        const auto desktop = data.home().getChildFile ("Desktop");
        const auto toTree = juce::StringArray { writePreset (desktop.getChildFile ("Onto A Folder.syx"), "Tree").getFullPathName() };
        const auto toTable = juce::StringArray { writePreset (desktop.getChildFile ("Onto The Table.syx"), "Table").getFullPathName() };
        const auto fromTable = [this] (juce::Point<int> at) { return dragOf (presets, &table().presetTable, at); };
        const auto fromBank = [this] (juce::Point<int> at) { return dragOf ("HardwareBank0", &page->hardwareBank->bankTable, at); };

        return {
            { "files from the desktop onto a folder",
              [&tree, toTree] (auto at) { tree.fileDragEnter (toTree, at.x, at.y); tree.fileDragMove (toTree, at.x, at.y); },
              // The framework moves the drag to the drop's place, then hands the drop over a message later.
              [&tree, toTree] (auto at) { tree.fileDragMove (toTree, at.x, at.y); tree.filesDropped (toTree, at.x, at.y); },
              "Onto A Folder.syx" },
            { "presets from the table onto a folder",
              [&tree, fromTable] (auto at) { tree.itemDragEnter (fromTable (at)); tree.itemDragMove (fromTable (at)); },
              [&tree, fromTable] (auto at) { tree.itemDropped (fromTable (at)); },
              "Moved Lead.syx" },
            { "slots from the hardware bank onto a folder",
              [&tree, fromBank] (auto at) { tree.itemDragEnter (fromBank (at)); tree.itemDragMove (fromBank (at)); },
              [&tree, fromBank] (auto at) { tree.itemDropped (fromBank (at)); },
              "Bank Slot.syx" },
            { "files from the desktop onto the table, after a click on the folder",
              [this, &tree] (auto at)
              {
                  // As the framework's tree does for a click: its mouse-down selects, then it tells the browser.
                  tree.getItemAt (at.y)->setSelected (true, true);
                  const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), {}, 0.0f, 0.0f, 0.0f,
                                                0.0f, 0.0f, &tree, &tree, juce::Time::getCurrentTime(), at.toFloat(),
                                                juce::Time::getCurrentTime(), 1, false);
                  browser().fileClicked (browser().getSelectedFile(), click);
              },
              [this, toTable] (auto) { table().filesDropped (toTable, 10, 10); },
              "Onto The Table.syx" },
        };
    }

    /** The drop brought its file into the folder and nowhere else, without a message. */
    void expectItArrivedOnlyIn (const juce::File& folder, const Gesture& gesture)
    {
        EXPECT_EQ (foldersHolding (gesture.arrives), juce::StringArray { folder.getRelativePathFrom (library()) });
        EXPECT_EQ (alertTexts (alerts), juce::StringArray());
    }

    juce::String presets;
    std::unique_ptr<ScanStoppedAfterItsFirstStep> rule;
};

TEST_F (DropsDuringARescan, ADropGoesToTheFolderTheUserPointedAtThoughTheRescanRebuiltItsRow)
{
    makeFolders (library(), 150);
    const auto earlier = library().getChildFile ("Folder 001/Earlier");
    ASSERT_TRUE (earlier.createDirectory());
    browser().refresh();
    ASSERT_TRUE (waitForTree());

    for (auto& gesture : gestures())
    {
        SCOPED_TRACE (gesture.what);
        alerts.clear();
        startARescanThatStopsInsideTheBigFolder (library(), earlier);
        ASSERT_TRUE (browser().isStillLoading()) << "the rescan is still on";
        const auto target = folderOnRow (0);
        const auto at = onTree (target);

        gesture.pointAt (at);
        ASSERT_EQ (browser().getSelectedFile(), target) << "the user points at the folder";
        ASSERT_TRUE (letTheRescanEnd()) << "the rescan ended";
        ASSERT_NE (browser().getSelectedFile(), target) << "the rescan replaced the folder's row";
        EXPECT_EQ (table().currentFolder, target) << "the table goes on showing the folder";
        gesture.release (at);

        expectItArrivedOnlyIn (target, gesture);
        endTheRescanRule();
    }
}

TEST_F (DropsDuringARescan, AFolderAskedForBeforeTheDragGivesWayToTheFolderTheUserPointsAt)
{
    // The earlier drop asks the tree to show its folder, which the rescan has not brought back yet.
    const auto big = library().getChildFile ("Big"), target = library().getChildFile ("Another");
    makeFolders (big, 150);
    ASSERT_TRUE (target.createDirectory());
    browser().refresh();
    ASSERT_TRUE (waitForTree());
    ASSERT_EQ (folderOnRow (0), target);

    for (auto& gesture : gestures())
    {
        SCOPED_TRACE (gesture.what);
        alerts.clear();
        startARescanThatStopsInsideTheBigFolder (big, big.getChildFile ("Folder 001"));
        const auto at = onTree (target);

        gesture.pointAt (at);
        ASSERT_TRUE (letTheRescanEnd()) << "the rescan ended";
        EXPECT_EQ (browser().getSelectedFile(), target) << "the tree goes on showing the folder";
        EXPECT_EQ (table().currentFolder, target) << "the table goes on showing the folder";
        gesture.release (at);

        expectItArrivedOnlyIn (target, gesture);
        endTheRescanRule();
    }
}

TEST_F (DropsDuringARescan, ADropOnAFolderThatWentAwayMeanwhileSaysSoAndPutsNothingElsewhere)
{
    const auto target = library().getChildFile ("Another");
    ASSERT_TRUE (target.createDirectory());
    browser().refresh();
    ASSERT_TRUE (waitForTree());

    for (auto& gesture : gestures())
    {
        SCOPED_TRACE (gesture.what);
        alerts.clear();
        const auto at = onTree (target);
        const auto before = foldersHolding (gesture.arrives);
        gesture.pointAt (at);
        ASSERT_TRUE (target.deleteRecursively()) << "another program takes the folder away";
        gesture.release (at);

        EXPECT_EQ (foldersHolding (gesture.arrives), before);
        EXPECT_EQ (alertTexts (alerts).size(), 1) << "one message tells what was not done";
        ASSERT_TRUE (target.createDirectory());
        browser().refresh();
        ASSERT_TRUE (waitForTree());
    }
}
