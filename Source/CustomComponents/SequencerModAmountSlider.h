#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The sequencer page's modulation amount: a juce::Slider of 0..16383 shown as a percentage of
    16384 ("50%"), or "OFF" when that rounds to 0. A double-click opens the label for typing. */
class SequencerModAmountSlider : public juce::Slider,
                                 public juce::Value::Listener,
                                 public juce::Label::Listener
{
public:
    explicit SequencerModAmountSlider (const juce::String& name);
    ~SequencerModAmountSlider() override;

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override {}
    void resized() override;
    using juce::Slider::valueChanged;
    void valueChanged (juce::Value&) override;
    void labelTextChanged (juce::Label*) override;

    juce::Label* getLabel() noexcept { return &label; }

    static juce::String formatValue (double value);

private:
    juce::Label label { "new label" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerModAmountSlider)
};
