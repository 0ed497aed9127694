#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginAudioProcessor;

/** The plain binding of a page's controls to the parameters by component name, shared by the
    first forms of the synth pages. */
namespace PanelBinding
{
    void sliderMoved (PluginAudioProcessor& processor, juce::Slider& slider);
    void toggleClicked (PluginAudioProcessor& processor, juce::Button& button);
    /** Sets every direct child named after a parameter from the processor, without notification. */
    void refreshChildren (PluginAudioProcessor& processor, juce::Component& page);
}
