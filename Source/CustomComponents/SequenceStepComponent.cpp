/*
 * Builds the controls of one sequencer column, places them by fractions of its size and turns
 * their changes into writes to the current sound. Note fields report through
 * changeListenerCallback, flag buttons through buttonClicked, velocity and modulation through
 * sliderValueChanged. Each callback reads its control first, then hands editStepAndSend a small
 * function that does the write under the lock. All of them write to the step in stepIndex, so
 * setStepID has to come before edits meant for another step.
 */
#include "CustomComponents/SequenceStepComponent.h"
#include "BinaryData.h"
#include "PluginProcessor.h"

namespace
{
    const juce::Colour stepNumberColour { 0xffebebeb };
    const juce::Colour noteColour { 200, 150, 50 }, dimNoteColour { 69, 55, 19 };
    const juce::Colour amountBarColour { 0xc5605406 };
    const juce::Colour valueColour { 200, 150, 50 }, dimValueColour { 70, 55, 20 };

    std::unique_ptr<KeySlider> makeKeyField (const juce::String& name)
    {
        auto field = std::make_unique<KeySlider> (nullptr, 0, 127, noteColour);
        field->setName (name);
        field->setRange (0, 127);
        return field;
    }

    std::unique_ptr<juce::ImageButton> makeFlagButton (const juce::String& name, const char* png, int pngSize)
    {
        auto button = std::make_unique<juce::ImageButton> (name);
        button->setButtonText ("new button");
        // The button flips its own state before it calls its listeners, so buttonClicked reads the
        // new state.
        button->setClickingTogglesState (true);
        // Only the "on" picture is given. An unlit flag draws nothing, and the key printed on the
        // page behind it shows through.
        button->setImages (false, true, false,
                           juce::Image(), 1.0f, juce::Colour(),
                           juce::Image(), 1.0f, juce::Colour(),
                           juce::ImageCache::getFromMemory (png, pngSize), 1.0f, juce::Colour());
        return button;
    }

    std::unique_ptr<Kolt9_NumSlider> makeValueField (const juce::String& name, double maximum, int dragSensitivity)
    {
        auto field = std::make_unique<Kolt9_NumSlider> (name);
        field->setRange (0.0, maximum, 1.0);
        field->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        field->setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
        // The sensitivity is the drag in pixels that covers the whole range: 127 over 100 pixels
        // and 255 over 200 both give about 1.27 per pixel.
        field->setMouseDragSensitivity (dragSensitivity);
        // A drag reports once, when the mouse is released. Without this each step of the drag
        // would send the whole sequence.
        field->setChangeNotificationOnlyOnRelease (true);
        return field;
    }

    void setKeyColours (KeySlider& field, juce::Colour text)
    {
        field.setColours (juce::Colours::transparentBlack, text, juce::Colours::grey,
                          juce::Colours::black, juce::Colours::black, juce::Colours::whitesmoke);
    }

    void setValueColours (Kolt9_NumSlider& field, juce::Colour bar, juce::Colour text)
    {
        field.setBarColour (bar);
        field.getLabel()->setColour (juce::Label::textColourId, text);
    }
}

SequenceStepComponent::SequenceStepComponent (PluginAudioProcessor* p)
    : processor (p)
{
    pitch1 = makeKeyField ("Pitch1");
    pitch2 = makeKeyField ("Pitch2");
    for (auto* field : { pitch1.get(), pitch2.get() })
    {
        addAndMakeVisible (*field);
        field->addChangeListener (this);
        setKeyColours (*field, noteColour);
    }

    stepNumber = std::make_unique<juce::Label> ("new label", "12");
    stepNumber->setFont (juce::Font (13.0f, juce::Font::plain));
    stepNumber->setJustificationType (juce::Justification::centred);
    stepNumber->setEditable (false, false, false);
    stepNumber->setColour (juce::Label::backgroundColourId, juce::Colour (0x00ff1f1f));
    stepNumber->setColour (juce::Label::textColourId, stepNumberColour);
    stepNumber->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    stepNumber->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    addAndMakeVisible (*stepNumber);

    tieButton = makeFlagButton ("Tie", BinaryData::sequencerTieButtonOn_png, BinaryData::sequencerTieButtonOn_pngSize);
    restButton = makeFlagButton ("Rest", BinaryData::sequencerRestButtonOn_png, BinaryData::sequencerRestButtonOn_pngSize);
    skipButton = makeFlagButton ("Skip", BinaryData::sequencerSkipButtonOn_png, BinaryData::sequencerSkipButtonOn_pngSize);
    ratchetButton = makeFlagButton ("Ratchet", BinaryData::sequencerRatchetButtonOn_png, BinaryData::sequencerRatchetButtonOn_pngSize);
    for (auto* button : { tieButton.get(), restButton.get(), skipButton.get(), ratchetButton.get() })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }

    velocity = makeValueField ("Velocity", 127.0, 100);
    velocity->setDisplayBar (true, false);
    modulation = makeValueField ("Modulation", 255.0, 200);
    modulation->setDisplayBar (true, true);
    modulation->setOffset (-128);
    for (auto* field : { velocity.get(), modulation.get() })
    {
        addAndMakeVisible (*field);
        field->addListener (this);
    }

    setSize (79, 213);
}

SequenceStepComponent::~SequenceStepComponent()
{
    // The fields are members, destroyed only after this body, so both can still be reached here.
    // The pointers are public: whoever empties one earlier breaks this.
    pitch1->removeChangeListener (this);
    pitch2->removeChangeListener (this);
}

