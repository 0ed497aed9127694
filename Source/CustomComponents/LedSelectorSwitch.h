#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

/** A multi-position switch drawn as the instrument's front panel draws it: a row or column of
    LEDs that shows the position and a push button that steps to the next one. To its owner it
    is a plain juce::Slider with interval 1; the LEDs follow every change of the slider's value,
    and only the switch's own buttons change it (with an asynchronous notification).

    Every switch class is one Design (its size, the children's bounds as fractions of the
    switch, which LEDs each value lights and how its buttons step) handed to this class. */
class LedSelectorSwitch : public juce::Slider,
                          public juce::Value::Listener,
                          public juce::Button::Listener
{
public:
    /** How the switch's button or buttons change the value. */
    enum class Stepping
    {
        cycle,      // one push button: value + 1 below the top value, else 0
        downUp,     // two push buttons: value - 1 and value + 1, held in the range by the slider
        toggle      // one toggling button and no LEDs: off means 1, on means 2
    };

    struct Lighting
    {
        int value;
        std::vector<int> leds;   // LED numbers from 1; empty: none lit
    };

    struct Design
    {
        int width, height;
        std::vector<juce::Rectangle<float>> leds;
        std::vector<juce::Rectangle<float>> buttons;   // down before up for Stepping::downUp
        std::vector<juce::Rectangle<float>> labels;
        std::vector<Lighting> lighting;                // a value not listed lights nothing
        Stepping stepping = Stepping::cycle;
        int topValue = 0;
        bool squareKey = false;           // the square push button instead of the rectangular one
        bool keepsSliderPress = false;    // a press on the switch's own area drags it like a slider
        bool keyLitAtTwo = false;         // the push button shows its lit picture while the value is 2
    };

    ~LedSelectorSwitch() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override {}
    void resized() override;
    using juce::Slider::valueChanged;
    void valueChanged (juce::Value&) override;
    void buttonClicked (juce::Button*) override;

    int getNumLeds() const noexcept                  { return (int) leds.size(); }
    juce::ImageButton* getLed (int index) const      { return index >= 0 && index < getNumLeds() ? leds[(size_t) index].get() : nullptr; }
    bool isLedLit (int index) const                  { auto* led = getLed (index); return led != nullptr && led->getToggleState(); }
    int getNumPushButtons() const noexcept           { return (int) buttons.size(); }
    juce::ImageButton* getPushButton (int index) const { return index >= 0 && index < getNumPushButtons() ? buttons[(size_t) index].get() : nullptr; }
    int getNumEmptyLabels() const noexcept           { return (int) labels.size(); }
    juce::Label* getEmptyLabel (int index) const     { return index >= 0 && index < getNumEmptyLabels() ? labels[(size_t) index].get() : nullptr; }
    /** Below this value a press of the push button adds 1; at or above it the press gives 0. */
    int getTopValue() const noexcept                 { return design.topValue; }

    // The pictures every switch uses, one copy for all of them.
    static const char* const ledOff_png;
    static const int ledOff_pngSize;
    static const char* const ledOn_png;
    static const int ledOn_pngSize;
    static const char* const pushbutton_rectangleOff_png;
    static const int pushbutton_rectangleOff_pngSize;
    static const char* const pushbutton_rectangleOn_png;
    static const int pushbutton_rectangleOn_pngSize;
    static const char* const pushbutton_squareOff_png;
    static const int pushbutton_squareOff_pngSize;

protected:
    LedSelectorSwitch (const juce::String& name, const Design& design);

private:
    void showValue (double value);
    void setKeyImages (bool lit);

    const Design& design;
    std::vector<std::unique_ptr<juce::ImageButton>> leds, buttons;
    std::vector<std::unique_ptr<juce::Label>> labels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedSelectorSwitch)
};
