/*
 * Shows the current preset's name in a combo box that never opens its own list: clicks pass
 * through it to this component, which shows a menu built from the box's items or the rename
 * prompt. The arrows, the up and down keys and the menu all end in setId(), which records the id
 * before it tells anyone. A confirmed rename leaves by another way, through the listeners of the
 * label. The maps from id to position and back are filled in addItem(), so items have to be added
 * in the order they are stepped through.
 */
#include "PresetSelector.h"
#include "Editor/EditorDialogs.h"
#include "Parameters/Converters.h"

namespace
{
    // The resting and hovering states share one image and differ in opacity and tint; only the
    // pressed state has its own.
    void setArrowImages (juce::ImageButton& button, const char* offImage, const char* onImage)
    {
        const auto off = EmbeddedImages::get (offImage);
        button.setImages (false, true, true,
                          off, 0.5f, juce::Colours::yellow,
                          off, 0.6f, juce::Colours::yellow.withAlpha ((juce::uint8) 48),
                          EmbeddedImages::get (onImage), 1.0f, juce::Colour());
        // The arrow acts on the press, not the release. Held down, it repeats after 700 ms, then
        // every 200 ms, quickening to 100 ms at the least.
        button.setTriggeredOnMouseDown (true);
        button.setRepeatSpeed (700, 200, 100);
    }
}

PresetSelector::PresetSelector (const juce::String& name) : juce::Component (name)
{
    selector = std::make_unique<juce::ComboBox> ("selector");
    addAndMakeVisible (*selector);
    selector->addListener (this);
    selector->setColour (juce::ComboBox::textColourId, juce::Colour::fromRGB (200, 150, 50));
    selector->setColour (juce::ComboBox::arrowColourId, juce::Colour());
    selector->setColour (juce::ComboBox::buttonColourId, juce::Colour());
    selector->setColour (juce::ComboBox::outlineColourId, juce::Colour());
    selector->setColour (juce::ComboBox::backgroundColourId, juce::Colour());
    selector->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour());
    selector->setColour (juce::TextEditor::highlightedTextColourId, selector->findColour (juce::TextEditor::textColourId));
    selectorLook = std::make_unique<PresetSelectorLookAndFeel>();
    selector->setLookAndFeel (selectorLook.get());
    // Clicks on the box fall through to this component, so mouseDown() gets them and the box's own
    // pop-up stays shut.
    selector->setInterceptsMouseClicks (false, false);

    label = std::make_unique<NameLabel> ("label", juce::String());
    // Added without being made visible: the label serves to notify its listeners, not to show
    // text.
    addChildComponent (*label);
    label->setEditable (false, false, false);
    label->setInterceptsMouseClicks (false, false);

    presetIncrement_k = std::make_unique<juce::ImageButton> ("presetIncrement_k");
    addAndMakeVisible (*presetIncrement_k);
    presetIncrement_k->addListener (this);
    setArrowImages (*presetIncrement_k, "arrow_upOff_png", "arrow_upOn_png");

    presetDecrement_k = std::make_unique<juce::ImageButton> ("presetDecrement_k");
    addAndMakeVisible (*presetDecrement_k);
    presetDecrement_k->addListener (this);
    setArrowImages (*presetDecrement_k, "arrow_downOff_png", "arrow_downOn_png");

    setSize (208, 44);
}

PresetSelector::~PresetSelector()
{
    // The box must let go of its look before the look is destroyed further down.
    selector->setLookAndFeel (nullptr);
    selector = nullptr;
    label = nullptr;
    presetIncrement_k = nullptr;
    presetDecrement_k = nullptr;
    selectorLook = nullptr;
}

//==============================================================================
void PresetSelector::addItem (const juce::String& name, int id, bool select)
{
    selector->addItem (name, id);
    idToName.set (id, name);
    const auto position = positionToId.size();
    positionToId.set (position, id);
    // Positions count from 0 in positionToId but from 1 in idToPosition. A first item with id 7
    // gives positionToId[0] = 7 and idToPosition[7] = 1; buttonClicked() takes the 1 off again.
    idToPosition.set (id, position + 1);

    if (select)
        setId (id, juce::dontSendNotification);
}

void PresetSelector::clear()
{
    selector->clear (juce::dontSendNotification);
    idToName.clear();
    positionToId.clear();
    idToPosition.clear();
}

void PresetSelector::setText (const juce::String& text, juce::NotificationType notification)
{
    // Changes the shown text only: currentId and the maps stay as they are.
    selector->setText (text, notification);
}

void PresetSelector::setId (int id, juce::NotificationType notification)
{
    // Stored before any message goes out, so a listener that reads currentId finds the new choice.
    currentId = id;
    selector->setSelectedId (id, notification);
    if (notification != juce::dontSendNotification)
        sendChangeMessage();
    applyFocusRule();
}

