/*
 * Builds the setup page from a table of rows and carries values between its controls, the
 * instrument and the properties file. Each child is stamped with the index of its row, through
 * which layout and button handling find the row again. A change by the user reaches a listener
 * method, and sendSetting looks the control's name up in the preferences table to get the number
 * to send. In the other direction recallSettingsFromPrefs reads the properties under the same
 * names and sets the controls without notifying, so a recalled value is not sent back. The table,
 * the preferences and the properties therefore have to agree on the names.
 */
#include "PanelSetup.h"
#include "BinaryData.h"
#include "CustomComponents/Kolt9_NumSlider.h"
#include "CustomComponents/SetupVarianceSlider.h"
#include "Editor/EmbeddedImages.h"
#include "Panels/AdvancedPluginSettings.h"
#include "Parameters/GlobalSettingsTable.h"
#include "Presets/Alerts.h"
#include "PluginProcessor.h"

using namespace SetupLayout;

namespace
{
    // Ids for MultiTimer. Both timers fire once per start, because timerCallback stops whichever
    // one called it.
    constexpr int settingsHoldOffTimer = 1, globalsRequestTimer = 2;
    // Each child remembers its row of the layout table.
    const juce::Identifier rowProperty { "setupRow" };

    // Item ids carry the value: comboBoxChanged sends the id minus 1 and recallControl selects the
    // stored value plus 1. A new list must keep to this, whatever its texts say. In the channel
    // list "1" has id 1 and is sent as 0, and "ALL" has id 17 and is sent as 16.
    void addItems (juce::ComboBox& box, Items items)
    {
        // Adds the numbers first to last with consecutive ids from firstId. For polyNumber,
        // numbered (1, 16, 2) gives "1" the id 2 and "16" the id 17, which leaves id 1 to "OFF".
        auto numbered = [&box] (int first, int last, int firstId)
        {
            for (int n = first; n <= last; ++n)
                box.addItem (juce::String (n), firstId + n - first);
        };

        switch (items)
        {
            case Items::tuningScale:
                // The ids start at 1 because a ComboBox keeps 0 for "nothing selected". The scale
                // 0 thus has id 1 and the scale 31 has id 32. Single digits get a leading space to
                // make them two characters long.
                for (int n = 0; n <= 31; ++n)
                    box.addItem (n < 10 ? " " + juce::String (n) : juce::String (n), n + 1);
                box.addSeparator();
                break;
            case Items::channelsAndAll:
                numbered (1, 16, 1);
                box.addItem ("ALL", 17);
                break;
            case Items::channels:
                numbered (1, 16, 1);
                break;
            case Items::polyNumber:
                box.addItem ("OFF", 1);
                numbered (1, 16, 2);
                break;
            case Items::echo:
                box.addItem ("Off", 1);
                box.addItem ("On", 2);
                break;
            case Items::knobBehavior:
                box.addItem ("Rotary", 1);
                box.addItem ("Vertical", 2);
                break;
            // The port lists depend on the devices present, so fillMidiPortCombos fills them
            // instead.
            case Items::ports:
            case Items::none:
                break;
        }
    }

    void setRectangleKeyImages (juce::ImageButton& button)
    {
        const auto off = EmbeddedImages::get ("pushbutton_rectangleOff_png");
        button.setImages (false, true, true, off, 1.0f, {}, off, 1.0f, {}, off, 1.0f, {});
    }

