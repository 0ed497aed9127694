#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The value bubble beside a knob of the synth panels: it shows a parameter's value next to the
    control the mouse rests on or drags (to its right, or mirrored to its left on the right half
    of the panel) and doubles as the box in which the owner lets the user type a value. */
class Kolt9PopValue : public juce::Component
{
public:
    Kolt9PopValue();
    ~Kolt9PopValue() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Shows the text and remembers the parameter; ignored while a value is being typed. */
    void setText (const juce::String& text, int parameterId);
    /** Places the bubble beside the target (which must share its parent) and fades it in;
        ignored while a value is being typed. */
    void showAt (juce::Component* target, int parameterId);
    void hide();

    juce::Label* getLabel() noexcept { return &label; }
    int getParamId() const noexcept { return parameterId; }
    void setParamId (int newParameterId) noexcept { parameterId = newParameterId; }
    juce::Component* getAttachedComponent() const noexcept { return attachedComponent.getComponent(); }
    bool isMirrored() const noexcept { return mirrored; }

    static const char* const hoverhint_png;
    static const int hoverhint_pngSize;
    static const char* const hoverhintMirror_png;
    static const int hoverhintMirror_pngSize;

private:
    juce::Label label { "new label", "value" };
    juce::Image picture, mirroredPicture;
    bool mirrored = false;
    int parameterId = -1;
    juce::Component::SafePointer<juce::Component> attachedComponent;
    juce::ComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kolt9PopValue)
};
