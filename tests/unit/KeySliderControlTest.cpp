/*
 * Exercises the KeySlider field from the outside: how it names notes, holds a value in its range,
 * reads typed text and passes colours to its label. Tests set a value in code or type into the
 * label, then compare value, label text and the number of change callbacks. The message loop is
 * pumped before that number is read, so a callback still waiting in the queue is counted too.
 */
#include <gtest/gtest.h>
#include "CustomComponents/KeySlider.h"
#include "MessageLoop.h"
#include "ControlInput.h"

namespace
{
    using MessageLoop::pump;

    struct ChangeCount : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };

    struct Field
    {
        // Declared before the slider, which is given its address: members are destroyed in reverse
        // order, so the listener outlives the slider.
        ChangeCount changes;
        KeySlider slider { &changes, 0, 127, juce::Colours::orange };

        explicit Field (int value = 60) { slider.setSize (75, 29); slider.setValue (value); }
    };
}

TEST (KeySlider, NamesNotesWithTheirOctave)
{
    // Octaves start at -2, so 61 is 5 * 12 + 1, which gives C# in octave 5 - 2 = 3. Below zero
    // only the multiples of 12 listed here have a name; -1 and -13 show the dash.
    const std::vector<std::pair<int, const char*>> cases {
        { 60, "C3" }, { 0, "C-2" }, { 127, "G8" }, { 61, "C#3" }, { 71, "B3" }, { 72, "C4" },
        { 11, "B-2" }, { 12, "C-1" }, { 23, "B-1" }, { 24, "C0" }, { 118, "A#7" },
        { -12, "C-3" }, { -24, "C-4" }, { -1, "-" }, { -13, "-" },
    };
    for (auto& [note, name] : cases)
        EXPECT_EQ (KeySlider::getNoteName (note), name) << note;
}

TEST (KeySlider, ShowsTheValueHeldInItsRange)
{
    ChangeCount changes;
    KeySlider field (&changes, 0, 127, juce::Colours::orange);
    EXPECT_EQ (field.getLabel().getText(), "-");
    EXPECT_EQ (field.getLabel().getName(), "new label");

    for (auto [set, held, shown] : { std::tuple (60, 60, "C3"), std::tuple (200, 127, "G8"), std::tuple (-5, 0, "C-2") })
    {
        field.setValue (set, true);
        EXPECT_EQ (field.getValue(), held);
        EXPECT_EQ (field.getLabel().getText(), shown);
    }

    // A new range holds the value only from the next setValue on.
    field.setValue (100);
    // 100 is 8 * 12 + 4, hence E6, and stays although it is now above the maximum. Setting it
    // again brings it down to 64, which is 5 * 12 + 4, hence E3.
    field.setRange (0, 64);
    EXPECT_EQ (field.getValue(), 100);
    EXPECT_EQ (field.getLabel().getText(), "E6");
    field.setValue (field.getValue());
    EXPECT_EQ (field.getValue(), 64);
    EXPECT_EQ (field.getLabel().getText(), "E3");

    pump();
    EXPECT_EQ (changes.count, 0);
}

TEST (KeySlider, ReadsTypedNumbersAndNoteNames)
{
    // Typed text, and the value it gives in the range 0..127 (from 50, D2).
    const std::vector<std::pair<const char*, int>> accepted {
        { "60", 60 }, { "127", 127 }, { "0", 0 }, { "0060", 60 }, { " 6 4 ", 64 },
        { "c3", 60 }, { "C3", 60 }, { "3C", 60 }, { "C#3", 61 }, { "DB3", 62 }, { "E#3", 65 }, { "B#3", 72 },
        { "C-2", 0 }, { "C-3", 0 }, { "G8", 127 }, { "A8", 127 }, { "c#-1", 13 }, { "F3 note", 65 },
        { "C-99999999999999999999", 0 },
    };
    for (auto& [text, expected] : accepted)
    {
        // Starts at 50, a value no entry yields, so each accepted text has to move it. A letter
        // and octave past the ends are clamped: A8 would be 129 and gives 127, C-3 would be -12
        // and gives 0.
        Field f (50);
        typeInto (f.slider.getLabel(), text);
        EXPECT_EQ (f.slider.getValue(), expected) << text;
        EXPECT_EQ (f.slider.getLabel().getText(), KeySlider::getNoteName (expected)) << text;
        pump();
        EXPECT_EQ (f.changes.count, 1) << text;
    }

    // Refused: the field shows its value again and tells nobody.
    for (auto* text : { "128", "200", "C9", "C#", "#3", "-5", "", "xyz", "99999999999", "4294967356",
                        "18446744073709551676", "C4294967299", "C99999999999999999999" })
    {
        // Starts at 60 because the huge numbers would land there if they wrapped: 4294967356 is
        // 2^32 + 60, and C4294967299 would become C3. Value and text would then look right, so
        // only the callback count of zero proves the refusal.
        Field f;
        typeInto (f.slider.getLabel(), text);
        EXPECT_EQ (f.slider.getValue(), 60) << text;
        EXPECT_EQ (f.slider.getLabel().getText(), "C3") << text;
        pump();
        EXPECT_EQ (f.changes.count, 0) << text;
    }
}

TEST (KeySlider, AnAcceptedEntryTellsTheListenerEvenWithoutAChange)
{
    Field f;
    typeInto (f.slider.getLabel(), "60");
    pump();
    EXPECT_EQ (f.slider.getValue(), 60);
    EXPECT_EQ (f.changes.count, 1);
}

TEST (KeySlider, TypingKeepsTheLabelWhileTheValueChanges)
{
    Field f;
    auto& label = f.slider.getLabel();
    label.showEditor();
    // While the editor is open the new value is held at once, but the label text is left alone.
    f.slider.setValue (72);
    EXPECT_EQ (f.slider.getValue(), 72);
    EXPECT_EQ (label.getText(), "C3");
    label.hideEditor (true);
    // Closing the editor with true discards its content. Setting the same 72 again must still
    // refresh the label, so an unchanged value may not skip that step.
    f.slider.setValue (72);
    EXPECT_EQ (label.getText(), "C4");
}

TEST (KeySlider, LabelFollowsTheColoursSet)
{
    Field f;
    auto& label = f.slider.getLabel();
    EXPECT_EQ (label.getBounds(), f.slider.getLocalBounds());
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::orange);
    EXPECT_EQ (label.findColour (juce::TextEditor::backgroundColourId), juce::Colours::lightgrey);

    const juce::Colour text (200, 150, 50);
    // The arguments land in this order: label background, text and outline, then the editor's
    // text, highlighted text and background.
    f.slider.setColours (juce::Colours::transparentBlack, text, juce::Colours::grey,
                         juce::Colours::black, juce::Colours::black, juce::Colours::whitesmoke);
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), text);
    EXPECT_EQ (label.findColour (juce::Label::outlineColourId), juce::Colours::grey);
    EXPECT_EQ (label.findColour (juce::TextEditor::textColourId), juce::Colours::black);
    EXPECT_EQ (label.findColour (juce::TextEditor::highlightedTextColourId), juce::Colours::black);
    EXPECT_EQ (label.findColour (juce::TextEditor::backgroundColourId), juce::Colours::whitesmoke);
}