    /** Where the picture's arrow and its shadow are, without the empty margin round them. */
    juce::Rectangle<int> inkBounds (const juce::Image& image)
    {
        // Grows from the first visible pixel to the smallest rectangle round all of them. Pixels
        // at (3, 4) and (6, 8) give x 3, y 4, width 4, height 5. Alpha runs to 255, so pixels of
        // 24 or less count as margin, and a picture with nothing above that returns an empty
        // rectangle.
        juce::Rectangle<int> ink;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 24)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
        return ink;
    }

    void setArrowImages (juce::ImageButton& button, bool up)
    {
        auto off = EmbeddedImages::get (up ? "arrow_upOff_10px_png" : "arrow_downOff_10px_png");
        auto on = EmbeddedImages::get (up ? "arrow_upOn_10px_png" : "arrow_downOn_10px_png");

        // The pictures are drawn for the sequencer's 17 x 13 arrows; in these 11 x 11 buttons the
        // margin would shrink the arrow to a speck, so both show the resting arrow's part only.
        if (const auto ink = inkBounds (off); ! ink.isEmpty())
        {
            // One rectangle, measured on the resting picture, cuts both. Measuring each by itself
            // could make the arrow shift or change size when pressed.
            off = off.getClippedImage (ink);
            on = on.getClippedImage (ink);
        }
        // The order is normal, mouse over, pressed. Mouse over reuses the resting picture with a
        // faint yellow overlay, so only a press shows the second picture.
        button.setImages (false, true, true,
                          off, 0.8f, {},
                          off, 0.8f, juce::Colour (0x30ffff00),
                          on, 1.0f, {});
    }

}

//==============================================================================
PanelSetup::PanelSetup (PluginAudioProcessor* p) : processor (p)
{
    jassert (processor != nullptr);

    // The loop has to go by reference, because createChild works out the row's index from its
    // address in the table. In the standalone application the advanced row is skipped and
    // advancedSettingsButton stays null, which paint tests before it draws the caption.
    for (auto& row : controls())
        if (row.member != Member::advancedSettings || ! processor->isStandalone())
            createChild (row);

    backgroundImage = EmbeddedImages::get ("setup_background_png");
    advancedCaptionImage = EmbeddedImages::get ("setup_advanced_caption_png");
    // Setting the size calls resized, which uses the firmware and version labels without a null
    // test, so the children must exist by now.
    setSize (SetupLayout::designWidth, SetupLayout::designHeight);
    properties = &processor->getProperties();
    // settingRow searches this tree. Until it is filled no control counts as a setting, and
    // nothing could be sent or recalled.
    preferencesTree = PluginAudioProcessor::createValueTreeFromCsvBinary (BinaryData::PREFERENCES_csv, BinaryData::PREFERENCES_csvSize);
    storeProperty ("HardwareIsConnected", false);

    const juce::String version (JUCE_APPLICATION_VERSION_STRING);
    versionLabel->setText ("Editor " + version, juce::dontSendNotification);
    versionLabel->setTooltip ("Software v" + version);

    // The lists are filled before the remembered names are set, because setText selects an item
    // with the same text if there is one and otherwise only displays the text.
    fillMidiPortCombos();

    // The remembered ports by name; the processor opened them itself.
    for (auto [box, key] : { std::pair { midiInputCombo, "DefaultMidiInput" }, std::pair { midiOutputCombo, "DefaultMidiOutput" },
                             std::pair { kbControllerCombo, "KbControllerInput" } })
    {
        const auto remembered = properties->getValue (key);
        if (remembered.isNotEmpty())
            box->setText (remembered, juce::dontSendNotification);
    }
    // Shown at once for what they name now, not only at the first recall.
    for (auto* box : { midiInputCombo, midiOutputCombo, kbControllerCombo })
        setPortLook (*box);

    echoMidiCombo->setSelectedItemIndex (properties->getBoolValue ("EchoMIDIFromHost", false) ? 1 : 0, juce::dontSendNotification);
    // This box does notify, later and from the message loop. If the text is a change,
    // comboBoxChanged stores it again and raises guiNeedsRefresh.
    knobBehaviorCombo->setText (properties->getValue ("KnobBehavior"), juce::sendNotificationAsync);

    lookApplied = false;
    // Asks for the global settings once, two and a half seconds after the page was built.
    startTimer (globalsRequestTimer, 2500);
}

PanelSetup::~PanelSetup()
{
    stopTimer (settingsHoldOffTimer);
    stopTimer (globalsRequestTimer);
    // In the order of creation, and all of them before the looks they use.
    for (auto& child : children)
        child.reset();
}

