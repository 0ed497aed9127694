#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The setup page's pitch-variance field: a juce::Slider shown as value / 10 with one decimal
    and " c" (25 shows "2.5 c"). A right-button press opens the label for typing. */
class SetupVarianceSlider : public juce::Slider,
                            public juce::Value::Listener,
                            public juce::Label::Listener
{
public:
    explicit SetupVarianceSlider (const juce::String& name);
    ~SetupVarianceSlider() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}
    void resized() override;
    using juce::Slider::valueChanged;
    void valueChanged (juce::Value&) override;
    void labelTextChanged (juce::Label*) override;

    juce::Label* getLabel() noexcept { return &label; }

    static juce::String formatValue (double value);

private:
    juce::Label label { "new label" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetupVarianceSlider)
};
