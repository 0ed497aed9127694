/*
 * Shows the category names of one XML file as a single-column table and lets the user rename them
 * in place. The parsed document is the model: its child elements are the rows, and the cells fetch
 * their text from it. A finished edit travels from the cell's label to changeName, which alters
 * the document, writes the file and loads it again, and then the presets display is told to
 * reload. Editing starts from a double click, an alt click or the popup menu, all of which end in
 * editName.
 */
#include "CategoriesEditor.h"
#include "Librarian/InWindowMenu.h"
#include "Panels/PanelLibrarian.h"
#include "PluginProcessor.h"
#include "Presets/Alerts.h"
#include "Presets/WriteFailure.h"
#include "Storage/CategoryFile.h"

// The callback keeps a plain pointer to the panel, so the panel must outlive this editor. The
// presets display is looked up on each call, as it may be null.
CategoriesEditor::CategoriesEditor (PanelLibrarian* owner)
    : CategoriesEditor (owner->processor->getFolders().categoriesFile, [owner]
      {
          if (owner->presetsDisplay != nullptr)
              owner->presetsDisplay->reload();
      })
{
}

CategoriesEditor::CategoriesEditor (const juce::File& categoriesFile, std::function<void()> namesChanged)
    : onNamesChanged (std::move (namesChanged))
{
    addAndMakeVisible (table);
    table.setModel (this);
    table.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    table.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    table.setOutlineThickness (1);

    auto& header = table.getHeader();
    // The header is given no height below, but the column must exist: its id, 1, is what
    // refreshComponentForCell and cellAt use to find the cells.
    header.addColumn ("Edit categories", 1, 327, 30, -1, juce::TableHeaderComponent::defaultFlags);
    table.setHeaderHeight (0);
    header.setPopupMenuActive (false);

    table.setRowHeight (20);
    table.getViewport()->setScrollBarsShown (true, false);
    table.getViewport()->setScrollBarThickness (14);
    table.setMultipleSelectionEnabled (true);

    loadData (categoriesFile);
    setSize (230, 400);
}

CategoriesEditor::~CategoriesEditor()
{
    // Detaches the table first, so that it cannot ask a half destroyed model for rows or cells.
    table.setModel (nullptr);
}

void CategoriesEditor::loadData (const juce::File& file)
{
    categoryFile = file;
    document = CategoryFile::load (file);
    // A file that could not be loaded leaves a null document and an empty table. The count must be
    // set before updateContent, which makes the table read its rows again.
    rowCount = document != nullptr ? document->getNumChildElements() : 0;
    table.updateContent();
    table.repaint();
}

void CategoriesEditor::reload()
{
    loadData (categoryFile);
}

void CategoriesEditor::changeName (int categoryNumber, const juce::String& name)
{
    // Category numbers start at 1 and child positions at 0, so number 3 renames the child at index
    // 2. A number beyond the last child changes nothing and writes nothing.
    if (document != nullptr)
        if (auto* child = document->getChildElement (categoryNumber - 1))
        {
            child->setAttribute ("Name", name);
            if (! CategoryFile::write (*document, categoryFile))
                Alerts::showMessage (AlertIcon::warning, "Error",
                                     "Couldn't save the category names.\n"
                                         + WriteFailure::nothingSaved (categoryFile, (juce::int64) CategoryFile::documentText (*document).getNumBytesAsUTF8()));
        }

    // Runs after a failed write too, so the table goes back to what the file holds instead of
    // showing a name that was not saved.
    reload();
}

void CategoriesEditor::reloadPresetsDisplay()
{
    if (onNamesChanged)
        onNamesChanged();
}

juce::String CategoriesEditor::nameAt (int row) const
{
    if (document == nullptr)
        return {};
    if (auto* child = document->getChildElement (row))
        return child->getStringAttribute ("Name");
    return {};
}

int CategoriesEditor::categoryNumberOfRow (int row) const
{
    if (document == nullptr)
        return row + 1;
    auto* child = document->getChildElement (row);
    const auto tag = child != nullptr ? child->getTagName() : juce::String();
    const auto number = tag.getIntValue();
    // At most nine digits are accepted, which keeps the number within an int. With 12 rows, row 4
    // tagged "7" gives 7, while a tag of "40" or one with letters falls back to the position, 5.
    const bool isNumber = tag.isNotEmpty() && tag.length() <= 9 && tag.containsOnly ("0123456789");
    return isNumber && number >= 1 && number <= rowCount ? number : row + 1;
}

void CategoriesEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x26f5f5f5));
}

void CategoriesEditor::resized()
{
    table.setBounds (getLocalBounds());
}