// Makes the component for the row's kind, then files it three ways: as a visible child, as a named
// pointer where the row has one, and in the owning list. The switch must cover every Kind, since
// the pointer is dereferenced right after it.
void PanelSetup::createChild (const Control& row)
{
    std::unique_ptr<juce::Component> child;
    switch (row.kind)
    {
        case Kind::comboBox:      child = makeCombo (row); break;
        case Kind::varianceField:
        case Kind::numberField:
        case Kind::ledSwitch:
        case Kind::linearSlider:  child = makeSlider (row); break;
        case Kind::toggle:
        case Kind::pushButton:
        case Kind::stepButton:    child = makeButton (row); break;
        case Kind::label:         child = makeLabel (row); break;
    }

    addAndMakeVisible (*child);
    // The named members are plain pointers. They stay good when the unique_ptr moves into children
    // below, because the component itself does not move.
    setMember (row.member, child.get());
    // The difference of the two addresses is the index, 2 for the third row. It holds only while
    // row refers to an element of the table itself, not to a copy.
    child->getProperties().set (rowProperty, (int) (&row - controls().data()));
    children.push_back (std::move (child));
}

std::unique_ptr<juce::Component> PanelSetup::makeCombo (const Control& row)
{
    auto box = std::make_unique<juce::ComboBox> (row.name);
    box->setEditableText (false);
    box->setJustificationType (juce::Justification::centredLeft);
    box->setTextWhenNothingSelected (row.emptyText);
    box->setTextWhenNoChoicesAvailable ("(no choices)");
    addItems (*box, row.items);
    box->addListener (this);
    return box;
}

std::unique_ptr<juce::Component> PanelSetup::makeSlider (const Control& row)
{
    std::unique_ptr<juce::Slider> slider;
    if (row.kind == Kind::varianceField)
        slider = std::make_unique<SetupVarianceSlider> (row.name);
    else if (row.kind == Kind::numberField)
        slider = std::make_unique<Kolt9_NumSlider> (row.name);
    else if (row.kind == Kind::ledSwitch)
        slider = createLedSwitch (row.led, row.name);
    else
        slider = std::make_unique<juce::Slider> (row.name);

    // The interval of 1 keeps the values whole, so the cast to int in sliderValueChanged loses
    // nothing.
    slider->setRange (row.min, row.max, 1.0);
    slider->setSliderStyle (row.kind == Kind::ledSwitch      ? juce::Slider::Rotary
                            : row.kind == Kind::linearSlider ? juce::Slider::LinearHorizontal
                                                             : juce::Slider::RotaryVerticalDrag);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    if (row.kind == Kind::linearSlider)
    {
        slider->setSkewFactor (row.skew);
        slider->setLookAndFeel (&sliderThumbLook);
    }
    slider->addListener (this);
    return slider;
}

std::unique_ptr<juce::Component> PanelSetup::makeButton (const Control& row)
{
    auto button = std::make_unique<juce::ImageButton> (row.name);
    // Only toggles flip their state when clicked. The other buttons just report the click.
    button->setClickingTogglesState (row.kind == Kind::toggle);
    if (row.kind == Kind::stepButton)
    {
        // The sign of the step picks the picture: a positive step gets the up arrow, a negative
        // one the down arrow.
        setArrowImages (*button, row.step > 0);
        // The first step comes on the press itself. While the button is held, further clicks
        // follow after 700 ms, then every 150 ms, speeding up to one in 50 ms, and each of them
        // goes through buttonClicked to stepPressure.
        button->setTriggeredOnMouseDown (true);
        button->setRepeatSpeed (700, 150, 50);
    }
    else
    {
        setRectangleKeyImages (*button);
    }
    button->addListener (this);
    return button;
}

std::unique_ptr<juce::Component> PanelSetup::makeLabel (const Control& row)
{
    auto label = std::make_unique<juce::Label> (row.name);
    // For the firmware and version labels this size is provisional, as resized sets their font to
    // the label's height.
    label->setFont (juce::Font (14.0f, juce::Font::plain));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colour (row.member == Member::firmware ? 0xff757575 : 0xff727272));
    return label;
}

