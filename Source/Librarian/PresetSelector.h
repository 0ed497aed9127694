#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "Editor/TopBarParts.h"

/** The preset chooser of the top bar: the current preset's name, two arrows (and the up and
    down keys) that step through its list, the whole list on a click, and a "Rename" prompt on
    an Alt-click or a right click. It owns no presets: the editor fills it with names and ids,
    reads `currentId` after a change message, and renames the preset when `label` changes. */
class PresetSelector : public juce::ChangeBroadcaster,
                       public juce::ComboBox::Listener,
                       public juce::Button::Listener,
                       public juce::Component
{
public:
    explicit PresetSelector (const juce::String& name);
    ~PresetSelector() override;

    void addItem (const juce::String& name, int id, bool select);
    /** Removes every item and forgets their ids; `currentId` stays. */
    void clear();
    void setText (const juce::String& text, juce::NotificationType notification);
    /** Chooses the item; with any notification a change message goes out. */
    void setId (int id, juce::NotificationType notification);

    /** What a pop-up choice does (the list menu hands its result here). */
    void listItemChosen (int result);
    /** What an answered rename prompt does. */
    void renameAnswered (bool confirmed, const juce::String& typedName);

    void focusOfChildComponentChanged (FocusChangeType) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics&) override {}
    void resized() override;
    void comboBoxChanged (juce::ComboBox* changed) override;
    void buttonClicked (juce::Button* clicked) override;
    void mouseDown (const juce::MouseEvent& event) override;

    int currentId = 0;

    /** The hidden label that carries a confirmed name out: it tells its listeners of every name
        handed to it, the same name again included, so a rename that was refused can be tried
        once more. */
    class NameLabel : public juce::Label
    {
    public:
        using juce::Label::Label;
        void handOver (const juce::String& name);
    };

private:
    juce::HashMap<int, juce::String> idToName { 101 };
    juce::HashMap<int, int> positionToId { 101 };
    juce::HashMap<int, int> idToPosition { 101 };
    std::unique_ptr<PresetSelectorLookAndFeel> selectorLook;

public:
    std::unique_ptr<juce::ComboBox> selector;
    std::unique_ptr<NameLabel> label;
    std::unique_ptr<juce::ImageButton> presetIncrement_k;
    std::unique_ptr<juce::ImageButton> presetDecrement_k;

private:
    void applyFocusRule();
    void showList();
    void showRenamePrompt();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSelector)
};
