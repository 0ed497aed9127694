#include "PanelSetup.h"
#include "Editor/EmbeddedImages.h"
#include "PluginProcessor.h"

namespace
{
    /** Lists the devices (after "None" and a separator when asked), keeps the text shown, and marks
        it red when it names none of them; true when it names one. */
    bool refill (juce::ComboBox& box, const juce::StringArray& devices, bool withNone)
    {
        const auto shown = box.getText();
        box.clear (juce::dontSendNotification);

        int id = 1;
        if (withNone)
        {
            box.addItem ("None", id++);
            box.addSeparator();
        }
        for (auto& device : devices)
            box.addItem (device, id++);

        box.setText (shown, juce::dontSendNotification);
        const bool listed = shown.isEmpty() || devices.contains (shown) || (withNone && shown == "None");
        if (listed)
            box.removeColour (juce::ComboBox::textColourId);
        else
            box.setColour (juce::ComboBox::textColourId, juce::Colours::red);
        return listed;
    }
}

PanelSetup::PanelSetup (PluginAudioProcessor* p) : processor (p)
{
    backgroundImage = EmbeddedImages::get ("setup_background_png");
    addChildComponent (midiInputCombo);
    addChildComponent (keyboardInputCombo);
    addChildComponent (midiOutputCombo);
    addChildComponent (disconnected_l);
    setSize (1440, 328);
}

void PanelSetup::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff18181a));
    EmbeddedImages::drawStretched (g, backgroundImage, getLocalBounds());
}

void PanelSetup::resized() {}

void PanelSetup::fillMidiPortCombos()
{
    if (processor == nullptr)
        return;

    const auto inputs = processor->getInputDeviceNames();
    const bool instrumentListed = refill (midiInputCombo, inputs, false);
    refill (keyboardInputCombo, inputs, true);
    refill (midiOutputCombo, processor->getOutputDeviceNames(), false);

    disconnected_l.setVisible (! instrumentListed);
}