// The casts give null when the row's kind does not fit its member. The firmware case uses its
// pointer at once, so that row must be a label. Rows marked Member::setting get no pointer and are
// found by name through findSetting.
void PanelSetup::setMember (Member member, juce::Component* child)
{
    auto button = [child] { return dynamic_cast<juce::ImageButton*> (child); };
    auto box = [child] { return dynamic_cast<juce::ComboBox*> (child); };
    auto label = [child] { return dynamic_cast<juce::Label*> (child); };

    switch (member)
    {
        case Member::factoryReset:     factoryResetButton = button(); break;
        case Member::noteCalibration:  noteCalibrationToggle = button(); break;
        case Member::pressureMinUp:    pressureMinUpButton = button(); break;
        case Member::pressureMinDown:  pressureMinDownButton = button(); break;
        case Member::pressureMaxUp:    pressureMaxUpButton = button(); break;
        case Member::pressureMaxDown:  pressureMaxDownButton = button(); break;
        case Member::pressureSlewUp:   pressureSlewUpButton = button(); break;
        case Member::pressureSlewDown: pressureSlewDownButton = button(); break;
        case Member::advancedSettings: advancedSettingsButton = button(); break;
        case Member::firmware:
            firmwareLabel = label();
            // Stands until recallSettingsFromPrefs has a firmware text to show.
            firmwareLabel->setText ("Disconnected", juce::dontSendNotification);
            firmwareLabel->setTooltip ("Firmware v");
            break;
        case Member::version:          versionLabel = label(); break;
        case Member::midiInput:        midiInputCombo = box(); break;
        case Member::midiOutput:       midiOutputCombo = box(); break;
        case Member::kbController:     kbControllerCombo = box(); break;
        case Member::echoMidi:         echoMidiCombo = box(); break;
        case Member::knobBehavior:     knobBehaviorCombo = box(); break;
        case Member::setting:          break;
    }
}

const Control& PanelSetup::rowOf (const juce::Component& child) const
{
    // Valid only for children made by createChild. A component without the property would read as
    // index 0 and pass for the first row.
    return controls()[(size_t) (int) child.getProperties()[rowProperty]];
}

juce::Component* PanelSetup::findSetting (const juce::String& name) const
{
    // The name alone is not enough: a child whose name is not in the preferences table, such as a
    // button that is no setting, is passed over.
    for (auto& child : children)
        if (child->getName() == name && settingRow (name).isValid())
            return child.get();
    return nullptr;
}

juce::ValueTree PanelSetup::settingRow (const juce::String& name) const
{
    // An unknown name gives an invalid tree, which the callers test for with isValid.
    return GlobalSettingsTable (preferencesTree).findByName (name);
}

void PanelSetup::storeProperty (const juce::String& key, const juce::var& value)
{
    // Each call also writes the properties file if the value changed, so the choice survives even
    // if the host ends abruptly afterwards.
    properties->setValue (key, value);
    properties->saveIfNeeded();
}

//============================================================================== layout
juce::Rectangle<int> PanelSetup::scaled (const PanelLayout::Fractions& f) const
{
    // Position and size are rounded separately and from the page's present size, so the result
    // must not be kept across a resize.
    return { proportionOfWidth (f.x), proportionOfHeight (f.y), proportionOfWidth (f.w), proportionOfHeight (f.h) };
}

void PanelSetup::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    EmbeddedImages::drawStretched (g, backgroundImage,
                                   { 0, 0, proportionOfWidth (1.0f), proportionOfHeight (1.0f) });

    // Only the plug-ins have the advanced settings, so the page picture leaves out their caption.
    if (advancedSettingsButton != nullptr)
    {
        EmbeddedImages::drawStretched (g, advancedCaptionImage, scaled (advancedCaptionArea()));
    }
}

void PanelSetup::resized()
{
    for (auto& child : children)
        child->setBounds (scaled (rowOf (*child).bounds));

    // The text scales with the page: a label 18 pixels high gets a font of height 18.
    for (auto* label : { firmwareLabel, versionLabel })
        label->setFont (juce::Font ((float) label->getHeight(), juce::Font::plain));
}

