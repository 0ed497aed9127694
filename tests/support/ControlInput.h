#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

/** Types the text into a control's label the way a user does: open its editor, type, press Return. */
inline void typeInto (juce::Label& label, const juce::String& text)
{
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText (text, false);
    label.hideEditor (false);
}

/** Every value a slider reports to its listeners, in order. */
struct ValueChanges : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider* s) override { values.push_back (s->getValue()); }
    std::vector<double> values;
};
