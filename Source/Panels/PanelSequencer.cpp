#include "PanelSequencer.h"
#include "Editor/EmbeddedImages.h"

PanelSequencer::PanelSequencer (PluginAudioProcessor* p) : processor (p)
{
    backgroundImage = EmbeddedImages::get ("sequencer_background_png");
    setSize (1440, 328);
}

void PanelSequencer::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff18181a));
    EmbeddedImages::drawStretched (g, backgroundImage, getLocalBounds());
}

void PanelSequencer::handleCommandMessage (int command)
{
    if (command == 1)
        updateSequencer();
}
