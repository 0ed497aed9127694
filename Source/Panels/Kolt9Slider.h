#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The knob and slider of the synth panels. An Alt-click returns it to its default at once; a
    drag hides the pointer, is not stopped by the screen's edges, and puts the pointer back where
    the press began; a double-click goes to the owning panel, which opens typed entry instead of
    resetting the control. Everything else (range, style, look) its panel and the editor set. */
class Kolt9Slider : public juce::Slider
{
public:
    explicit Kolt9Slider (const juce::String& name);
    ~Kolt9Slider() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

    /** Where on the screen the pointer was at the last press. */
    juce::Point<int> mouseDownPosition;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kolt9Slider)
};
