#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include "Librarian/DragAndDropTableListBox.h"

class PanelLibrarian;

/** The table of the category names of "PresetCategories.xml", renamed in place: a double
    click, an Alt-click or "Rename" from the row's menu opens the name, Return keeps it (and
    rewrites the file at once), Escape or a click elsewhere drops it. Rows drag out as
    "CategoriesEditor:" and the category number, which no view acts on; drops onto it change
    nothing. */
class CategoriesEditor : public juce::Component,
                         public DragAndDropTableListBoxModel
{
public:
    /** On the librarian page: its category file, and every rename reloads its preset table,
        after which the top bar's selectors show the new names (the table keeps the instrument's
        built-in ones). */
    explicit CategoriesEditor (PanelLibrarian* owner);
    /** onNamesChanged runs after every rename (the preset table and the top bar re-read the names). */
    CategoriesEditor (const juce::File& categoriesFile, std::function<void()> onNamesChanged);
    ~CategoriesEditor() override;

    void loadData (const juce::File& file);
    void reload();
    /** Gives category number n (from 1) the name, rewrites the file and reads it again. */
    void changeName (int categoryNumber, const juce::String& name);
    void reloadPresetsDisplay();

    /** Opens the row's name for editing (nothing for a row without a cell). */
    void editName (int row);

    /** The name at a row of the table as the file holds it. */
    juce::String nameAt (int row) const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override { return rowCount; }
    void paintRowBackground (juce::Graphics&, int, int, int, bool) override {}
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
    juce::Component* refreshComponentForCell (int row, int column, bool isRowSelected, juce::Component* existing) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& selectedRows) override;
    void itemDropped (const SourceDetails&, int) override {}
    void cellClicked (int row, int column, const juce::MouseEvent& event) override;
    void cellDoubleClicked (int row, int column, const juce::MouseEvent& event) override;

    /** The editable cell of one row. */
    class LabelCustomComponent : public juce::Component,
                                 private juce::Label::Listener
    {
    public:
        explicit LabelCustomComponent (CategoriesEditor& editor);
        ~LabelCustomComponent() override;

        void resized() override;
        void setRowAndColumn (int newRow, int newColumn);
        void startEditing();

        CategoriesEditor& editor;
        juce::Label label;
        int row = -1, column = 1;

    private:
        void labelTextChanged (juce::Label*) override;
        void editorShown (juce::Label*, juce::TextEditor&) override;
        void editorHidden (juce::Label*, juce::TextEditor&) override;
    };

    DragAndDropTableListBox table;

private:
    /** The category number the row's tag names, or the row's own number when the tag is no
        number from 1 to the row count. */
    int categoryNumberOfRow (int row) const;
    LabelCustomComponent* cellAt (int row);

    std::function<void()> onNamesChanged;
    juce::File categoryFile;
    std::unique_ptr<juce::XmlElement> document;
    int rowCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CategoriesEditor)
};
