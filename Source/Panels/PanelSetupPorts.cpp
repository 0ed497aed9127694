// The setup page's port choices: the instrument's input and output and the keyboard-controller
// input, the rule that one device is never both the instrument's input and the keyboard
// controller, and the red look of a choice that reaches no device.

#include "PanelSetup.h"
#include "Panels/PanelLibrarian.h"
#include "Presets/Alerts.h"
#include "PluginProcessor.h"

bool PanelSetup::comboContainText (juce::ComboBox* box, const juce::String& text)
{
    for (int i = 0; i < box->getNumItems(); ++i)
        if (box->getItemText (i).equalsIgnoreCase (text))
            return true;
    return false;
}

void PanelSetup::fillMidiPortCombos()
{
    const auto inputText = midiInputCombo->getText();
    const auto keyboardText = kbControllerCombo->getText();
    const auto outputText = midiOutputCombo->getText();

    for (auto* box : { midiInputCombo, kbControllerCombo, midiOutputCombo })
        box->clear (juce::dontSendNotification);

    kbControllerCombo->addItem ("None", 1);
    kbControllerCombo->addSeparator();

    const auto inputs = processor->getInputDeviceNames();
    for (int i = 0; i < inputs.size(); ++i)
    {
        midiInputCombo->addItem (inputs[i], i + 1);
        kbControllerCombo->addItem (inputs[i], i + 2);
    }

    const auto outputs = processor->getOutputDeviceNames();
    for (int j = 0; j < outputs.size(); ++j)
        midiOutputCombo->addItem (outputs[j], j + 1);

    midiInputCombo->setText (inputText, juce::dontSendNotification);
    kbControllerCombo->setText (keyboardText, juce::dontSendNotification);
    midiOutputCombo->setText (outputText, juce::dontSendNotification);

    for (auto* box : { midiInputCombo, kbControllerCombo, midiOutputCombo })
        setPortLook (*box);
}

void PanelSetup::visibilityChanged()
{
    if (isVisible())
        for (auto* box : { midiInputCombo, midiOutputCombo, kbControllerCombo })
            setPortLook (*box);
}

bool PanelSetup::portIsOpen (juce::ComboBox& box) const
{
    const auto text = box.getText();

    // The host's MIDI stands for the instrument's input.
    if (&box == midiInputCombo && text == "DAW")
        return processor->isInstrumentInputOpen();
    if (&box == kbControllerCombo && text == "None")
        return true;

    // A listed name alone is not enough: the port must really be open under it, so a choice that
    // failed to open (or a remembered name that no longer opens) never looks like a working one.
    const auto open = &box == midiOutputCombo ? processor->getOpenOutputName()
                                              : processor->getOpenInputName (&box == midiInputCombo ? 1 : 2);
    return comboContainText (&box, text) && open.equalsIgnoreCase (text);
}

void PanelSetup::setPortLook (juce::ComboBox& box)
{
    const bool open = portIsOpen (box);
    box.setLookAndFeel (open ? static_cast<juce::LookAndFeel*> (&comboLook) : &redComboLook);
    if (&box == midiInputCombo && ! open)
        showInstrumentUnreachable();
}

void PanelSetup::showInstrumentUnreachable()
{
    firmwareLabel->setText ("Disconnected", juce::dontSendNotification);

    if (processor->editor == nullptr || processor->librarian == nullptr)
        return;
    if (auto& label = processor->librarian->hardwareDisconnected_l)
    {
        label->setText ("HARDWARE DISCONNECTED", juce::dontSendNotification);
        label->setVisible (true);
    }
}

void PanelSetup::showKeyboardControllerNone (const juce::String& warning)
{
    // The warning has only an OK button, so the page does not wait for it.
    Alerts::showMessage (AlertIcon::warning, "Warning", warning);
    kbControllerCombo->setSelectedId (1, juce::sendNotificationAsync);
    processor->closeKeyboardControllerInput();
}

void PanelSetup::instrumentInputChosen()
{
    const auto chosen = midiInputCombo->getText();

    // The instrument's input wins: the keyboard controller gives the device up first.
    if (kbControllerCombo->getText() == chosen)
        showKeyboardControllerNone ("MIDI port was already selected as KB Controller.\nThis will replace the KB Controller input.");

    processor->openMidiIn (chosen, true, 1);
    processor->requestPanelSound();
    setPortLook (*midiInputCombo);
}

void PanelSetup::outputChosen()
{
    processor->openMidiOut (midiOutputCombo->getText(), true);
    processor->requestPanelSound();
    setPortLook (*midiOutputCombo);
}

void PanelSetup::keyboardControllerChosen()
{
    const auto chosen = kbControllerCombo->getText();

    if (chosen == midiInputCombo->getText())
    {
        showKeyboardControllerNone ("MIDI port already selected as MIDI input.");
        return;
    }

    processor->openMidiIn (chosen, true, 2);
    setPortLook (*kbControllerCombo);
}
