#include "PanelSetup.h"
#include "Editor/EmbeddedImages.h"

PanelSetup::PanelSetup (PluginAudioProcessor* p) : processor (p)
{
    backgroundImage = EmbeddedImages::get ("setup_background_png");
    addChildComponent (midiInputCombo);
    setSize (1440, 328);
}

void PanelSetup::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff18181a));
    EmbeddedImages::drawStretched (g, backgroundImage, getLocalBounds());
}

void PanelSetup::resized() {}