//==============================================================================
void PresetSelector::buttonClicked (juce::Button* clicked)
{
    // An id that is not in the list gives -1. The up arrow then does nothing, while the down arrow
    // goes to position 0, or nowhere when the list is empty, since -1 is not below 0 - 1.
    const auto position = idToPosition.contains (currentId) ? idToPosition[currentId] - 1 : -1;

    if (clicked == presetIncrement_k.get())
    {
        // "Increment" moves up the list, towards position 0. Both arrows stop at the ends and do
        // not wrap around.
        if (position > 0)
            setId (positionToId[position - 1], juce::sendNotificationAsync);
    }
    else if (clicked == presetDecrement_k.get())
    {
        if (position < positionToId.size() - 1)
            setId (positionToId[position + 1], juce::sendNotificationAsync);
    }
}

bool PresetSelector::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::upKey)
    {
        // The key clicks the arrow button instead of calling setId(), so keys and mouse share the
        // limits in buttonClicked().
        presetIncrement_k->triggerClick();
        return true;
    }
    if (key == juce::KeyPress::downKey)
    {
        presetDecrement_k->triggerClick();
        return true;
    }
    return false;
}

void PresetSelector::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isAltDown() || event.mods.isPopupMenu())
        showRenamePrompt();
    else
        showList();
}

void PresetSelector::showList()
{
    juce::PopupMenu menu;
    for (int i = 0; i < selector->getNumItems(); ++i)
    {
        // The menu hands back the item's id itself. A closed menu gives 0, so ids have to start at
        // 1 to be told from it.
        const auto id = selector->getItemId (i);
        menu.addItem (id, selector->getItemText (i), true, id == currentId);
    }

    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (selector.get())
                            .withMinimumWidth (selector->getWidth())
                            .withMaximumNumColumns (2)
                            .withStandardItemHeight (16),
                        [safeThis = juce::Component::SafePointer<PresetSelector> (this)] (int result)
                        {
                            // The menu answers later, when the editor may be gone; the safe
                            // pointer is null by then.
                            if (safeThis != nullptr)
                                safeThis->listItemChosen (result);
                        });
}

void PresetSelector::listItemChosen (int result)
{
    // With nothing chosen, the current preset stays and only the keyboard focus is put right.
    if (result >= 1)
        setId (result, juce::sendNotificationAsync);
    else
        applyFocusRule();
}

void PresetSelector::showRenamePrompt()
{
    EditorDialogs::get().askForText ("Rename", "Please enter a new name for the preset:", selector->getText(),
                                     [safeThis = juce::Component::SafePointer<PresetSelector> (this)] (bool ok, juce::String text)
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->renameAnswered (ok, text);
                                     });
}

void PresetSelector::renameAnswered (bool confirmed, const juce::String& typedName)
{
    if (! confirmed)
        return;

    // The receiver fits the name to the preset; here it only becomes plain ASCII without slashes.
    label->handOver (Converters::convertStringToAscii (typedName).replace ("/", "#"));
}

void PresetSelector::NameLabel::handOver (const juce::String& name)
{
    // A label tells only of a changed text; a name confirmed twice is still two renames.
    setText (name, juce::dontSendNotification);
    // Called by hand because setText() was told to stay silent; otherwise a changed name would be
    // reported twice.
    callChangeListeners();
}

//==============================================================================
void PresetSelector::applyFocusRule()
{
    // The box must not take the keyboard, or the up and down keys would not come to keyPressed()
    // here. The rule is applied anew after choices and focus changes.
    selector->setWantsKeyboardFocus (false);
    setWantsKeyboardFocus (true);
}

void PresetSelector::focusOfChildComponentChanged (FocusChangeType)
{
    applyFocusRule();
}

void PresetSelector::comboBoxChanged (juce::ComboBox* changed)
{
    if (changed == selector.get() && (selector->hasKeyboardFocus (true)))
        applyFocusRule();
}

void PresetSelector::resized()
{
    // At the initial 208 by 44 the box is 189 by 42 at y 4, and the arrows are 16 by 20 at x 187,
    // y 5 and y 20. The label lands at y 56, below the component's edge.
    selector->setBounds (0, proportionOfHeight (0.0909f), proportionOfWidth (0.9086f), proportionOfHeight (0.9546f));
    label->setBounds (proportionOfWidth (0.0385f), proportionOfHeight (1.2727f), proportionOfWidth (0.601f), proportionOfHeight (0.3636f));
    presetIncrement_k->setBounds (proportionOfWidth (0.899f), proportionOfHeight (0.1136f), proportionOfWidth (0.0769f), proportionOfHeight (0.4545f));
    presetDecrement_k->setBounds (proportionOfWidth (0.899f), proportionOfHeight (0.4545f), proportionOfWidth (0.0769f), proportionOfHeight (0.4545f));
}
