#include "PanelMapping.h"
#include "Editor/EmbeddedImages.h"

PanelMapping::PanelMapping (PluginAudioProcessor* p) : processor (p)
{
    backgroundImage = EmbeddedImages::get ("mapping_background_png");
    setSize (1440, 328);
}

void PanelMapping::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff18181a));
    EmbeddedImages::drawStretched (g, backgroundImage, getLocalBounds());
}
