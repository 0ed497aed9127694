/*
 * Drives three JUCE slider fields that show their value in an editable label, and checks that
 * value and text agree in both directions. On the way out, a test sets the value without
 * notification, lets the message loop run and reads the label. On the way in, it types into the
 * label and reads the stored value, the rewritten text and, in some tests, the notifications a
 * listener collected. The fields differ in how they map one to the other: a whole-number offset,
 * tenths, or a percentage of a 14-bit range.
 */
#include <gtest/gtest.h>
#include "CustomComponents/Kolt9_NumSlider.h"
#include "CustomComponents/SequencerModAmountSlider.h"
#include "CustomComponents/SetupVarianceSlider.h"
#include "MessageLoop.h"
#include "ControlInput.h"

namespace
{
    using MessageLoop::pump;

    /** A field set up the way its owning page sets it. */
    template <typename Field>
    std::unique_ptr<Field> owned (double minimum, double maximum)
    {
        auto field = std::make_unique<Field> ("field");
        field->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        field->setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
        // The step of 1 makes the slider hold whole numbers inside the range, so 10.4 is stored as
        // 10 and a number beyond an end is stored as that end.
        field->setRange (minimum, maximum, 1);
        return field;
    }

    std::unique_ptr<Kolt9_NumSlider> modulationField()
    {
        auto field = owned<Kolt9_NumSlider> (0, 255);
        field->setDisplayBar (true, true);
        // The range has to be in place first: the offset moves the value to 128, and a slider cuts
        // its value to the range it has at that moment.
        field->setOffset (-128);
        field->setSize (75, 29);
        return field;
    }

    // The message loop runs between setting the value and reading the label, so that a refresh
    // still waiting in the loop is not missed.
    juce::String shown (juce::Slider& field, juce::Label& label, double value)
    {
        field.setValue (value, juce::dontSendNotification);
        pump (5);
        return label.getText();
    }
}

TEST (Kolt9_NumSlider, StartsAtItsDefaults)
{
    // Built directly and not through owned(), which would replace the style and range the
    // constructor leaves behind.
    Kolt9_NumSlider field ("Velocity");
    EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (0, 0, 55, 20));
    EXPECT_EQ (field.getLabel()->getName(), "new label");
    EXPECT_EQ (field.getLabel()->getText(), "0");
    EXPECT_EQ (field.getOffset(), 0);
    EXPECT_FALSE (field.getSliderBar()->isVisible());
    EXPECT_FALSE (field.isScrollWheelEnabled());
    EXPECT_EQ (field.getLabel()->getFont().getHeight(), 12.5f);
    EXPECT_EQ (field.getLabel()->findColour (juce::Label::textColourId), juce::Colour (0xffc39604));
    EXPECT_EQ (field.getSliderBar()->findColour (juce::Slider::thumbColourId), juce::Colour (0xc5605406));
    EXPECT_EQ (field.getSliderBar()->getMaximum(), 127.0);
}

TEST (Kolt9_NumSlider, ShowsValuePlusOffsetAndStoresTypedNumbersLessIt)
{
    auto field = modulationField();
    auto& label = *field->getLabel();
    EXPECT_EQ (field->getValue(), 128.0);   // setOffset moves the value to -offset
    EXPECT_EQ (shown (*field, label, 0), "-128");
    EXPECT_EQ (shown (*field, label, 128), "0");
    EXPECT_EQ (shown (*field, label, 255), "127");

    ValueChanges changes;
    field->addListener (&changes);

    // Typed text and the value it stores, in the range 0..255 with offset -128.
    const std::vector<std::pair<const char*, double>> typed {
        { "-20", 108 }, { "0", 128 }, { "127", 255 }, { "-128", 0 }, { "500", 255 },
        { "12.5", 253 }, { "6 4", 192 }, { "99999999999999999999999", 255 }, { "-99999999999999999999", 0 },
    };
    // A typed number has the offset subtracted and is then cut to the range: "-20" gives -20 + 128
    // = 108, and "500" gives 628, stored as 255. Characters that are neither digits nor a sign
    // drop out and the digits close up, so "12.5" reads as 125 and is stored as 253, and "6 4"
    // reads as 64 and is stored as 192.
    for (auto& [text, value] : typed)
    {
        // None of the expected values is 10, so each typed text is a real change and must notify.
        field->setValue (10, juce::dontSendNotification);
        pump (5);
        // Cleared after the loop has run, so that only what the typing causes is counted; exactly
        // one notification may follow.
        changes.values.clear();
        typeInto (label, text);
        EXPECT_EQ (field->getValue(), value) << text;
        EXPECT_EQ (label.getText(), juce::String ((int) value - 128)) << text;
        pump (10);
        EXPECT_EQ (changes.values, std::vector<double> { value }) << text;
    }
    // The listener is declared after the field and so is destroyed before it; it has to be removed
    // while both exist.
    field->removeListener (&changes);
}

