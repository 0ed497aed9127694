/*
 * Connects a page's sliders and buttons to the processor's parameters, using the component name as
 * the only key. User changes go from control to processor as 0 to 1 values; refreshChildren goes
 * the other way with the stored values, silently. A name that yields a negative ID is skipped in
 * both directions, so a page can also hold controls that stand for no parameter.
 */
#include "PanelBinding.h"
#include "PluginProcessor.h"

namespace PanelBinding
{
    void sliderMoved (PluginAudioProcessor& processor, juce::Slider& slider)
    {
        const auto id = processor.getParameterIDFromName (slider.getName());
        if (id < 0)
            return;
        const auto v = processor.getParametersManager().convertTo01 (id, (float) slider.getValue());
        // Raised before the notifying call, so that whatever the call sets off already finds the
        // flag set.
        processor.changeFromPanels = true;
        processor.setParameterNotifyingHost (id, v);
    }

    void toggleClicked (PluginAudioProcessor& processor, juce::Button& button)
    {
        const auto id = processor.getParameterIDFromName (button.getName());
        if (id < 0)
            return;
        // The toggle state becomes 1 or 0 on the parameter's own scale first, then takes the same
        // conversion as a slider value.
        const auto v = processor.getParametersManager().convertTo01 (id, button.getToggleState() ? 1.0f : 0.0f);
        processor.changeFromPanels = true;
        processor.setParameterNotifyingHost (id, v);
    }

    void refreshChildren (PluginAudioProcessor& processor, juce::Component& page)
    {
        // Only direct children are visited; controls nested in a sub-component need a call of
        // their own.
        for (auto* child : page.getChildren())
        {
            const auto id = processor.getParameterIDFromName (child->getName());
            if (id < 0)
                continue;
            const auto value = processor.getParametersManager().getValue (id);
            // The stored value goes in unconverted, so a slider's range has to be on the
            // parameter's own scale. A button counts as on from 0.5 upwards. Without
            // dontSendNotification the listeners would send each value straight back to the
            // processor.
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                slider->setValue (value, juce::dontSendNotification);
            else if (auto* button = dynamic_cast<juce::Button*> (child))
                button->setToggleState (value >= 0.5f, juce::dontSendNotification);
        }
    }
}
