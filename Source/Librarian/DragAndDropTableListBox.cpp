/*
 * Translates JUCE's drag callbacks into calls on the table's model and keeps the model's highlight
 * state in step. Handlers that need the model fetch it through dragModel() and return without
 * effect when it is null. Item drags carry a row worked out by rowAt(), while file drags pass on
 * the plain position and touch only dragOver. A drag that leaves or ends in a drop clears the
 * state again, so the next one starts without a highlight.
 */
#include "DragAndDropTableListBox.h"

DragAndDropTableListBox::DragAndDropTableListBox() : juce::TableListBox ({}, nullptr)
{
}

DragAndDropTableListBoxModel* DragAndDropTableListBox::dragModel() const
{
    // The cast gives null both when no model is set and when the model is of another kind, so one
    // test in each handler covers both.
    return dynamic_cast<DragAndDropTableListBoxModel*> (getModel());
}

int DragAndDropTableListBox::rowAt (const SourceDetails& details)
{
    // The position is relative to this table; the list box allows for its scroll offset and gives
    // -1 beside or below the rows.
    return getRowContainingPosition (details.localPosition.x, details.localPosition.y);
}

//============================================================================== rows dragged inside the program
bool DragAndDropTableListBox::isInterestedInDragSource (const SourceDetails&)
{
    return true;
}

bool DragAndDropTableListBox::shouldDrawDragImageWhenOver()
{
    return true;
}

void DragAndDropTableListBox::itemDragEnter (const SourceDetails& details)
{
    auto* target = dragModel();
    if (target == nullptr)
        return;

    const auto row = rowAt (details);
    target->itemDragEnter (details, row);
    target->dragOver = true;
    target->dragOverRow = row;
    repaint();
}

void DragAndDropTableListBox::itemDragMove (const SourceDetails& details)
{
    auto* target = dragModel();
    if (target == nullptr)
        return;

    const auto row = rowAt (details);
    target->itemDragMove (details, row);
    target->dragOver = true;

    // Only a change of row repaints: a drag moves over a row many times.
    if (row != target->dragOverRow)
    {
        target->dragOverRow = row;
        repaint();
    }
}

void DragAndDropTableListBox::itemDragExit (const SourceDetails& details)
{
    auto* target = dragModel();
    if (target == nullptr)
        return;

    target->itemDragExit (details, 0);
    target->dragOver = false;
    target->dragOverRow = -1;
    repaint();
}

void DragAndDropTableListBox::itemDropped (const SourceDetails& details)
{
    auto* target = dragModel();
    if (target == nullptr)
        return;

    const auto row = rowAt (details);
    // The state is cleared before the model acts, so anything it repaints or reloads during the
    // drop no longer sees a target row.
    target->dragOver = false;
    target->dragOverRow = -1;
    target->itemDropped (details, row);
    repaint();
}

//============================================================================== files from the operating system
bool DragAndDropTableListBox::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.isEmpty())
        return false;

    const auto name = files[0].fromLastOccurrenceOf ("/", false, false);
    // The dot has to be tested first, because fromLastOccurrenceOf returns the whole string when
    // it finds none: a file named just "syx" would pass as one. "/lib/Bank.SYX" gives "Bank.SYX",
    // then "SYX", and matches.
    return name.containsChar ('.') && name.fromLastOccurrenceOf (".", false, false).equalsIgnoreCase ("syx");
}

void DragAndDropTableListBox::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    auto* target = dragModel();
    if (target == nullptr)
        return;

    target->fileDragEnter (files, x, y);
    target->dragOver = true;
    repaint();
}

void DragAndDropTableListBox::fileDragMove (const juce::StringArray&, int, int)
{
}

void DragAndDropTableListBox::fileDragExit (const juce::StringArray& files)
{
    auto* target = dragModel();
    if (target == nullptr)
        return;

    target->fileDragExit (files);
    target->dragOver = false;
    repaint();
}

void DragAndDropTableListBox::filesDropped (const juce::StringArray& files, int x, int y)
{
    auto* target = dragModel();
    if (target == nullptr)
        return;

    target->filesDropped (files, x, y);
    target->dragOver = false;
    repaint();
}
