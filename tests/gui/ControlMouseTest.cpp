/*
 * Sends made-up mouse events straight to the panel's controls and checks the values, labels and
 * listener calls that result, with no window or real pointer. A gesture object builds each event
 * from a fixed press position, and small listeners record what the controls report. Tests pump the
 * message loop before they read results that may arrive through posted messages. The cases cover
 * drag steps and limits, switches that ignore or follow a drag, and which click opens a field for
 * typing.
 */
#include <gtest/gtest.h>
#include "CustomComponents/KeySlider.h"
#include "CustomComponents/Kolt9_NumSlider.h"
#include "CustomComponents/LedSelectorSwitches.h"
#include "CustomComponents/SetupVarianceSlider.h"
#include "MessageLoop.h"

// Mouse gestures on the panel controls, delivered as the component receives them.
namespace
{
    using MessageLoop::pump;

    // Counts callbacks and not value changes. The tests pump the message loop before they read it,
    // as change messages can be delivered later.
    struct ChangeCount : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };

    // Keeps each value in order, so one comparison checks both how many calls came and what they
    // carried.
    struct ValueChanges : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider* s) override { values.push_back (s->getValue()); }
        std::vector<double> values;
    };

    /** Press, drag and release on one component, as a mouse source delivers them. */
    struct Gesture
    {
        juce::Component& target;
        juce::Point<float> down;
        // Can be changed between gestures, or given as the third initialiser, to press with
        // another button or with Alt held.
        juce::ModifierKeys mods { juce::ModifierKeys::leftButtonModifier };
        juce::Time downTime = juce::Time::getCurrentTime();

        juce::MouseEvent at (juce::Point<float> position, int clicks = 1) const
        {
            // Each event carries the press position, so a control can measure a drag from its
            // start. The last argument says whether the mouse was dragged and is false when the
            // position equals the press, as in a drag that comes back to 0.
            return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                     &target, &target, juce::Time::getCurrentTime(), down, downTime, clicks, position != down };
        }

        void press()                  { target.mouseDown (at (down)); }
        // The distance is from the press, not from the event before: dragBy (-7) twice stays in
        // one place, while -7 then -14 moves on. Negative is up.
        void dragBy (float dy)        { target.mouseDrag (at (down.translated (0.0f, dy))); }
        void dragTo (juce::Point<float> p) { target.mouseDrag (at (p)); }
        // With no argument the release is back at the press position, even after a drag.
        void release (float dy = 0)   { target.mouseUp (at (down.translated (0.0f, dy))); }
        // Sends the double-click event alone; a test that wants the press and release before it
        // sends them itself.
        void doubleClick()            { target.mouseDoubleClick (at (down, 2)); }
    };

    struct Field
    {
        // Declared before the slider, which is given its address and so must be destroyed first.
        ChangeCount changes;
        KeySlider slider { &changes, 0, 127, juce::Colours::orange };
        Field() { slider.setSize (75, 29); slider.setValue (60); }
    };
}

// In the row -3, -6, -9, -14 the note steps to 61 at -9 and the count starts again from there, so
// -14 is just five pixels on and adds nothing. Counted from -7 instead, it would have reached 62.
TEST (KeySliderMouse, DragsOneNotePerSevenPixels)
{
    // Drag positions (pixels from the press, down positive) in one gesture, and the note after each.
    const std::vector<std::pair<std::vector<float>, std::vector<int>>> drags {
        { { -6 }, { 60 } },
        { { -7 }, { 61 } },
        { { -7, 0 }, { 61, 60 } },
        { { -40 }, { 61 } },                       // one fast move: one step only
        { { -3, -6, -9, -14 }, { 60, 60, 61, 61 } },  // the remainder past a step is dropped
        { { 7, 14, 21 }, { 59, 58, 57 } },
        { { -7, -7, -7 }, { 61, 61, 61 } },        // no movement since the last event: nothing
    };

    for (auto& [positions, notes] : drags)
    {
        // A new field for each row, so that each starts at note 60 with no calls counted.
        Field f;
        Gesture g { f.slider, { 30.0f, 14.0f } };
        g.press();
        std::vector<int> seen;
        for (auto dy : positions)
        {
            g.dragBy (dy);
            seen.push_back (f.slider.getValue());
        }
        EXPECT_EQ (seen, notes) << positions.size();
        EXPECT_EQ (f.slider.getLabel().getText(), KeySlider::getNoteName (notes.back()));
        g.release (positions.back());
        pump();
        // One call for the gesture, however many steps it made: three for the row that ends at 57,
        // none for the row that stays at 60.
        EXPECT_EQ (f.changes.count, 1);
    }
}