//============================================================================== sending
void PanelSetup::sendSetting (const juce::Component& control, int value)
{
    const auto row = settingRow (control.getName());
    const auto sysexId = row["SysexID"].toString();
    // comboBoxChanged calls this for every box, and a box that is no setting ends here. A box with
    // nothing selected has id 0, arrives as -1 and is not sent either.
    if (! row.isValid() || sysexId.isEmpty() || value < 0)
        return;

    // MIDI data bytes hold 7 bits, so the value goes out in two parts: 300 becomes 2 and 44, as 2
    // * 128 + 44 = 300. The upper part fits as long as the value is below 16384.
    processor->sendGlobalSysexToHardware (sysexId.getIntValue(), value / 128, value % 128);
}

void PanelSetup::sliderValueChanged (juce::Slider* slider)
{
    if (! settingRow (slider->getName()).isValid())
        return;

    sendSetting (*slider, (int) slider->getValue());
    // Every further change starts the second anew, so during a run of changes the hold-off ends
    // one second after the last.
    startTimer (settingsHoldOffTimer, 1000);
}

// The flag covers a drag in which the mouse rests for longer than the hold-off timer runs.
void PanelSetup::sliderDragStarted (juce::Slider*) { isDragging = true; }
void PanelSetup::sliderDragEnded (juce::Slider*) { isDragging = false; }

void PanelSetup::timerCallback (int timerID)
{
    // JUCE timers repeat until stopped. The hold-off needs nothing more than this, since
    // recallSettingsFromPrefs only asks whether its timer is running.
    stopTimer (timerID);
    if (timerID == globalsRequestTimer)
        processor->requestGlobal();
}

void PanelSetup::comboBoxChanged (juce::ComboBox* box)
{
    // Runs for every box before the special cases, so a channel box is both sent to the instrument
    // and stored for the editor.
    sendSetting (*box, box->getSelectedId() - 1);

    if (box == midiInputCombo)
        instrumentInputChosen();
    else if (box == midiOutputCombo)
        outputChosen();
    else if (box == kbControllerCombo)
        keyboardControllerChosen();
    else if (box == echoMidiCombo)
        storeProperty ("EchoMIDIFromHost", echoMidiCombo->getSelectedItemIndex() == 1 ? 1 : 0);
    else if (box == knobBehaviorCombo)
    {
        storeProperty ("KnobBehavior", knobBehaviorCombo->getText());
        processor->guiNeedsRefresh = true; // the panels take the new drag at their next refresh
    }
    else if ((box == findSetting ("midi_channel_in") || box == findSetting ("midi_channel_out")) && box->getSelectedId() > 0)
    {
        // The editor's channel is 0-based; "ALL" is stored as the instrument stores it (16), never as -1.
        storeProperty (box->getName(), box->getSelectedId() - 1);
    }
}

void PanelSetup::buttonClicked (juce::Button* button)
{
    if (button == factoryResetButton)
    {
        askFactoryReset();
    }
    else if (button == noteCalibrationToggle)
    {
        // The button has already flipped when the click is reported, so its state says which of
        // the two messages is due.
        processor->createAndSendSysex (button->getToggleState() ? "F0 04 0C 12 0A 48 F7" : "F0 04 0C 13 F7");
    }
    else if (button == advancedSettingsButton)
    {
        showAdvancedSettings();
    }
    else if (rowOf (*button).step != 0)
    {
        // Step buttons are told apart by the non-zero step of their row. They only move their
        // field, and the field then does the sending.
        stepPressure (*button);
    }
    else if (settingRow (button->getName()).isValid())
    {
        // A setting's button is sent as 1 when on and 0 when off.
        sendSetting (*button, button->getToggleState() ? 1 : 0);
    }
}

void PanelSetup::askFactoryReset()
{
    Alerts::askOkCancel (AlertIcon::warning, "Warning",
                         "This will restore all global settings to factory default values.\n\nAre you sure ?",
                         [self = juce::WeakReference<PanelSetup> (this)] (bool ok)
                         {
                             // The question is answered later, and the page may be gone by then.
                             // The weak reference is null in that case, and a refusal ends here
                             // too.
                             if (self == nullptr || ! ok)
                                 return;
                             self->processor->createAndSendSysex ("F0 04 0C 1D F7");
                             // The instrument takes a moment to reset before it can report.
                             juce::Timer::callAfterDelay (10, [self]
                             {
                                 // Tested again, because the page can also be deleted during the
                                 // delay.
                                 if (self != nullptr)
                                     self->processor->requestGlobal();
                             });
                         });
}