TEST (Kolt9_NumSlider, OffsetOneShowsOneToEight)
{
    auto field = owned<Kolt9_NumSlider> (0, 7);
    field->setOffset (1);
    auto& label = *field->getLabel();
    // The offset asks for -1 here, which lies below the range 0..7 and is cut to 0.
    EXPECT_EQ (field->getValue(), 0.0);
    EXPECT_EQ (label.getText(), "1");   // shown at once, although the value stayed 0
    EXPECT_EQ (shown (*field, label, 0), "1");
    EXPECT_EQ (shown (*field, label, 7), "8");

    // "9" stands for 8, one above the range, and ends on 7 just as "8" does.
    for (auto [text, value] : { std::pair ("8", 7.0), std::pair ("9", 7.0), std::pair ("1", 0.0), std::pair ("3", 2.0) })
    {
        typeInto (label, text);
        EXPECT_EQ (field->getValue(), value) << text;
    }
}

TEST (Kolt9_NumSlider, TypedTextWithoutDigitsRestoresTheShownValue)
{
    auto field = owned<Kolt9_NumSlider> (0, 127);
    auto& label = *field->getLabel();
    field->setValue (64, juce::dontSendNotification);
    pump();
    ValueChanges changes;
    field->addListener (&changes);

    for (auto* text : { "abc", "", " " })
    {
        typeInto (label, text);
        EXPECT_EQ (label.getText(), "64") << text;
        EXPECT_EQ (field->getValue(), 64.0);
    }
    // The loop runs once more before the list is checked, so a notification sent late would still
    // be caught.
    pump();
    EXPECT_TRUE (changes.values.empty());
    field->removeListener (&changes);
}

TEST (Kolt9_NumSlider, MovesItsLevelBarWithTheValue)
{
    auto velocity = owned<Kolt9_NumSlider> (0, 127);
    velocity->setDisplayBar (true, false);
    EXPECT_TRUE (velocity->getSliderBar()->isVisible());
    for (auto [value, bar] : { std::pair (0.0, 0.0), std::pair (64.0, 64.0), std::pair (127.0, 127.0) })
    {
        velocity->setValue (value, juce::dontSendNotification);
        pump (5);
        EXPECT_EQ (velocity->getSliderBar()->getValue(), bar) << value;
    }

    // The bar spans value + offset over maximum + offset: 1..64 in 0..63 with offset 1.
    auto step = owned<Kolt9_NumSlider> (0, 63);
    step->setOffset (1);
    step->setValue (31, juce::dontSendNotification);
    pump();
    EXPECT_EQ (step->getSliderBar()->getValue(), 64.0);   // 32 / 64 * 127 = 63.5, rounded by the bar's step

    // A range whose maximum + offset is 0 leaves the bar empty instead of dividing by zero.
    auto degenerate = owned<Kolt9_NumSlider> (-10, 10);
    degenerate->setOffset (-10);
    degenerate->setValue (5, juce::dontSendNotification);
    pump();
    EXPECT_EQ (degenerate->getLabel()->getText(), "-5");
    EXPECT_EQ (degenerate->getSliderBar()->getValue(), 0.0);
}