// The table hands over the old cell and owns whatever is returned, so a cell that is not reused
// must be deleted here. Reused cells may come from another row, hence the new row and text each
// time.
juce::Component* CategoriesEditor::refreshComponentForCell (int row, int column, bool, juce::Component* existing)
{
    if (column != 1)
    {
        delete existing;
        return nullptr;
    }

    auto* cell = dynamic_cast<LabelCustomComponent*> (existing);
    if (cell == nullptr)
    {
        delete existing;
        cell = new LabelCustomComponent (*this);
    }
    cell->setRowAndColumn (row, column);
    return cell;
}

juce::var CategoriesEditor::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    juce::String description;
    // Rows are written counting from 1 and separated by spaces: selecting rows 0 and 2 gives
    // "CategoriesEditor:1 CategoriesEditor:3".
    for (int i = 0; i < selectedRows.size(); ++i)
        description << "CategoriesEditor:" << (selectedRows[i] + 1) << ' ';
    return description.trimEnd();
}

CategoriesEditor::LabelCustomComponent* CategoriesEditor::cellAt (int row)
{
    // Null when the table has no cell component for the row, as with rows scrolled out of view;
    // callers must check.
    return dynamic_cast<LabelCustomComponent*> (table.getCellComponent (1, row));
}

void CategoriesEditor::editName (int row)
{
    if (auto* cell = cellAt (row))
        cell->startEditing();
}

void CategoriesEditor::cellClicked (int row, int, const juce::MouseEvent& event)
{
    if (cellAt (row) == nullptr)
        return;

    if (event.mods.isPopupMenu())
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Rename");
        // The menu answers later, when this editor may be gone, so the callback holds a safe
        // pointer. Dismissing the menu gives 0 and renames nothing.
        menu.showMenuAsync (inEditorWindow (juce::PopupMenu::Options().withMousePosition(), *this),
                            [safeThis = juce::Component::SafePointer<CategoriesEditor> (this), row] (int result)
                            {
                                if (result == 1 && safeThis != nullptr)
                                    safeThis->editName (row);
                            });
    }
    else if (event.mods.isAltDown())
    {
        editName (row);
    }
}

void CategoriesEditor::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    editName (row);
}

//==============================================================================
CategoriesEditor::LabelCustomComponent::LabelCustomComponent (CategoriesEditor& owner) : editor (owner)
{
    addAndMakeVisible (label);
    label.setFont (juce::Font (15.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centredLeft);
    // A single click does not edit, and losing focus discards the text, so a name has to be
    // confirmed with the return key.
    label.setEditable (false, true, true);
    label.setColour (juce::Label::textColourId, juce::Colour (0xfff5f5f5));
    label.setColour (juce::TextEditor::textColourId, juce::Colour (0xfff8f8f8));
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    label.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xd2e8f3c1));
    label.addListener (this);

    // Idle cells let clicks, selection and drags through to the row below.
    setInterceptsMouseClicks (false, false);
    label.setInterceptsMouseClicks (false, false);
}

CategoriesEditor::LabelCustomComponent::~LabelCustomComponent()
{
    label.removeListener (this);
}

void CategoriesEditor::LabelCustomComponent::resized()
{
    label.setBounds (getLocalBounds());
}

void CategoriesEditor::LabelCustomComponent::setRowAndColumn (int newRow, int newColumn)
{
    row = newRow;
    column = newColumn;
    // Sent without notification, since filling a cell would otherwise count as a rename and write
    // the file.
    label.setText (editor.nameAt (row), juce::dontSendNotification);
}

void CategoriesEditor::LabelCustomComponent::startEditing()
{
    // Opening the field triggers editorShown, which lets the mouse reach it.
    label.showEditor();
}

void CategoriesEditor::LabelCustomComponent::labelTextChanged (juce::Label*)
{
    // The editor may rebuild this cell: take what is needed first.
    auto& owner = editor;
    const auto number = owner.categoryNumberOfRow (row);
    const auto name = label.getText();
    owner.changeName (number, name);
    // Comes after changeName, so the file has been written by then; it also runs when that write
    // failed.
    owner.reloadPresetsDisplay();
}

void CategoriesEditor::LabelCustomComponent::editorShown (juce::Label*, juce::TextEditor&)
{
    // While the name is open its text field takes the clicks.
    setInterceptsMouseClicks (false, true);
    label.setInterceptsMouseClicks (false, true);
}

void CategoriesEditor::LabelCustomComponent::editorHidden (juce::Label*, juce::TextEditor&)
{
    // Back to letting clicks through, so the row can be selected and dragged again once the name
    // is closed.
    setInterceptsMouseClicks (false, false);
    label.setInterceptsMouseClicks (false, false);
}