TEST (KeySliderMouse, DraggingFarPastTheRangeStopsAtTheLimit)
{
    Field f;
    Gesture g { f.slider, { 30.0f, 14.0f } };
    g.press();
    // Each event is seven pixels past the last and gives one step: 60 + 67 = 127 is reached at the
    // 67th, and the other 33 must change nothing.
    for (int i = 1; i <= 100; ++i)
        g.dragBy (-7.0f * (float) i);
    EXPECT_EQ (f.slider.getValue(), 127);
    // Names here put note 60 at C3, so 127, five octaves and seven semitones higher, is G8.
    EXPECT_EQ (f.slider.getLabel().getText(), "G8");
    g.release();
    pump();
    EXPECT_EQ (f.changes.count, 1);
}

TEST (KeySliderMouse, EveryMouseUpTellsTheListenerAndADoubleClickOpensTheLabel)
{
    Field f;
    Gesture g { f.slider, { 30.0f, 14.0f } };
    g.press();
    g.release();
    pump();
    EXPECT_EQ (f.changes.count, 1);
    EXPECT_EQ (f.slider.getValue(), 60);

    g.press();
    g.release();
    g.doubleClick();
    pump();
    // Two releases, two calls: the double-click that follows doesn't show up as a third.
    EXPECT_EQ (f.changes.count, 2);
    EXPECT_TRUE (f.slider.getLabel().isBeingEdited());
    // Closes the text editor and drops its contents before the field is destroyed.
    f.slider.getLabel().hideEditor (true);
}

TEST (LedSelectorSwitchMouse, MostSwitchesIgnorePressesOnThemselves)
{
    Filter_Slope_k slope ("p_Filter_Slope");
    slope.setRange (0, 3, 1);
    slope.setSliderStyle (juce::Slider::LinearHorizontal);
    slope.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
    // Sets 2 as the value for a double-click and also for a single press with Alt held; the test
    // tries both ways.
    slope.setDoubleClickReturnValue (true, 2.0, juce::ModifierKeys::altModifier);
    slope.setValue (1, juce::dontSendNotification);
    ValueChanges changes;
    slope.addListener (&changes);

    // A drag from x = 116 to x = 2 would pull an ordinary horizontal slider towards its minimum;
    // this switch has to stay at 1.
    Gesture g { slope, { 116.0f, 2.0f } };
    g.press();
    g.dragTo ({ 2.0f, 2.0f });
    g.release();
    g.mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    g.press();
    g.release();
    pump();
    EXPECT_EQ (slope.getValue(), 1.0);
    EXPECT_TRUE (changes.values.empty());

    // A double-click is the slider's own: the owner's double-click value, at once.
    g.mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    g.doubleClick();
    EXPECT_EQ (slope.getValue(), 2.0);
    // Checked without a pump in between, so the listener must have been called during the
    // double-click itself, and once.
    EXPECT_EQ (changes.values, std::vector<double> { 2.0 });
    // The listener is declared after the slider and destroyed before it, so it has to be taken off
    // first.
    slope.removeListener (&changes);
}

TEST (LedSelectorSwitchMouse, ModulationSwitchesDragLikeSliders)
{
    Mod_Pitch_Dest_k pitch ("p_Mod1_Pitch_Dest");
    pitch.setRange (0, 2, 1);
    pitch.setSliderStyle (juce::Slider::LinearHorizontal);
    pitch.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
    pitch.setDoubleClickReturnValue (true, 1.0, juce::ModifierKeys::altModifier);
    pitch.setValue (0, juce::dontSendNotification);

    Gesture g { pitch, { 2.0f, 12.0f } };
    g.press();
    // From the left end to x = 73 the value goes from 0 to the top of the range, 2.
    g.dragTo ({ 73.0f, 12.0f });
    g.release();
    pump();
    EXPECT_EQ (pitch.getValue(), 2.0);

    // Here the press with Alt does work: the value goes from 2 back to the 1 set above.
    g.mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    g.press();
    g.release();
    pump();
    EXPECT_EQ (pitch.getValue(), 1.0);
}

TEST (NumericFieldMouse, FieldsOpenTheirLabelsForTyping)
{
    Kolt9_NumSlider number ("Velocity");
    Gesture { number, { 10.0f, 10.0f } }.doubleClick();
    EXPECT_TRUE (number.getLabel()->isBeingEdited());
    number.getLabel()->hideEditor (true);

    SetupVarianceSlider variance ("pitch_variance_int");
    variance.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    variance.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
    // The left button must leave the label closed, even with a double-click, unlike the number
    // field above.
    Gesture left { variance, { 10.0f, 10.0f } };
    left.press();
    left.release();
    left.doubleClick();
    EXPECT_FALSE (variance.getLabel()->isBeingEdited());

    Gesture right { variance, { 10.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier) };
    // The press alone opens the label; no release is sent before the check.
    right.press();
    EXPECT_TRUE (variance.getLabel()->isBeingEdited());
    variance.getLabel()->hideEditor (true);
}