TEST (Kolt9_NumSlider, BipolarBarGrowsFromTheCentreOnNarrowFields)
{
    // Value, then the bar's left edge and width on a field 75 pixels wide.
    const std::vector<std::tuple<double, float, float>> cases {
        { 128, 37.5f, 0.0f }, { 0, 0.0f, 37.5f }, { 64, 18.75f, 18.75f }, { 127, 37.20703f, 0.29297f },
        { 129, 37.5f, 0.29297f }, { 255, 37.5f, 37.20703f },
    };
    for (auto [value, x, width] : cases)
    {
        // The centre is 128 and one unit is 75 / 256 = 0.29297 pixels wide. Value 64 therefore
        // starts at 64 * 0.29297 = 18.75 and reaches to 37.5. The two sides are not equal: 0 fills
        // the whole left half, but 255 is only 127 units from the centre and stops at 74.707.
        auto area = Kolt9_NumSlider::getBipolarBarArea (value, 75.0f);
        EXPECT_NEAR (area.getX(), x, 1.0e-3) << value;
        EXPECT_NEAR (area.getWidth(), width, 1.0e-3) << value;
        EXPECT_EQ (area.getY(), 1.0f);
        EXPECT_EQ (area.getHeight(), 40.0f);
    }
}

TEST (Kolt9_NumSlider, BipolarBarIsPainted)
{
    auto field = modulationField();
    field->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::white);
    auto paintAt = [&field] (double value)
    {
        field->setValue (value, juce::dontSendNotification);
        pump (5);
        // The image starts out transparent, so an alpha of 0 means that nothing was painted at
        // that pixel. Calling paint directly draws the field alone, without its child components.
        juce::Image image (juce::Image::ARGB, field->getWidth(), field->getHeight(), true);
        juce::Graphics g (image);
        field->paint (g);
        return image;
    };

    // Inside the outline: empty at 128, the left half filled at 0, the right half at 255.
    auto centre = paintAt (128);
    // On a width of 75 the centre is at 37.5, so column 20 tests the left half and column 55 the
    // right one.
    EXPECT_EQ (centre.getPixelAt (20, 14).getAlpha(), 0);
    EXPECT_EQ (centre.getPixelAt (55, 14).getAlpha(), 0);
    auto left = paintAt (0);
    EXPECT_GT (left.getPixelAt (20, 14).getAlpha(), 0);
    EXPECT_EQ (left.getPixelAt (55, 14).getAlpha(), 0);
    auto right = paintAt (255);
    EXPECT_EQ (right.getPixelAt (20, 14).getAlpha(), 0);
    EXPECT_GT (right.getPixelAt (55, 14).getAlpha(), 0);
    EXPECT_EQ (right.getPixelAt (0, 0), juce::Colours::white);
}

TEST (SetupVarianceSlider, ShowsTenthsOfItsValueInCents)
{
    auto field = owned<SetupVarianceSlider> (0, 400);
    auto& label = *field->getLabel();
    EXPECT_EQ (SetupVarianceSlider ("x").getLabel()->getText(), "0.0 c");
    EXPECT_EQ (field->getWidth(), 70);
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centredRight);

    for (auto [value, text] : { std::pair (25.0, "2.5 c"), std::pair (0.0, "0.0 c"), std::pair (400.0, "40.0 c"), std::pair (7.0, "0.7 c") })
        EXPECT_EQ (shown (*field, label, value), text);

    // Typed cents are multiplied by ten, rounded to the step and cut to 0..400: "1.04" gives 10.4,
    // stored as 10 and shown as "1.0 c", while "41" gives 410, stored as 400.
    for (auto [text, value, display] : { std::tuple ("2.5 c", 25.0, "2.5 c"), std::tuple ("41", 400.0, "40.0 c"),
                                         std::tuple ("-3", 0.0, "0.0 c"), std::tuple ("1.04", 10.0, "1.0 c"),
                                         std::tuple ("99999999999999999999999", 400.0, "40.0 c") })
    {
        typeInto (label, text);
        EXPECT_EQ (field->getValue(), value) << text;
        EXPECT_EQ (label.getText(), display) << text;
    }

    // Text without a number brings back what the last case above left, 400.
    typeInto (label, "cents");
    EXPECT_EQ (label.getText(), "40.0 c");
    EXPECT_EQ (field->getValue(), 400.0);
}

