/*
 * Provides the two live cells of the preset table: a combo box that shows and changes a preset's
 * category, and a label that shows and edits its name. The table reuses cells, so setRowAndColumn
 * ties a cell to a row and fills it from the display, and an edit looks up the file index from
 * that row number. Edits go back through the display's setCategoryId and setPresetName, which
 * rewrite the file. Both cells normally let mouse clicks pass to the row, whose click handler
 * opens the list or the editor.
 */
#include "PresetsDisplayCells.h"

namespace
{
    const juce::Colour plainText (148, 148, 148), plainName (140, 140, 140), loadedText (175, 128, 9);
    const juce::Colour selectedArrow (255, 182, 50);
}

//============================================================================== category cell
PresetsDisplay::CategoryColumnCustomComponent::CategoryColumnCustomComponent (PresetsDisplay& owner) : display (owner)
{
    addAndMakeVisible (comboBox);
    comboBox.addListener (this);
    comboBox.setLookAndFeel (&comboLook);
    // Keyboard focus stays out of the box, so Delete and Return keep reaching the table.
    comboBox.setWantsKeyboardFocus (false);
    comboBox.setJustificationType (juce::Justification::centredLeft);
    for (auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId, juce::ComboBox::buttonColourId,
                     juce::ComboBox::arrowColourId })
        comboBox.setColour (id, juce::Colours::transparentBlack);
    // Neither the cell nor its box takes clicks; PresetsDisplay::cellClicked decides what a click
    // does.
    setInterceptsMouseClicks (false, false);
    layOut();
}

PresetsDisplay::CategoryColumnCustomComponent::~CategoryColumnCustomComponent()
{
    // The box must let go of comboLook before that look is destroyed.
    comboBox.setLookAndFeel (nullptr);
}

void PresetsDisplay::CategoryColumnCustomComponent::setRowAndColumn (int row, int column)
{
    rowNumber = row;
    columnNumber = column;

    comboBox.clear (juce::dontSendNotification);
    // Item ids are the category plus one, because a combo box uses 0 for "nothing selected":
    // category 0 has id 1, and a category of -1 would select nothing.
    int id = 1;
    for (auto* item : display.categoryList->getChildIterator())
        comboBox.addItem (item->getStringAttribute ("Name"), id++);

    const auto fileIndex = display.fileIndexOfRow (row);
    comboBox.setColour (juce::ComboBox::textColourId, display.rowMatchLoadedFile (fileIndex) ? loadedText : plainText);
    // Sent without notification, since comboBoxChanged would otherwise write the file each time a
    // cell is filled.
    comboBox.setSelectedId (display.getCategoryId (fileIndex) + 1, juce::dontSendNotification);
    layOut();
}

void PresetsDisplay::CategoryColumnCustomComponent::setRowSelected (bool selected)
{
    comboBox.setColour (juce::ComboBox::arrowColourId, selected ? selectedArrow : juce::Colours::transparentBlack);
}

void PresetsDisplay::CategoryColumnCustomComponent::resized()
{
    layOut();
}

void PresetsDisplay::CategoryColumnCustomComponent::layOut()
{
    // The font first: placing the box hands the look's font to its text.
    comboLook.font.setHeight (0.8f * (float) getHeight());
    // A cell 202 wide and 20 high gives a font height of 16 and a box 190 wide: 202 less 1 on each
    // side, times 0.95.
    auto area = getLocalBounds().reduced (1);
    comboBox.setBounds (area.getX(), area.getY(), (int) ((float) area.getWidth() * 0.95f), getHeight());
    // setBounds does not call resized when the size is unchanged, so it is called here to pass on
    // the font in that case too.
    comboBox.resized();
}

void PresetsDisplay::CategoryColumnCustomComponent::comboBoxChanged (juce::ComboBox*)
{
    // Turns the item id back into a category, the reverse of the plus one in setRowAndColumn.
    display.setCategoryId (display.fileIndexOfRow (rowNumber), comboBox.getSelectedId() - 1);
    display.presetNameHasChanged();
}

//============================================================================== name cell
PresetsDisplay::ValueCustomComponent::ValueCustomComponent (PresetsDisplay& owner) : display (owner)
{
    addAndMakeVisible (nameLabel);
    // No editing on a single click, editing on a double click, and a loss of focus discards what
    // was typed.
    nameLabel.setEditable (false, true, true);
    nameLabel.setFont (display.nameFont);
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    nameLabel.setColour (juce::Label::textWhenEditingColourId, selectedArrow);
    nameLabel.setColour (juce::TextEditor::textColourId, selectedArrow);
    nameLabel.setColour (juce::TextEditor::highlightedTextColourId, selectedArrow);
    nameLabel.setColour (juce::CaretComponent::caretColourId, selectedArrow);
    nameLabel.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x509e9e9e));
    nameLabel.addListener (this);
    setInterceptsMouseClicks (false, false);
    // Four times a second the timer matches the cell's click handling to whether its label is
    // being edited.
    startTimer (250);
}

PresetsDisplay::ValueCustomComponent::~ValueCustomComponent()
{
    stopTimer();
    nameLabel.removeListener (this);
}

void PresetsDisplay::ValueCustomComponent::setRowAndColumn (int row, int column)
{
    // Compared before rowNumber is overwritten. The label's getText gives the text from before the
    // typing, so an open editor survives only if the row still has that same name.
    const auto sameRow = row == rowNumber;
    rowNumber = row;
    columnNumber = column;

    const auto fileIndex = display.fileIndexOfRow (row);
    const auto name = display.getPresetName (fileIndex);
    const auto text = name.isEmpty() ? juce::String ("(no name)") : name;
    // Setting a label's text ends its editor: a refresh of the table (a folder scan, a late
    // selection of the folder already shown) must not take away a name being typed.
    if (! (sameRow && nameLabel.isBeingEdited() && nameLabel.getText() == text))
        nameLabel.setText (text, juce::dontSendNotification);
    nameLabel.setColour (juce::Label::textColourId, display.rowMatchLoadedFile (fileIndex) ? loadedText : plainName);
}

void PresetsDisplay::ValueCustomComponent::resized()
{
    nameLabel.setBounds (getLocalBounds());
    // The font belongs to the display and is shared by the name cells; a cell 20 high sets it to
    // 14.
    display.nameFont.setHeight (0.7f * (float) getHeight());
    nameLabel.setFont (display.nameFont);
}

void PresetsDisplay::ValueCustomComponent::timerCallback()
{
    // While its label is edited the cell takes the clicks (into the text), otherwise the row does.
    setInterceptsMouseClicks (nameLabel.isBeingEdited(), false);
}

void PresetsDisplay::ValueCustomComponent::labelTextChanged (juce::Label*)
{
    // Done at once instead of waiting up to 250 ms for the timer.
    setInterceptsMouseClicks (false, false);
    auto& owner = display;
    const auto fileIndex = owner.fileIndexOfRow (rowNumber);
    const auto text = nameLabel.getText();
    nameLabel.setVisible (true);
    // The reload may give this cell to another row, or delete it.
    owner.setPresetName (fileIndex, text);
    // Reloading after a refused name as well puts the preset's real name back in the label. No
    // member of this cell may be used after this call.
    owner.reload();
}
