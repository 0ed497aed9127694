#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include "Librarian/DragAndDropTableListBox.h"
#include "Librarian/PresetFolderListing.h"
#include "Look/ComboBoxLooks.h"
#include "Presets/SysexReader.h"

class PanelLibrarian;

/** The librarian's table of the preset files of one library folder (and, with the sub-folder
    search on, of every folder below it): a category and a name column, filtered by the page's
    search text. From here presets are loaded, renamed, given a category, copied, pasted,
    deleted to the trash and dragged to the folder tree or the slot table; slots and preset files
    from the desktop can be dropped on it.

    A file index is a listed file's position in name order at the last load; a row is a position
    in the table after search and sort, and carries its file index as "fileId". */
class PresetsDisplay : public juce::Component,
                       public DragAndDropTableListBoxModel,
                       public juce::MultiTimer
{
public:
    explicit PresetsDisplay (PanelLibrarian* librarian);
    ~PresetsDisplay() override;

    //============================================================================== for the page and the tree
    /** Lists the folder anew; a folder that does not exist keeps the rows as they were. */
    void loadData (const juce::File& folder);
    /** loadData with the current folder. */
    void reload();
    /** Copies the files of "Copy" into the current folder, with " copy n" for taken names. */
    void pastePresets();
    /** The preset files of these rows in ascending row order; rows without a preset give none. */
    juce::Array<juce::File> filesOfRows (const juce::SparseSet<int>& rows) const;

    juce::String getPresetName (int fileIndex) const;
    /** Renames the preset and its file (the loaded preset keeps being the loaded file). */
    void setPresetName (int fileIndex, const juce::String& newName);
    int getCategoryId (int fileIndex) const;
    void setCategoryId (int fileIndex, int category);
    /** Whether the listed file is the preset file last loaded into the editor. */
    bool rowMatchLoadedFile (int fileIndex) const;
    /** The page's selectors must be rebuilt: a preset's name or category may have changed. */
    void presetNameHasChanged();
    juce::String getAttributeNameForColumnId (int columnId) const;

    /** Ends the drop-target look (the page's timer 8 calls this once the mouse is up). */
    void clearDropHighlight();

    //============================================================================== Component
    void paint (juce::Graphics&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override {}
    void resized() override;

    //============================================================================== the table's model
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
    /** Sorts the rows by column 1 (category) or 2 (name) and marks that column's arrow. */
    void sortOrderChanged (int columnId, bool isForwards) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool isRowSelected, juce::Component* existing) override;
    int getColumnAutoSizeWidth (int columnId) override;
    void deleteKeyPressed (int lastRowSelected) override;
    void backgroundClicked (const juce::MouseEvent&) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;
    void timerCallback (int timerID) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;
    void itemDragEnter (const SourceDetails&, int row) override;
    void itemDragMove (const SourceDetails&, int row) override;
    void itemDragExit (const SourceDetails&, int row) override;
    void itemDropped (const SourceDetails&, int row) override;
    void fileDragEnter (const juce::StringArray&, int, int) override {}
    void fileDragMove (const juce::StringArray&, int, int) override {}
    void fileDragExit (const juce::StringArray&) override {}
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void selectedRowsChanged (int lastRowSelected) override;

    //============================================================================== cells
    class CategoryColumnCustomComponent;
    class ValueCustomComponent;

    /** Orders rows by one attribute in natural order without regard to case. */
    class DataSorter
    {
    public:
        DataSorter (const juce::String& attributeToSortBy, bool forwards);
        int compareElements (juce::XmlElement* first, juce::XmlElement* second) const;
        int compareValues (const juce::String& first, const juce::String& second) const;
        /** Orders the children of an element as compareElements does. */
        void sort (juce::XmlElement& parent) const;

        juce::String sortAttribute;
        int sign;
    };

    void enterEditing (ValueCustomComponent* cell);
    void exitEditing();

    //==============================================================================
    PanelLibrarian* librarian;
    DragAndDropTableListBox presetTable;
    juce::File currentFolder;
    juce::File editorDataFolder;
    juce::File libraryFolder;
    /** The decoded preset of every listed file, by file index (null past the end). */
    juce::Array<std::shared_ptr<const SysexReader>> presets;
    juce::Array<juce::File> presetFiles;
    juce::StringArray copiedFiles;
    juce::SparseSet<int> savedSelection;
    juce::String searchText;
    bool searchSubfolders = false;
    bool dropHighlight = false;
    std::unique_ptr<juce::XmlElement> tableXml;
    std::unique_ptr<juce::XmlElement> categoryList;
    juce::XmlElement* columnsElement = nullptr;
    juce::XmlElement* rowsElement = nullptr;
    int rowCount = 0;
    int activeRow = -1;
    juce::Font nameFont;
    CategoryColumnCustomComponent* menuCategoryCell = nullptr;
    ValueCustomComponent* menuNameCell = nullptr;

private:
    void createTableXml();
    void rebuildCategoryList();
    /** The file index of a row, -1 when the row has none. */
    int fileIndexOfRow (int row) const;
    bool hasPreset (int fileIndex) const { return presets[fileIndex] != nullptr; }
    CategoryColumnCustomComponent* categoryCellOfRow (int row) const;
    ValueCustomComponent* nameCellOfRow (int row) const;
    /** Applies the sort that the page's arrows show: the brighter one's column, its direction. */
    void applyPageSort();
    void loadRow (int row);

    /** The menu of a category cell or of a name cell, at that cell. */
    void showCellMenu (bool categoryMenu);
    void performMenuItem (int itemId, int row, bool categoryMenu);
    void copySelectedFiles();
    void revealFile (int row);
    void deleteSelectedPresets();

    /** Moves a preset's file to its new name, then writes the preset with that name into it. */
    bool renamePresetFile (int fileIndex, const juce::String& presetName);
    /** The preset that a file holds now, for an action that rewrites the file (the listed one
        when the file is gone). Nothing when the file is damaged: the user is told so and what
        did not happen, and the file keeps its bytes. */
    std::optional<SysexReader> presetToRewrite (int fileIndex, const juce::String& consequence) const;

    /** A sort of the rows: the column (0 for file order) and the direction. */
    struct SortOrder
    {
        int column = 0;
        bool forwards = true;
        bool operator!= (const SortOrder& other) const { return column != other.column || forwards != other.forwards; }
    };

    void rebuildAllRows (const std::vector<PresetFolderListing::Entry>& listed);
    /** The rows become the listed files that shows() lets through, in the order of allRows. */
    void fillRowsFromAllRows (const std::function<bool (int fileIndex)>& shows);

    PresetFolderListing listing;
    /** One row for every listed file, kept sorted between loads of an unchanged listing. */
    std::unique_ptr<juce::XmlElement> allRows = std::make_unique<juce::XmlElement> ("ALL");
    int allRowsGeneration = -1;
    SortOrder allRowsSort, rowsSort;
    juce::String rowsSearch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsDisplay)
};