TEST (SequencerModAmountSlider, ShowsAPercentageOrOff)
{
    auto field = owned<SequencerModAmountSlider> (0, 16383);
    auto& label = *field->getLabel();
    EXPECT_EQ (field->getWidth(), 40);
    EXPECT_EQ (label.getFont().getHeight(), 13.0f);

    const std::vector<std::pair<double, const char*>> cases {
        { 0, "OFF" }, { 81, "OFF" }, { 82, "1%" }, { 8192, "50%" }, { 16383, "100%" }, { 163, "1%" }, { 164, "1%" }, { 246, "2%" },
    };
    // The percentage is rounded to the nearest whole number, and 0 reads "OFF": 81 / 16383 is
    // 0.494 %, 82 is 0.501 % and 246 is 1.502 %, which shows as 2%.
    for (auto& [value, text] : cases)
        EXPECT_EQ (shown (*field, label, value), text) << value;

    ValueChanges changes;
    field->addListener (&changes);
    // Typing takes the reverse path: 50 % of 16383 is 8191.5, rounded to 8192, and 0.5 % is 81.9,
    // rounded to 82.
    for (auto [text, value, display] : { std::tuple ("50%", 8192.0, "50%"), std::tuple ("100", 16383.0, "100%"),
                                         std::tuple ("0.5", 82.0, "1%"), std::tuple ("-5", 0.0, "OFF") })
    {
        field->setValue (1000, juce::dontSendNotification);
        pump (5);
        typeInto (label, text);
        pump (10);
        EXPECT_EQ (field->getValue(), value) << text;
        EXPECT_EQ (label.getText(), display) << text;
    }
    // The resets to 1000 are silent, so the count is one notification for each of the four typed
    // texts.
    EXPECT_EQ (changes.values.size(), 4u);

    // A typed amount that maps to the value already held leaves the typing as it was.
    field->setValue (8192, juce::dontSendNotification);
    pump();
    typeInto (label, "50");
    pump();
    EXPECT_EQ (label.getText(), "50");
    field->removeListener (&changes);
}

TEST (NumericFields, AValueArrivingWhileTypingDoesNotOverwriteIt)
{
    auto field = owned<Kolt9_NumSlider> (0, 127);
    auto& label = *field->getLabel();
    field->setValue (10, juce::dontSendNotification);
    pump();

    label.showEditor();
    label.getCurrentTextEditor()->setText ("4", false);
    // Arrives while the editor is open: the slider takes the 99, but the typed "4" has to survive.
    field->setValue (99, juce::dontSendNotification);
    pump();
    EXPECT_EQ (label.getCurrentTextEditor()->getText(), "4");

    // Cancelled: the label keeps its earlier text until the value next changes.
    label.hideEditor (true);
    EXPECT_EQ (label.getText(), "10");
    // Has to differ from the 99 already held, since setting a slider to its present value changes
    // nothing and would not refresh the label.
    field->setValue (98, juce::dontSendNotification);
    pump();
    EXPECT_EQ (label.getText(), "98");

    auto amount = owned<SequencerModAmountSlider> (0, 16383);
    amount->getLabel()->showEditor();
    amount->setValue (8192, juce::dontSendNotification);
    pump();
    amount->getLabel()->hideEditor (true);
    // The value is now 8192, which would read "50%", but it arrived during editing and so the
    // older text stands.
    EXPECT_EQ (amount->getLabel()->getText(), "OFF");
}