void SequenceStepComponent::resized()
{
    using L = Layout;
    // At the design width of 79 these round to x = 2, w = 75, half = 36 and right = 41, so a pair
    // of flags ends at 41 + 36 = 77, level with the full-width fields at 2 + 75.
    const auto x = proportionOfWidth (L::left), w = proportionOfWidth (L::fullWidth), h = proportionOfHeight (L::rowHeight);
    const auto half = proportionOfWidth (L::halfWidth), right = proportionOfWidth (L::right);

    // The number is placed by its centre: at width 79 that is 38 - 39 / 2 = 19 for the left edge,
    // with integer division.
    stepNumber->setBounds (proportionOfWidth (L::numberCentre) - proportionOfWidth (L::numberWidth) / 2, 0,
                           proportionOfWidth (L::numberWidth), proportionOfHeight (L::numberHeight));
    pitch1->setBounds (x, proportionOfHeight (L::pitch1Y), w, h);
    pitch2->setBounds (x, proportionOfHeight (L::pitch2Y), w, h);
    velocity->setBounds (x, proportionOfHeight (L::velocityY), w, h);
    modulation->setBounds (x, proportionOfHeight (L::modulationY), w, h);
    restButton->setBounds (x, proportionOfHeight (L::restTieY), half, h);
    tieButton->setBounds (right, proportionOfHeight (L::restTieY), half, h);
    skipButton->setBounds (x, proportionOfHeight (L::skipRatchetY), half, h);
    ratchetButton->setBounds (right, proportionOfHeight (L::skipRatchetY), half, h);
}

void SequenceStepComponent::setStepID (int step)
{
    stepIndex = step;
}

// Changes looks only: a dimmed column still takes edits and sends them.
void SequenceStepComponent::setEnabledColours (bool enabled)
{
    stepNumber->setColour (juce::Label::textColourId, enabled ? stepNumberColour : juce::Colours::darkgrey);

    for (auto* field : { pitch1.get(), pitch2.get() })
        setKeyColours (*field, enabled ? noteColour : dimNoteColour);

    // withAlpha replaces the bar colour's own alpha (0xc5, about 0.77) with 0.25; it does not
    // multiply the two.
    for (auto* field : { velocity.get(), modulation.get() })
        setValueColours (*field, enabled ? amountBarColour : amountBarColour.withAlpha (0.25f), enabled ? valueColour : dimValueColour);

    for (auto* button : { tieButton.get(), restButton.get(), skipButton.get(), ratchetButton.get() })
        button->setAlpha (enabled ? 1.0f : 0.3f);
}

// This template can be defined here rather than in the header because its callers are all below in
// the same source file. The edit runs at once, before the function returns, and must not keep the
// reference it is given: the sound may be replaced once the lock is released.
template <typename Edit>
void SequenceStepComponent::editStepAndSend (Edit&& edit)
{
    if (processor == nullptr)
        return;

    // The MIDI thread may replace the current sound at any time: change it only under its lock.
    // A step outside the sequence changes nothing (and is still sent, as after any edit).
    {
        const juce::ScopedLock guard (processor->currentPresetLock);
        // The edits rely on this range check: they cast stepIndex to an unsigned type and index
        // with it, and a negative one would become a huge index.
        if (processor->currentPreset != nullptr && stepIndex >= 0 && stepIndex < SysexReader::numSteps)
            edit (processor->currentPreset->sequence);
    }

    // The inner block has ended, so the lock taken there is released before the send starts.
    processor->sendActiveSequenceToHardware();
}

void SequenceStepComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* field = dynamic_cast<KeySlider*> (source);
    if (field == nullptr)
        return;

    // Limited before the cast, since -1 would wrap to 65535 in 16 bits.
    const auto note = (juce::uint16) juce::jlimit (0, 127, field->getValue());
    // The name decides which note is written, so it must match the names given in the constructor.
    // With another name nothing is written, yet the sequence is still sent.
    const auto name = field->getName();
    editStepAndSend ([this, &name, note] (SysexReader::CArpeg& sequence)
    {
        auto& step = sequence.steps[(size_t) stepIndex];
        if (name == "Pitch1")
            step.pitch1 = note;
        else if (name == "Pitch2")
            step.pitch2 = note;
    });
}

void SequenceStepComponent::buttonClicked (juce::Button* button)
{
    const auto on = button->getToggleState();
    // Tie and rest are stored in the step itself as 0 or 1. Skip and ratchet are set through the
    // sequence, which is told the step's index.
    editStepAndSend ([this, button, on] (SysexReader::CArpeg& sequence)
    {
        auto& step = sequence.steps[(size_t) stepIndex];
        if (button == tieButton.get())
            step.tie = on ? 1 : 0;
        else if (button == restButton.get())
            step.rest = on ? 1 : 0;
        else if (button == skipButton.get())
            sequence.SetSkipBit ((juce::uint16) stepIndex, on);
        else if (button == ratchetButton.get())
            sequence.SetRatchetBit ((juce::uint16) stepIndex, on);
    });
}

void SequenceStepComponent::sliderValueChanged (juce::Slider* slider)
{
    // Shift held when a change is reported switches that field to velocity-based dragging for good.
    if (juce::ModifierKeys::currentModifiers.isShiftDown())
        slider->setVelocityBasedMode (true);

    // The limit covers the wider of the two fields, modulation; velocity is held to 127 by its own
    // slider range.
    const auto value = (juce::uint16) juce::jlimit (0, 255, (int) slider->getValue());
    editStepAndSend ([this, slider, value] (SysexReader::CArpeg& sequence)
    {
        auto& step = sequence.steps[(size_t) stepIndex];
        if (slider == velocity.get())
            step.velocity = value;
        else if (slider == modulation.get())
            step.modulation = value;
    });
}
