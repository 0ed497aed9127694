/*
 * Calls a table's drag callbacks directly, without a real drag, and checks what reaches its model.
 * The table keeps dragOver and dragOverRow on the model, and the recording model writes down both
 * at the moment of each callback, so the tests can tell whether the flags changed before or after
 * it. Item drags are passed on with a row, file drags with a position.
 */
#include <gtest/gtest.h>
#include "Librarian/DragAndDropTableListBox.h"

namespace
{
    /** Five rows; records every drag callback with the flags as the model saw them then. */
    class RecordingModel : public DragAndDropTableListBoxModel
    {
    public:
        int getNumRows() override { return 5; }
        void paintRowBackground (juce::Graphics&, int, int, int, bool) override {}
        void paintCell (juce::Graphics&, int, int, int, int, bool) override {}

        void itemDropped (const SourceDetails&, int row) override { add ("dropped", row); }
        void itemDragEnter (const SourceDetails&, int row) override { add ("enter", row); }
        void itemDragMove (const SourceDetails&, int row) override { add ("move", row); }
        void itemDragExit (const SourceDetails&, int row) override { add ("exit", row); }
        // Packs the position into one number: 12, 34 is recorded as 12034.
        void fileDragEnter (const juce::StringArray&, int x, int y) override { add ("fileEnter", x * 1000 + y); }
        void fileDragExit (const juce::StringArray&) override { add ("fileExit", 0); }
        void filesDropped (const juce::StringArray&, int x, int y) override { add ("filesDropped", x * 1000 + y); }

        juce::StringArray calls;

    private:
        // Writes the callback, its value, "over" if dragOver is set, and dragOverRow. "move 3 over
        // 1" is a move to row 3 made while the flags still say row 1.
        void add (const char* what, int value)
        {
            calls.add (juce::String (what) + " " + juce::String (value) + (dragOver ? " over" : "") + " " + juce::String (dragOverRow));
        }
    };

    juce::DragAndDropTarget::SourceDetails at (int y)
    {
        return { "HardwareBank3", nullptr, { 10, y } };
    }
}

class DragAndDropTable : public testing::Test
{
protected:
    // Without a header and with rows of 20 pixels, the row is y / 20: y = 35 is row 1 and y = 65
    // is row 3. The five rows end at y = 100, which leaves empty space below them.
    DragAndDropTable()
    {
        table.setModel (&model);
        table.getHeader().setSize (200, 0);
        table.setHeaderHeight (0);
        table.setRowHeight (20);
        table.setBounds (0, 0, 200, 200);
    }

    // Declared before the table, which keeps a pointer to it, so the model is destroyed last.
    RecordingModel model;
    DragAndDropTableListBox table;
};

TEST_F (DragAndDropTable, AnItemDragTellsTheModelTheRowUnderThePointerAndClearsTheFlagsWhenItLeaves)
{
    table.itemDragEnter (at (30));
    table.itemDragMove (at (35));
    table.itemDragMove (at (65));
    EXPECT_TRUE (model.dragOver);
    EXPECT_EQ (model.dragOverRow, 3);

    table.itemDragExit (at (65));
    EXPECT_FALSE (model.dragOver);
    EXPECT_EQ (model.dragOverRow, -1);

    // The model sees its enter before the flags change; the exit always carries row 0.
    EXPECT_EQ (model.calls.joinIntoString (","), "enter 1 -1,move 1 over 1,move 3 over 1,exit 0 over 3");
}

TEST_F (DragAndDropTable, ADropReachesTheModelAfterTheFlagsAreClearedWithMinusOneBelowTheLastRow)
{
    // y = 95 is still in row 4, while y = 150 lies below the last row and gives -1.
    for (auto [y, row] : { std::pair { 5, 0 }, { 95, 4 }, { 150, -1 } })
    {
        model.calls.clear();
        table.itemDragEnter (at (y));
        table.itemDropped (at (y));
        // Entry 0 is the enter. The drop's entry has no "over" and ends in -1, so the flags were
        // already cleared, unlike on an exit.
        EXPECT_EQ (model.calls[1], "dropped " + juce::String (row) + " -1") << y;
        EXPECT_FALSE (model.dragOver);
    }
}

TEST_F (DragAndDropTable, FilesAreTakenWhenTheFirstIsASyxFile)
{
    const struct { juce::StringArray files; bool taken; } cases[] = {
        { { "/tmp/a.syx" }, true },
        { { "/tmp/A.SYX", "/tmp/b.txt" }, true },
        { { "/tmp/b.txt", "/tmp/a.syx" }, false },
        { { "/tmp/syx" }, false },
        { { "/tmp.syx/file" }, false },
        { {}, false },
    };
    // Only the first file's extension counts, in either case. A folder named "tmp.syx" or a file
    // named just "syx" doesn't qualify, and an empty list is refused.
    for (auto& c : cases)
        EXPECT_EQ (table.isInterestedInFileDrag (c.files), c.taken) << c.files.joinIntoString (" ");
}

TEST_F (DragAndDropTable, AFileDragChangesDragOverOnlyAndPassesItsPosition)
{
    table.itemDragEnter (at (45));
    table.itemDropped (at (45));
    // A value set by hand, which no file callback below may change.
    model.dragOverRow = 2;
    model.calls.clear();

    table.fileDragEnter ({ "/tmp/a.syx" }, 12, 34);
    EXPECT_TRUE (model.dragOver);
    // Leaves no entry in the calls: the model isn't told of file moves.
    table.fileDragMove ({ "/tmp/a.syx" }, 50, 50);
    table.fileDragExit ({ "/tmp/a.syx" });
    EXPECT_FALSE (model.dragOver);
    table.fileDragEnter ({ "/tmp/a.syx" }, 1, 2);
    table.filesDropped ({ "/tmp/a.syx" }, 7, 8);
    EXPECT_FALSE (model.dragOver);

    EXPECT_EQ (model.dragOverRow, 2);
    // A file drop reaches the model while dragOver is still set, the reverse of an item drop; the
    // flag is cleared afterwards.
    EXPECT_EQ (model.calls.joinIntoString (","), "fileEnter 12034 2,fileExit 0 over 2,fileEnter 1002 2,filesDropped 7008 over 2");
}

TEST_F (DragAndDropTable, ATableWithoutADragModelIgnoresDrags)
{
    // No model is set, so each call has to return without using one; the test passes if none of
    // them crashes.
    DragAndDropTableListBox bare;
    bare.setBounds (0, 0, 100, 100);
    bare.itemDragEnter (at (10));
    bare.itemDropped (at (10));
    bare.filesDropped ({ "/tmp/a.syx" }, 1, 1);
    SUCCEED();
}
