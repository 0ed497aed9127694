#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

/** The note field of a sequencer step: an integer MIDI note shown as a note name with octave
    (60 is "C3"). Dragged vertically (one note per 7 pixels) or typed as a note number or a note
    name. It tells its listener about a result at every mouse-up and after every accepted typed
    value, through its change broadcaster. */
class KeySlider : public juce::Component,
                  public juce::Label::Listener,
                  public juce::ChangeBroadcaster,
                  public juce::SettableTooltipClient
{
public:
    KeySlider (juce::ChangeListener* listener, int minimum, int maximum, juce::Colour textColour);
    ~KeySlider() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void paint (juce::Graphics&) override {}
    void resized() override;
    void labelTextChanged (juce::Label*) override;

    /** Stores the value held in the range and shows its note name (unless it is being typed);
        tells nobody. The flag is not used. */
    void setValue (int newValue, bool unused = false);
    int getValue() const noexcept { return value; }
    /** Stores the range only: the value is held in it from the next setValue on. */
    void setRange (int newMinimum, int newMaximum);
    int getMinimum() const noexcept { return minimum; }
    int getMaximum() const noexcept { return maximum; }

    void setColours (juce::Colour background, juce::Colour text, juce::Colour outline,
                     juce::Colour editorText, juce::Colour editorHighlightedText, juce::Colour editorBackground);

    juce::Label& getLabel() noexcept { return label; }

    /** "C3" for 60, "C-2" for 0, "G8" for 127; "-" for a negative note that is not a C. */
    static juce::String getNoteName (int note);

    /** What a typed text means: a note number below 128 or a note name with an octave up to 8,
        or nothing when the text is to be refused. The note is not yet held in any range. */
    static std::optional<juce::int64> parseTypedNote (const juce::String& typed);

private:
    static constexpr int stepThreshold = 6;

    juce::ChangeListener* const constructionListener;
    int value = 0, minimum, maximum;
    float dragAccumulator = 0.0f;
    int lastDragDistance = 0;
    juce::Label label { "new label", "-" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeySlider)
};
