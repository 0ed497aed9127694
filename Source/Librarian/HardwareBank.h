#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include "Librarian/DragAndDropTableListBox.h"
#include "Presets/SysexReader.h"

class PanelLibrarian;
class RefusedPresetFiles;
namespace SlotDrop { struct Plan; }

/** The file comparator of the librarian's listings: natural order of the file names (digits
    compare as numbers), without regard to case. */
struct FileSorter
{
    static int compareElements (const juce::File& a, const juce::File& b);
};

/** The librarian page's table of the instrument's 256 preset slots, mirrored as the preset files
    "000.syx" to "255.syx" of the "Hardware bank" folder. Row n is the n-th ".syx" file of the
    folder in name order, so with a complete bank row n is slot n.

    From here the user loads a slot into the editor and selects it on the instrument, renames a
    slot, drops library presets onto slots and exchanges slots by dragging rows within the table.
    The slots changed since the last synchronisation are shown in italics and remembered across
    runs in the property "modifiedRows". Message thread only. */
class HardwareBank : public juce::Component,
                     public DragAndDropTableListBoxModel
{
public:
    static constexpr int numSlots = 256;

    explicit HardwareBank (PanelLibrarian* librarian);
    ~HardwareBank() override;

    //============================================================================== for the page, the panel and the editor
    /** Re-reads the bank folder. */
    void reloadFolder();
    void loadData (const juce::File& folder);
    /** Makes the slot the active row and, with a complete bank, loads its file into the editor
        without sending it; no file loaded before stays the loaded one. False when the slot's
        file holds no preset: nothing is loaded, but the slot is the active one all the same. */
    bool loadHardwarePreset (int slot);
    /** The user's choice of a slot (a double-click or Return on its row, a preset button of the
        panel, the preset selector): loads it and selects it on the instrument. A slot file that
        holds no preset is named to the user and loads nothing, and the slot is still selected
        on the instrument, whose own slot is fine: false. */
    bool chooseSlot (int slot);
    /** Selects the slot on the instrument (bank select and program change) and makes it the
        current program and the active row. */
    void sendProgramChange (int slot);
    /** Renames the row's preset and rewrites its file, and marks the slot modified; the loaded
        slot takes the editor's sound. False when no file changed: the name holds no plain
        letter, the file is refused (the user is told) or cannot be written. */
    bool setPresetName (int row, const juce::String& name);
    /** Stores one row's flag in the property "modifiedRows" (rowModified itself is left alone). */
    void setRowModified (int row, bool modified);
    void panelLibrarianAutoSync();
    juce::String getPresetName (int row) const;
    bool rowMatchLoadedFile (int row) const;
    void presetNameHasChanged();
    void createTableXml();

    /** Whether the folder holds the whole bank: exactly 256 slot files. */
    bool isComplete() const { return slotFiles.size() == numSlots; }
    /** Writes every row's flag to the property "modifiedRows". */
    void storeModifiedRows();
    bool isModified (int row) const { return juce::isPositiveAndBelow (row, numSlots) && rowModified[(size_t) row]; }

    class ValueCustomComponent;
    void enterEditing (ValueCustomComponent* cell);
    void exitEditing();

    //============================================================================== juce::Component
    void paint (juce::Graphics&) override {}
    void resized() override;

    //============================================================================== the table's model
    int getNumRows() override { return rowCount; }
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
    juce::Component* refreshComponentForCell (int row, int column, bool selected, juce::Component* existing) override;
    void cellClicked (int row, int column, const juce::MouseEvent& event) override;
    void cellDoubleClicked (int row, int column, const juce::MouseEvent& event) override;
    void returnKeyPressed (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& selectedRows) override;
    void itemDropped (const SourceDetails& details, int row) override;
    void itemDragEnter (const SourceDetails& details, int row) override;
    void itemDragMove (const SourceDetails& details, int row) override;
    void itemDragExit (const SourceDetails& details, int row) override;
    int getColumnAutoSizeWidth (int column) override;
    void selectedRowsChanged (int lastRowSelected) override;

    //============================================================================== state other views use
    PanelLibrarian* librarian;
    DragAndDropTableListBox bankTable;
    juce::File bankFolder;
    juce::OwnedArray<SysexReader> slotPresets;
    juce::Array<juce::File> slotFiles;
    /** The folder matches the instrument: set after a whole bank arrived and after every slot
        was sent. */
    bool inSync = false;
    std::array<bool, numSlots> rowModified {};
    int activeRow = -1;
    std::unique_ptr<juce::XmlElement> tableXml;
    juce::XmlElement* rowsElement = nullptr;
    int rowCount = 0;
    juce::Font cellFont;

    /** Scrolls the table while a drag hovers near its top or bottom edge. */
    class ScrollIfNeeded : public juce::Timer
    {
    public:
        explicit ScrollIfNeeded (HardwareBank& owner) : bank (owner) {}
        void start();
        void stop();
        void timerCallback() override;

        HardwareBank& bank;
        int stepCount = 0;
        /** Where the drag last was, relative to the bank view. Taken from the drag's own events
            rather than by asking the display for the pointer on every tick: on X11 such a query
            can hold back the events that came before its answer (the drop among them) until the
            next event arrives. */
        juce::Point<int> pointer;
    };
    std::unique_ptr<ScrollIfNeeded> scroller;

private:
    void readModifiedRows();
    void dropLibraryPresets (const juce::StringArray& tokens, int row);
    void dropSlots (const juce::StringArray& tokens, int row);
    /** An exchange some of whose files could not be replaced: the slots that changed become
        modified, and the user is told which changed, which did not, and whose preset is lost. */
    void reportPartExchange (const SlotDrop::Plan& plan, const std::vector<juce::File>& replaced);
    bool copyPresetIntoSlot (const juce::File& source, int row, RefusedPresetFiles& refused, juce::File& unwritten);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwareBank)
};

/** One cell of the slot table: a label showing the slot label (column 1) or the preset name
    (column 2), which the user can edit in place to rename the slot. */
class HardwareBank::ValueCustomComponent : public juce::Component,
                                           public juce::Label::Listener,
                                           public juce::Timer
{
public:
    explicit ValueCustomComponent (HardwareBank& owner);

    void setRowAndColumn (int row, int column);
    void resized() override;
    void timerCallback() override;
    void labelTextChanged (juce::Label* label) override;
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;

    /** The cell's label; the text of a modified slot leans (the embedded typeface has no italic). */
    class CellLabel : public juce::Label
    {
    public:
        void paint (juce::Graphics& g) override;
        bool leaning = false;
    };

    HardwareBank& bank;
    CellLabel cellLabel;
    int rowNumber = -1, columnNumber = -1;
};
