#pragma once

#include "Librarian/PresetsDisplay.h"

/** The category cell: a combo box of the category names that takes no clicks itself, so a click
    selects the row; the table opens its list when the click asks for it. */
class PresetsDisplay::CategoryColumnCustomComponent : public juce::Component,
                                                      private juce::ComboBox::Listener
{
public:
    explicit CategoryColumnCustomComponent (PresetsDisplay& owner);
    ~CategoryColumnCustomComponent() override;

    void resized() override;
    void setRowAndColumn (int row, int column);
    /** The arrow shows on selected rows only. */
    void setRowSelected (bool selected);
    void showCategoryList() { comboBox.showPopup(); }

    PresetsDisplay& display;
    juce::ComboBox comboBox;
    int rowNumber = -1, columnNumber = 1;
    ComboboxGothamBookFont comboLook;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void layOut();
};

/** The name cell: a label edited on a double-click or through the menu; committing renames the
    preset and its file, losing the focus drops the edit. */
class PresetsDisplay::ValueCustomComponent : public juce::Component,
                                             private juce::Label::Listener,
                                             private juce::Timer
{
public:
    explicit ValueCustomComponent (PresetsDisplay& owner);
    ~ValueCustomComponent() override;

    void resized() override;
    void setRowAndColumn (int row, int column);

    PresetsDisplay& display;
    juce::Label nameLabel;
    int rowNumber = -1, columnNumber = 2;

private:
    void timerCallback() override;
    void labelTextChanged (juce::Label*) override;
};
