#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A small integer field of the sequencer and setup pages: a juce::Slider whose look is a label
    showing value + a display offset, optionally over a level bar or a bar that grows left or
    right from the centre (bipolar). A double-click opens the label for typing a number. */
class Kolt9_NumSlider : public juce::Slider,
                        public juce::Value::Listener,
                        public juce::Slider::Listener,
                        public juce::Label::Listener
{
public:
    explicit Kolt9_NumSlider (const juce::String& name);
    ~Kolt9_NumSlider() override;

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    using juce::Slider::valueChanged;
    void valueChanged (juce::Value&) override;
    void sliderValueChanged (juce::Slider*) override {}
    void labelTextChanged (juce::Label*) override;

    /** Shows value + offset from now on, and sets the value to -offset without notification. */
    void setOffset (int newOffset);
    int getOffset() const noexcept { return offset; }
    /** The level bar is shown for show without bipolar; show with bipolar paints the centre bar. */
    void setDisplayBar (bool show, bool bipolar);

    juce::Label* getLabel() noexcept { return &label; }
    juce::Slider* getSliderBar() noexcept { return &bar; }
    /** Colours the level bar (its thumb colour, which is also the fill of newer looks). */
    void setBarColour (juce::Colour colour);

    /** The centre bar's extent for a value in 0..255 on a field of this width: it grows left
        from the centre below 128 and right from it above; empty at 128. */
    static juce::Rectangle<float> getBipolarBarArea (double value, float width);

private:
    juce::Slider bar;
    juce::Label label { "new label" };
    int offset = 0;
    bool showBar = false, bipolar = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kolt9_NumSlider)
};
