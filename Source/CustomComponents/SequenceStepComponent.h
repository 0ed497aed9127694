#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "CustomComponents/KeySlider.h"
#include "CustomComponents/Kolt9_NumSlider.h"

class PluginAudioProcessor;

/** One column of the step sequencer page: the two notes, velocity, modulation and the rest, tie,
    skip and ratchet flags of one step. Every edit goes straight into that step of the current
    sound's sequence and the whole sequence is sent to the instrument. The page sets what the
    column shows (without notification), so refreshing it writes nothing back. */
class SequenceStepComponent : public juce::Component,
                              public juce::ChangeListener,
                              public juce::Button::Listener,
                              public juce::Slider::Listener
{
public:
    explicit SequenceStepComponent (PluginAudioProcessor* processor);
    ~SequenceStepComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;

    /** The step (0..63) that edits go to from now on; the page refreshes the children. */
    void setStepID (int step);
    int getStepID() const noexcept { return stepIndex; }
    /** Normal colours for a step inside the played part of the sequence, dimmed otherwise. */
    void setEnabledColours (bool enabled);

    /** Where the children sit, as fractions of the column's size (79 x 213 at the design size).
        The sequencer page's picture prints its row captions, windows and unlit flag keys at the
        same places. */
    struct Layout
    {
        static constexpr float left = 0.0253f, right = 0.519f, fullWidth = 0.9494f, halfWidth = 0.4557f, rowHeight = 0.1362f;
        static constexpr float numberCentre = 0.4873f, numberWidth = 0.4937f, numberHeight = 0.0939f;
        /** The tops of the rows: pitch 1, pitch 2, velocity, modulation, rest and tie, skip and ratchet. */
        static constexpr float pitch1Y = 0.1033f, pitch2Y = 0.2535f, velocityY = 0.4038f, modulationY = 0.554f,
                               restTieY = 0.7042f, skipRatchetY = 0.8545f;
    };

    std::unique_ptr<KeySlider> pitch1, pitch2;
    std::unique_ptr<juce::Label> stepNumber;
    std::unique_ptr<juce::ImageButton> tieButton, restButton, skipButton, ratchetButton;
    std::unique_ptr<Kolt9_NumSlider> velocity, modulation;

private:
    /** Changes the step under the processor's lock, then sends the whole sequence. */
    template <typename Edit>
    void editStepAndSend (Edit&& edit);

    PluginAudioProcessor* const processor;
    int stepIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequenceStepComponent)
};