void PanelSetup::stepPressure (juce::Button& stepButton)
{
    const auto& row = rowOf (stepButton);
    // A missing field makes the cast null and the click has no effect. Otherwise the field's
    // change notification leads to sliderValueChanged, which sends the value and starts the
    // hold-off. In a range of 0 to 10, a step of 1 from 10 is limited to 10, which is no change,
    // so nothing is sent.
    if (auto* field = dynamic_cast<juce::Slider*> (findSetting (row.steppedField)))
        field->setValue (juce::jlimit (field->getMinimum(), field->getMaximum(), field->getValue() + row.step),
                         juce::sendNotificationAsync);
}

void PanelSetup::showAdvancedSettings()
{
    // The box is opened inside the top-level component so that the page's edges do not clip it.
    // The button's area therefore has to be converted to that component's coordinates.
    auto* top = getTopLevelComponent();
    auto content = std::make_unique<AdvancedPluginSettings> (*properties);
    juce::CallOutBox::launchAsynchronously (std::move (content),
                                            top->getLocalArea (advancedSettingsButton, advancedSettingsButton->getLocalBounds()),
                                            top);
}

//============================================================================== recall
void PanelSetup::recallSettingsFromPrefs()
{
    // The call is dropped, not postponed: the stored values appear at the next call after the
    // hold-off.
    if (isDragging || isTimerRunning (settingsHoldOffTimer))
        return;

    // This property holds either a version or a status text. The label is first set as if it were
    // a version, and the cases below then replace what does not fit.
    const auto firmware = properties->getValue ("FirmwareVersion");
    firmwareLabel->setText ("Kolt 9 " + firmware, juce::dontSendNotification);
    firmwareLabel->setTooltip ("Firmware v" + firmware);

    // There is no return in this case, so the stored settings are still shown while the instrument
    // is disconnected.
    if (firmware.startsWith ("disconnected"))
    {
        firmwareLabel->setTooltip ("Hardware disconnected");
        firmwareLabel->setText ("Disconnected", juce::dontSendNotification);
    }
    else if (firmware.startsWith ("Invalid sysex: "))
    {
        // A reply the editor cannot read: the settings shown stay as they are.
        firmwareLabel->setTooltip (firmware);
        return;
    }

    // A child's name is both its row in the preferences table and its key in the properties.
    // Children without a row, such as labels, are left alone.
    for (auto& child : children)
        if (settingRow (child->getName()).isValid())
            recallControl (*child, properties->getValue (child->getName()));

    for (auto* box : { midiInputCombo, midiOutputCombo, kbControllerCombo })
        setPortLook (*box);
}

// Nothing here notifies. Otherwise each recalled value would go straight back to the instrument
// through the listeners.
void PanelSetup::recallControl (juce::Component& child, const juce::String& stored)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&child))
    {
        // A setting that was never stored shows as 0, or as the slider's minimum if that is
        // higher.
        slider->setValue (stored.isNotEmpty() ? stored.getIntValue() : 0, juce::dontSendNotification);
    }
    else if (auto* box = dynamic_cast<juce::ComboBox*> (&child))
    {
        // The reverse of the minus 1 in comboBoxChanged: a stored 16 selects id 17, "ALL" in the
        // channel list. With nothing stored the item with id 1 is selected.
        if (stored.isNotEmpty())
            box->setSelectedId (stored.getIntValue() + 1, juce::dontSendNotification);
        else if (box->getNumItems() > 0)
            box->setSelectedId (1, juce::dontSendNotification);
    }
    else if (auto* button = dynamic_cast<juce::Button*> (&child))
    {
        // Unlike sliders and boxes, a button with nothing stored keeps its state. Both number and
        // word count as on: "true" has the integer value 0, so it needs the comparison by text.
        if (stored.isNotEmpty())
            button->setToggleState (stored.getIntValue() != 0 || stored.trim().equalsIgnoreCase ("true"), juce::dontSendNotification);
    }
}
