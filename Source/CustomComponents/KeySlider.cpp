/*
 * Turns vertical drags and typed text into a MIDI note held between minimum and maximum, and shows
 * it by name in a label. The label lets the mouse through, so drags and double clicks reach the
 * slider itself, which opens the label's editor on a double click. Both ways of changing the note
 * go through setValue, which notifies nobody; mouseUp and labelTextChanged send the change message
 * afterwards. Until the first setValue the value is 0, not yet held in the range, and the label
 * shows "-".
 */
#include "CustomComponents/KeySlider.h"

namespace
{
    const char* const noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // Large enough for any note arithmetic, small enough that 12 times it cannot overflow.
    constexpr juce::int64 saturation = 1000000000;

    /** The number at the start of the text (an optional "-", then digits; a leading "-" after
        the digits ends it), as juce::String::getIntValue reads it, but held at +-saturation
        instead of wrapping round when the digits go on and on. */
    juce::int64 leadingInteger (const juce::String& text)
    {
        auto p = text.getCharPointer();
        const bool negative = *p == '-';
        if (negative)
            ++p;

        juce::int64 v = 0;
        // Capping after each digit keeps v * 10 well within 64 bits, however many digits follow.
        for (; *p >= '0' && *p <= '9'; ++p)
            v = juce::jmin (saturation, v * 10 + (juce::int64) (*p - '0'));

        return negative ? -v : v;
    }
}

KeySlider::KeySlider (juce::ChangeListener* listener, int minimumValue, int maximumValue, juce::Colour textColour)
    : constructionListener (listener), minimum (minimumValue), maximum (maximumValue)
{
    if (constructionListener != nullptr)
        addChangeListener (constructionListener);

    addAndMakeVisible (label);
    label.setFont (juce::Font (12.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false, true, false);
    label.setColour (juce::Label::textColourId, textColour);
    label.setColour (juce::TextEditor::textColourId, textColour);
    label.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::lightgrey);
    label.setInterceptsMouseClicks (false, false);
    label.addListener (this);
}

KeySlider::~KeySlider()
{
    if (constructionListener != nullptr)
        removeChangeListener (constructionListener);
}

void KeySlider::resized()
{
    label.setBounds (getLocalBounds());
}

juce::String KeySlider::getNoteName (int note)
{
    // The remainder of a negative note is negative or 0, and a negative one would index before the
    // table; only multiples of 12 pass. For 61 the index is 1 and the octave 61 / 12 - 2 = 3, so
    // "C#3".
    if (note < 0 && note % 12 != 0)
        return "-";

    return juce::String (noteNames[note % 12]) + juce::String (note / 12 - 2);
}

void KeySlider::setValue (int newValue, bool)
{
    value = juce::jlimit (minimum, maximum, newValue);

    // A change from elsewhere must not overwrite what the user is typing. Setting the text without
    // notification keeps it from coming back through labelTextChanged.
    if (! label.isBeingEdited())
        label.setText (getNoteName (value), juce::dontSendNotification);

    repaint();
}

void KeySlider::setRange (int newMinimum, int newMaximum)
{
    minimum = newMinimum;
    maximum = newMaximum;
}

void KeySlider::setColours (juce::Colour background, juce::Colour text, juce::Colour outline,
                            juce::Colour editorText, juce::Colour editorHighlightedText, juce::Colour editorBackground)
{
    label.setColour (juce::Label::backgroundColourId, background);
    label.setColour (juce::Label::textColourId, text);
    label.setColour (juce::Label::outlineColourId, outline);
    label.setColour (juce::TextEditor::textColourId, editorText);
    label.setColour (juce::TextEditor::highlightedTextColourId, editorHighlightedText);
    label.setColour (juce::TextEditor::backgroundColourId, editorBackground);
}

void KeySlider::mouseDown (const juce::MouseEvent& e)
{
    dragAccumulator = 0.0f;
    lastDragDistance = 0;
    e.source.enableUnboundedMouseMovement (true, false);
}

void KeySlider::mouseDrag (const juce::MouseEvent& e)
{
    const auto distance = e.getDistanceFromDragStartY();
    if (distance == lastDragDistance)
        return;

    // Moving up raises the note; each step needs more than the threshold in one direction,
    // and at most one step is taken per drag event.
    dragAccumulator += (float) (lastDragDistance - distance);
    lastDragDistance = distance;

    auto newValue = value;
    // Moving 7 pixels up gives 7, which is over the threshold of 6, so the note rises by one. The
    // sum then restarts at 0: a jump of 30 pixels in one event also makes a single step, and its
    // rest is dropped.
    if (dragAccumulator < (float) -stepThreshold)
    {
        dragAccumulator = 0.0f;
        --newValue;
    }
    if (dragAccumulator > (float) stepThreshold)
    {
        dragAccumulator = 0.0f;
        ++newValue;
    }

    setValue (newValue);
}

void KeySlider::mouseUp (const juce::MouseEvent& e)
{
    e.source.enableUnboundedMouseMovement (false);
    sendChangeMessage();
}

void KeySlider::mouseDoubleClick (const juce::MouseEvent&)
{
    label.showEditor();
}

std::optional<juce::int64> KeySlider::parseTypedNote (const juce::String& typed)
{
    const auto text = typed.toUpperCase().retainCharacters ("0123456789ABCDEFG#-");

    if (text.isEmpty() || ! text.containsAnyOf ("0123456789"))
        return std::nullopt;

    if (text.containsOnly ("0123456789"))
    {
        const auto number = leadingInteger (text);
        if (number >= 128)
            return std::nullopt;
        return number;
    }

    if (text.startsWithChar ('-') || text.startsWithChar ('#'))
        return std::nullopt;

    // Without the letters and "#" only the octave is left: "C#-1" gives "-1". It has no lower
    // bound here; labelTextChanged holds very low notes at the minimum.
    const auto octave = leadingInteger (text.retainCharacters ("0123456789-"));
    if (octave > 8)
        return std::nullopt;

    juce::int64 note = 0;
    switch (text[0])
    {
        case 'C': note = 0; break;
        case 'D': note = 2; break;
        case 'E': note = 4; break;
        case 'F': note = 5; break;
        case 'G': note = 7; break;
        case 'A': note = 9; break;
        case 'B': note = 11; break;
        // Reached by a text that begins with a digit but is not a plain number: "3C" counts as C3.
        default:  note = 0; break;
    }

    if (text.containsChar ('#'))
        ++note;

    // The 24 undoes the octave offset of getNoteName: "A3" is 9 + 36 + 24 = 69 and "C-2" is 0.
    return note + 12 * octave + 24;
}

void KeySlider::labelTextChanged (juce::Label*)
{
    const auto typed = parseTypedNote (label.getText());

    if (! typed.has_value())
    {
        // Writes the current note's name back over the refused text; no change message follows.
        setValue (value);
        return;
    }

    // Limited in 64 bits before the cast, because a hugely negative octave can give about
    // -12000000000, which a 32-bit int cannot hold.
    setValue ((int) juce::jlimit ((juce::int64) minimum, (juce::int64) maximum, *typed));
    sendChangeMessage();
}
