#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

class PluginAudioProcessor;
class Kolt9PopValue;

/** The extended panel below the main panel on the Editor page: the instrument's further sound
    parameters, with the pitch and modulation wheels and the lists of clock divisions, sources
    and destinations. Its children are made and placed from the extended panel's layout table,
    and each is bound to its parameter by its component name. */
class PanelExtended : public juce::Component,
                      public juce::Label::Listener,
                      public juce::Slider::Listener,
                      public juce::Button::Listener,
                      public juce::ComboBox::Listener
{
public:
    explicit PanelExtended (PluginAudioProcessor* processor);
    ~PanelExtended() override;

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void labelTextChanged (juce::Label* label) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    /** Sets every control from the processor's stored values, notifying nobody. */
    void updateParametersFromFilter();

    juce::Component* findControl (const juce::String& name) const;

    PluginAudioProcessor* processor;
    int editedParameterId = -1;
    int hoverTimeMs = 0;
    juce::String hoveredName;
    bool isDragging = false;
    std::unique_ptr<Kolt9PopValue> valuePopup;

private:
    std::vector<std::unique_ptr<juce::Component>> controls;   // in creation order, the bubble apart
    juce::Image backgroundImage;
    int typedEntryParameterId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelExtended)
};
