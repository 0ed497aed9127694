/*
 * Builds a switch out of image buttons laid over a slider, following the Design it is given. A
 * click reaches buttonClicked, which only sets the slider's value; the change of the Value object
 * then calls valueChanged, and showValue sets the LEDs and the key picture. A value set by the
 * owner takes the same path, so the display has no state of its own to keep in step. The LED,
 * button and label vectors run parallel to the lists in the Design, and resized relies on that.
 */
#include "CustomComponents/LedSelectorSwitch.h"
#include "BinaryData.h"
#include <algorithm>
#include <functional>

// Only the pointers are copied here; the picture bytes stay in BinaryData.
const char* const LedSelectorSwitch::ledOff_png = BinaryData::ledOff_png;
const int LedSelectorSwitch::ledOff_pngSize = BinaryData::ledOff_pngSize;
const char* const LedSelectorSwitch::ledOn_png = BinaryData::ledOn_png;
const int LedSelectorSwitch::ledOn_pngSize = BinaryData::ledOn_pngSize;
const char* const LedSelectorSwitch::pushbutton_rectangleOff_png = BinaryData::pushbutton_rectangleOff_png;
const int LedSelectorSwitch::pushbutton_rectangleOff_pngSize = BinaryData::pushbutton_rectangleOff_pngSize;
const char* const LedSelectorSwitch::pushbutton_rectangleOn_png = BinaryData::pushbutton_rectangleOn_png;
const int LedSelectorSwitch::pushbutton_rectangleOn_pngSize = BinaryData::pushbutton_rectangleOn_pngSize;
const char* const LedSelectorSwitch::pushbutton_squareOff_png = BinaryData::pushbutton_squareOff_png;
const int LedSelectorSwitch::pushbutton_squareOff_pngSize = BinaryData::pushbutton_squareOff_pngSize;

namespace
{
    const juce::Colour pressedOverlay { 0x1a000000 };

    juce::Image picture (const char* data, int size)
    {
        // The cache hands back an image it already holds for this data, so switches share decoded
        // pictures and setKeyImages can run on a value change without decoding again.
        return juce::ImageCache::getFromMemory (data, size);
    }

    // The switch positions are whole numbers held in a double: compare them exactly.
    bool is (double value, int position)
    {
        return std::equal_to<double>() (value, (double) position);
    }

    // Turns fractions of the switch into whole pixels, rounding each number separately. On a
    // switch of 117 by 35, the fraction (0.2137, 0, 0.1197, 0.4) becomes x 25, y 0, width 14 and
    // height 14.
    juce::Rectangle<int> fractionOf (juce::Rectangle<float> fraction, int width, int height)
    {
        return { juce::roundToInt (fraction.getX() * (float) width),
                 juce::roundToInt (fraction.getY() * (float) height),
                 juce::roundToInt (fraction.getWidth() * (float) width),
                 juce::roundToInt (fraction.getHeight() * (float) height) };
    }
}

// Keeps a reference to the Design, not a copy, so the Design must outlive the switch. It also
// needs at least one button when the stepping is toggle or downUp, because those paths use
// buttons.front().
LedSelectorSwitch::LedSelectorSwitch (const juce::String& name, const Design& d)
    : juce::Slider (name), design (d)
{
    for (size_t i = 0; i < design.leds.size(); ++i)
    {
        auto led = std::make_unique<juce::ImageButton>();
        // An ImageButton draws its "down" picture while its toggle state is on, so the lit LED
        // goes in that slot and showValue only has to switch the toggle state. The empty "over"
        // image makes hovering fall back to the normal picture.
        led->setImages (false, true, true,
                        picture (ledOff_png, ledOff_pngSize), 1.0f, juce::Colours::transparentBlack,
                        juce::Image(), 1.0f, juce::Colours::transparentBlack,
                        picture (ledOn_png, ledOn_pngSize), 1.0f, juce::Colours::transparentBlack);
        // An LED shows the value and must not be toggled by the mouse.
        led->setInterceptsMouseClicks (false, false);
        led->addListener (this);
        addAndMakeVisible (*led);
        leds.push_back (std::move (led));
    }

    for (size_t i = 0; i < design.buttons.size(); ++i)
    {
        auto button = std::make_unique<juce::ImageButton> ("new button");
        buttons.push_back (std::move (button));
        addAndMakeVisible (*buttons.back());
        buttons.back()->addListener (this);
    }

    // The button flips its own state before it reports the click, and buttonClicked depends on
    // that order.
    if (design.stepping == Stepping::toggle)
        buttons.front()->setClickingTogglesState (true);

    setKeyImages (false);

    for (size_t i = 0; i < design.labels.size(); ++i)
    {
        auto label = std::make_unique<juce::Label>();
        label->setFont (juce::Font (15.0f, juce::Font::plain));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setEditable (false, false, false);
        label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
        addAndMakeVisible (*label);
        labels.push_back (std::move (label));
    }

    // Comes after the children are made, because the size change calls resized, which places them.
    setSize (design.width, design.height);
    getValueObject().addListener (this);

    // The change callback has not run yet, so the starting value is shown by hand; a design that
    // lists 0 comes up with its LEDs lit. A toggle button already starts in the off state.
    if (design.stepping != Stepping::toggle)
        valueChanged (getValueObject());

    setScrollWheelEnabled (false);
}

