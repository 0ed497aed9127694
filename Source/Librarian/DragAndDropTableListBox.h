#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The table model of the librarian's tables: the framework's table model with the drag and
    drop callbacks of DragAndDropTableListBox. The table keeps dragOver and dragOverRow up to
    date so that the model can paint a drop highlight. */
class DragAndDropTableListBoxModel : public juce::TableListBoxModel
{
public:
    using SourceDetails = juce::DragAndDropTarget::SourceDetails;

    /** An item drag was dropped; row is the table row under the drop point, -1 for none. */
    virtual void itemDropped (const SourceDetails& details, int row) = 0;
    virtual void itemDragEnter (const SourceDetails& details, int row) { juce::ignoreUnused (details, row); }
    virtual void itemDragMove (const SourceDetails& details, int row) { juce::ignoreUnused (details, row); }
    /** The row is always 0: the drag has left the table. */
    virtual void itemDragExit (const SourceDetails& details, int row) { juce::ignoreUnused (details, row); }

    /** Files dragged in from the operating system; x and y are relative to the table. */
    virtual void fileDragEnter (const juce::StringArray& files, int x, int y) { juce::ignoreUnused (files, x, y); }
    virtual void fileDragMove (const juce::StringArray& files, int x, int y) { juce::ignoreUnused (files, x, y); }
    virtual void fileDragExit (const juce::StringArray& files) { juce::ignoreUnused (files); }
    virtual void filesDropped (const juce::StringArray& files, int x, int y) { juce::ignoreUnused (files, x, y); }

    /** An item drag or a file drag is over the table. Written by the table only. */
    bool dragOver = false;
    /** The row under an item drag; -1 when none is over the table or it lies on no row. */
    int dragOverRow = -1;
};

/** The framework's table list box as a drop target for rows dragged inside the program and for
    files dragged in from the operating system. It hands every drag event to its model with the
    row under the pointer. Its owner makes itself the model, which must be a
    DragAndDropTableListBoxModel; a table without such a model ignores every drag. */
class DragAndDropTableListBox : public juce::TableListBox,
                                public juce::DragAndDropTarget,
                                public juce::FileDragAndDropTarget
{
public:
    DragAndDropTableListBox();

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;

    /** Only when the first file is a ".syx" file (in any case); the others are not looked at. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    DragAndDropTableListBoxModel* dragModel() const;
    int rowAt (const SourceDetails& details);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragAndDropTableListBox)
};
