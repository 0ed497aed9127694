#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

class PluginAudioProcessor;
class Kolt9PopValue;

/** The main panel: the picture of the instrument's front panel that forms the upper part of
    every page, with its knobs, switches and the bank and preset buttons; it also paints the
    background of the editor's top bar. Its children are made and placed from the main panel's
    layout table, and each is bound to its parameter by its component name. */
class PanelEditor : public juce::Component,
                    public juce::Label::Listener,
                    public juce::Slider::Listener,
                    public juce::Button::Listener
{
public:
    explicit PanelEditor (PluginAudioProcessor* processor);
    ~PanelEditor() override;

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void labelTextChanged (juce::Label* label) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    /** A preset button "1" to "16": chooses a bank while BANK is lit, else a preset of the bank. */
    void handlePresetButton (juce::Button* button);

    /** Sets every control from the processor's stored values, notifying nobody. */
    void updateParametersFromFilter();

    /** The child made for a row of the layout table, by its component name (null when none). */
    juce::Component* findControl (const juce::String& name) const;

    PluginAudioProcessor* processor;
    int editedParameterId = -1;
    int hoverTimeMs = 0;
    juce::String hoveredName;
    bool isDragging = false;
    std::unique_ptr<Kolt9PopValue> valuePopup;

private:
    void lightPresetButtons();
    void bankStep (bool lit);

    std::vector<std::unique_ptr<juce::Component>> controls;   // in table order, the bubble apart
    juce::Image backgroundImage, topBarImage;
    int typedEntryParameterId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelEditor)
};