LedSelectorSwitch::~LedSelectorSwitch()
{
    // The Value is part of the Slider base and outlives the children, so it must stop calling
    // showValue before they go.
    getValueObject().removeListener (this);

    // Children go in the order they were made.
    for (auto& led : leds)
        led.reset();
    for (auto& button : buttons)
        button.reset();
    for (auto& label : labels)
        label.reset();
}

void LedSelectorSwitch::setKeyImages (bool lit)
{
    // Both pictures are set once and the toggle state picks between them, so lit plays no part
    // here.
    if (design.stepping == Stepping::toggle)
    {
        buttons.front()->setImages (false, true, true,
                                    picture (pushbutton_rectangleOff_png, pushbutton_rectangleOff_pngSize), 1.0f, juce::Colours::transparentBlack,
                                    juce::Image(), 1.0f, juce::Colours::transparentBlack,
                                    picture (pushbutton_rectangleOn_png, pushbutton_rectangleOn_pngSize), 1.0f, pressedOverlay);
        return;
    }

    // The same picture serves for normal and pressed, so only the dark overlay shows a press. A
    // square key has one picture and ignores lit.
    auto key = design.squareKey ? picture (pushbutton_squareOff_png, pushbutton_squareOff_pngSize)
             : lit              ? picture (pushbutton_rectangleOn_png, pushbutton_rectangleOn_pngSize)
                                : picture (pushbutton_rectangleOff_png, pushbutton_rectangleOff_pngSize);

    for (auto& button : buttons)
        button->setImages (false, true, true,
                           key, 1.0f, juce::Colours::transparentBlack,
                           juce::Image(), 1.0f, juce::Colours::transparentBlack,
                           key, 1.0f, pressedOverlay);
}

void LedSelectorSwitch::mouseDown (const juce::MouseEvent& e)
{
    // Most switches are moved by their buttons only: a press on them neither drags nor resets.
    if (design.keepsSliderPress)
        juce::Slider::mouseDown (e);
}

void LedSelectorSwitch::resized()
{
    auto place = [this] (juce::Component& child, juce::Rectangle<float> fraction)
    {
        child.setBounds (fractionOf (fraction, getWidth(), getHeight()));
    };

    for (size_t i = 0; i < leds.size(); ++i)
        place (*leds[i], design.leds[i]);
    for (size_t i = 0; i < buttons.size(); ++i)
        place (*buttons[i], design.buttons[i]);
    for (size_t i = 0; i < labels.size(); ++i)
        place (*labels[i], design.labels[i]);
}

void LedSelectorSwitch::valueChanged (juce::Value&)
{
    showValue (getValue());
}

void LedSelectorSwitch::showValue (double value)
{
    if (design.stepping == Stepping::toggle)
    {
        // Any value other than 0, 1 and 2 leaves the button as it is. No notification is sent, as
        // one would come back through buttonClicked and set the value again.
        if (is (value, 2))
            buttons.front()->setToggleState (true, juce::dontSendNotification);
        else if (is (value, 0) || is (value, 1))
            buttons.front()->setToggleState (false, juce::dontSendNotification);
        return;
    }

    // All LEDs go dark first, so a value without a lighting entry leaves none lit.
    for (auto& led : leds)
        led->setToggleState (false, juce::dontSendNotification);

    for (auto& lighting : design.lighting)
    {
        if (! is (value, lighting.value))
            continue;

        // LED numbers start at 1 and indices at 0: the list { 5, 3 } lights leds[4] and leds[2].
        // getLed returns null for a number outside the row, which is skipped.
        for (auto number : lighting.leds)
            if (auto* led = getLed (number - 1))
                led->setToggleState (true, juce::dontSendNotification);
        break;
    }

    if (design.keyLitAtTwo && (is (value, 0) || is (value, 1) || is (value, 2)))
        setKeyImages (is (value, 2));
}

void LedSelectorSwitch::buttonClicked (juce::Button* button)
{
    // The LEDs register this listener too, so anything but a push button is turned away.
    auto isOwnButton = std::any_of (buttons.begin(), buttons.end(), [button] (auto& b) { return b.get() == button; });
    if (! isOwnButton)
        return;

    auto current = getValue();

    switch (design.stepping)
    {
        case Stepping::cycle:
            // With top value 2 the presses run 0, 1, 2, 0. A value already above the top also goes
            // to 0.
            setValue (current < (double) design.topValue ? current + 1.0 : 0.0, juce::sendNotificationAsync);
            break;

        case Stepping::downUp:
            // The first button in the Design is the down button. The setValue call without a
            // notification argument uses the slider's default, which is asynchronous as well.
            if (button == buttons.front().get())
                setValue (current - 1.0, juce::sendNotificationAsync);
            else
                setValue (current + 1.0);
            break;

        case Stepping::toggle:
            // The state read here is the one after the click: a press on a dark button gives 2, a
            // press on a lit one gives 1.
            setValue (button->getToggleState() ? 2.0 : 1.0, juce::sendNotificationAsync);
            break;
    }
}
