/*
 * Runs a step sequencer page that shows one set of columns at a time out of a longer sequence. An
 * edit reaches the processor as a host parameter, as a write to the current preset's sequence
 * under currentPresetLock, or, for the first and last step, as both. Slider changes, discarding
 * and randomizing then ask the processor to send the active sequence and refill the page. The
 * refill takes the step range from the host parameters but the step contents from the preset, so
 * code that moves the range has to set both.
 */
#include "PanelSequencer.h"
#include "Editor/EmbeddedImages.h"
#include "Panels/SequencerDestinations.h"
#include "Panels/SynthPanelBinding.h"
#include "PluginProcessor.h"
#include "Presets/SequenceRandomizer.h"
#include "Protocol/ValueCoding.h"

namespace
{
    constexpr int stepsPerPage = SequencerLayout::numColumns;
    // ARGB: the alpha 0x30 is 48 of 255, so about 19 percent yellow is laid over the arrow.
    const juce::Colour arrowHoverOverlay { 0x30ffff00 };

    std::unique_ptr<juce::ImageButton> makeKey (const juce::String& name = {})
    {
        auto button = std::make_unique<juce::ImageButton> (name);
        // With null over and down images, ImageButton falls back to the normal picture in those
        // states.
        button->setImages (false, true, true,
                           EmbeddedImages::get ("pushbutton_rectangleOff_png"), 1.0f, juce::Colour(),
                           juce::Image(), 1.0f, juce::Colour(),
                           juce::Image(), 1.0f, juce::Colour());
        return button;
    }

    std::unique_ptr<juce::ImageButton> makeArrow (bool up)
    {
        auto off = EmbeddedImages::get (up ? "arrow_upOff_10px_png" : "arrow_downOff_10px_png");
        auto on = EmbeddedImages::get (up ? "arrow_upOn_10px_png" : "arrow_downOn_10px_png");
        auto button = std::make_unique<juce::ImageButton>();
        button->setImages (false, true, true,
                           off, 0.8f, juce::Colour(),
                           off, 1.0f, arrowHoverOverlay,
                           on, 1.0f, juce::Colour());
        // The click comes at the press instead of the release, so an arrow steps at once and then
        // repeats while held.
        button->setTriggeredOnMouseDown (true);
        return button;
    }

    template <typename Field>
    std::unique_ptr<Field> makeField (const juce::String& name, double minimum, double maximum)
    {
        auto field = std::make_unique<Field> (name);
        // The interval of 1.0 keeps the values whole, so the casts to int elsewhere lose nothing.
        field->setRange (minimum, maximum, 1.0);
        field->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        field->setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
        return field;
    }
}

// The order matters: buildChildren has to come before setSize, because the resized call that
// follows from it dereferences every control.
PanelSequencer::PanelSequencer (PluginAudioProcessor* p) : processor (p)
{
    buildChildren();

    backgroundImage = EmbeddedImages::get ("sequencer_background_png");
    for (auto& item : SequencerDestinations::items())
        seqModDest_k->addItem (item.text, item.id);

    setSize (SequencerLayout::designWidth, SequencerLayout::designHeight);
    // No notification, since a click message would run choosePage and refill the columns in the
    // middle of construction.
    pageButtons[0]->setToggleState (true, juce::dontSendNotification);
    pointColumnsAtCurrentPage();

    modOnly_k->setClickingTogglesState (true);
    for (auto& button : pageButtons)
        button->setClickingTogglesState (true);
    ratchetCount_k->setOffset (1);
    lookApplied = false;

    // Milliseconds: the first repeat comes after 700, the next ones 250 apart, shrinking to 200
    // the longer the arrow is held.
    ratchetUp_k->setRepeatSpeed (700, 250, 200);
    ratchetDown_k->setRepeatSpeed (700, 200, 50);
    for (auto* arrow : { firstStepUp_k.get(), firstStepDown_k.get(), lastStepUp_k.get(), lastStepDown_k.get() })
        arrow->setRepeatSpeed (700, 200, 100);
    for (auto* arrow : { modAmountUp_k.get(), modAmountDown_k.get() })
        arrow->setRepeatSpeed (700, 200, 50);
}

PanelSequencer::~PanelSequencer() = default;

// The names given to controls here are what the callbacks look up as parameters, so changing one
// cuts the control off from its parameter. The first and last step fields have none and are
// recognised by pointer.
void PanelSequencer::buildChildren()
{
    for (auto& column : steps)
    {
        column = std::make_unique<SequenceStepComponent> (processor);
        addAndMakeVisible (*column);
    }

    seqModDest_k = std::make_unique<juce::ComboBox> ("p_Seq_Mod_Dest");
    seqModDest_k->setEditableText (false);
    seqModDest_k->setJustificationType (juce::Justification::centredLeft);
    seqModDest_k->setTextWhenNothingSelected ({});
    seqModDest_k->setTextWhenNoChoicesAvailable ("(no choices)");
    addAndMakeVisible (*seqModDest_k);
    seqModDest_k->addListener (this);

    for (auto& button : pageButtons)
    {
        button = makeKey();
        // Turning one page button on turns the others of the group off; JUCE applies this only
        // among children of the same parent.
        button->setRadioGroupId (1);
    }
    modOnly_k = makeKey ("p_Seq_ModOnly");
    loadSequence_k = makeKey();
    saveSequence_k = makeKey();
    discardChanges_k = makeKey();
    randomize_k = makeKey();

    // Steps count from 1 to 64 in the fields but from 0 to 63 in the preset and the parameters.
    lastStep_k = makeField<Kolt9_NumSlider> ({}, 1, 64);
    firstStep_k = makeField<Kolt9_NumSlider> ({}, 1, 64);
    modAmount_k = makeField<SequencerModAmountSlider> ("p_Seq_Mod_Amt", 0, 16383);

    firstStepUp_k = makeArrow (true);
    firstStepDown_k = makeArrow (false);
    lastStepUp_k = makeArrow (true);
    lastStepDown_k = makeArrow (false);
    modAmountUp_k = makeArrow (true);
    modAmountDown_k = makeArrow (false);

    ratchetCount_k = makeField<Kolt9_NumSlider> ("p_Ratchet_Count", 0, 7);
    ratchetUp_k = makeArrow (true);
    ratchetDown_k = makeArrow (false);

    // Children in the order they were made, which is also their order on the page.
    for (auto& button : pageButtons)
        addAndMakeVisible (*button);
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             modOnly_k.get(), loadSequence_k.get(), saveSequence_k.get(), discardChanges_k.get(), randomize_k.get(),
             lastStep_k.get(), firstStep_k.get(), modAmount_k.get(),
             firstStepUp_k.get(), firstStepDown_k.get(), lastStepUp_k.get(), lastStepDown_k.get(),
             modAmountUp_k.get(), modAmountDown_k.get(), ratchetCount_k.get(), ratchetUp_k.get(), ratchetDown_k.get() })
    {
        addAndMakeVisible (*child);
        // The cast finds the right listener list, so a button or slider added to this list reports
        // its changes without further code.
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->addListener (this);
        else if (auto* slider = dynamic_cast<juce::Slider*> (child))
            slider->addListener (this);
    }
    for (auto& button : pageButtons)
        button->addListener (this);
}

//==============================================================================
void PanelSequencer::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    EmbeddedImages::drawStretched (g, backgroundImage, getLocalBounds());
}

void PanelSequencer::resized()
{
    using namespace SequencerLayout;
    const auto w = getWidth(), h = getHeight();

    for (int i = 0; i < numColumns; ++i)
        steps[(size_t) i]->setBounds (column (i).at (w, h));

    auto place = [w, h] (juce::Component& child, const Fractions& bounds) { child.setBounds (bounds.at (w, h)); };
    auto placeArrows = [&] (juce::Component& up, juce::Component& down, const Arrows& arrows)
    {
        place (up, arrows.up);
        place (down, arrows.down);
    };

    place (*ratchetCount_k, ratchetField);
    placeArrows (*ratchetUp_k, *ratchetDown_k, ratchetArrows);
    place (*firstStep_k, firstStepField);
    placeArrows (*firstStepUp_k, *firstStepDown_k, firstStepArrows);
    place (*lastStep_k, lastStepField);
    placeArrows (*lastStepUp_k, *lastStepDown_k, lastStepArrows);
    place (*seqModDest_k, destinationBox);
    place (*modAmount_k, modAmountField);
    placeArrows (*modAmountUp_k, *modAmountDown_k, modAmountArrows);
    place (*modOnly_k, modOnlyButton);

    // The order has to match SequencerLayout::memoryButtons, as the two are paired by index.
    const std::array<juce::Component*, 4> memory { loadSequence_k.get(), saveSequence_k.get(), discardChanges_k.get(), randomize_k.get() };
    for (size_t i = 0; i < memory.size(); ++i)
        place (*memory[i], memoryButtons[i]);
    // The layout's array needs its full name: inside this class, plain pageButtons means the
    // button members.
    for (size_t i = 0; i < pageButtons.size(); ++i)
        place (*pageButtons[i], SequencerLayout::pageButtons[i]);
}

// Commands posted with postCommandMessage arrive here on the message thread. Command 1 asks for a
// refill of the page; other numbers do nothing.
void PanelSequencer::handleCommandMessage (int command)
{
    if (command == 1)
        updateSequencer();
}

//==============================================================================
void PanelSequencer::comboBoxChanged (juce::ComboBox* box)
{
    // The box shows "**Unused**", or a text that no item has, only when a sequence file named
    // it: the destination then stays what it was.
    if (box != seqModDest_k.get() || box->getText() == SequencerDestinations::unusedText || box->getSelectedId() <= 0)
        return;

    // ComboBox keeps id 0 for "nothing selected", so ids are one above the parameter's values: id
    // 1 sets 0.
    setParameter (modDestinationId, box->getSelectedId() - 1);
}

void PanelSequencer::buttonClicked (juce::Button* button)
{
    // Choosing a page also sends a click for the radio button that goes off. The toggle state
    // singles out the one that went on.
    for (int p = 0; p < SequencerLayout::numPages; ++p)
        if (button == pageButtons[(size_t) p].get() && button->getToggleState())
            choosePage (p);

    if (const auto id = processor->getParameterIDFromName (button->getName()); id >= 0)
    {
        auto* parameter = processor->getParameters()[id];
        // The gesture pair tells the host where the edit begins and ends, so it can record the
        // change as one touch. Both calls have to stay around setParameter.
        parameter->beginChangeGesture();
        setParameter (id, button->getToggleState() ? 1.0 : 0.0);
        parameter->endChangeGesture();
    }
    else if (button == loadSequence_k.get())
        loadSequenceFromPreset();
    else if (button == saveSequence_k.get())
        saveSequenceToPreset();
    else if (button == discardChanges_k.get())
        discardChanges();
    else if (button == randomize_k.get())
        randomize();
    else
        stepArrowClicked (*button);

    // Gives the columns their step numbers again, since the click may have changed the page.
    pointColumnsAtCurrentPage();
}

// Dragging a field and clicking its arrow both end up here, because the arrows only change the
// field's value. The refill at the end sets the range fields without notification, so it does not
// call back into this method.
void PanelSequencer::sliderValueChanged (juce::Slider* slider)
{
    if (slider == firstStep_k.get() || slider == lastStep_k.get())
        stepFieldChanged (*slider);
    else if (const auto id = processor->getParameterIDFromName (slider->getName()); id >= 0)
        namedFieldChanged (*slider, id);

    sendSequenceAndShow();
}

//==============================================================================
void PanelSequencer::choosePage (int page)
{
    // Has to be set before the refill, which picks its steps by currentPage.
    currentPage = page;
    updateSequencer();
}

void PanelSequencer::pointColumnsAtCurrentPage()
{
    for (int i = 0; i < SequencerLayout::numColumns; ++i)
        steps[(size_t) i]->setStepID (currentPage * stepsPerPage + i);
}

// Clamps the moved field, then stores the step in both the preset and the host parameter. With
// first at 5, dragging last to 3 puts it back to 5 and stores step 4. The asynchronous
// notification brings one more call; there the values are equal, setValue changes nothing and the
// chain ends.
void PanelSequencer::stepFieldChanged (juce::Slider& field)
{
    // Neither field pushes the other: each stops at the other's value.
    const bool isLast = &field == lastStep_k.get();
    const auto other = isLast ? firstStep_k->getValue() : lastStep_k->getValue();
    if (isLast ? field.getValue() <= other : field.getValue() >= other)
        field.setValue (other, juce::sendNotificationAsync);

    const auto step = (int) field.getValue() - 1;
    {
        // Held just for the write; the parameter is set after the release, so the host is not
        // notified under this lock.
        const juce::ScopedLock guard (processor->currentPresetLock);
        if (auto* preset = processor->currentPreset.get())
            (isLast ? preset->sequence.lastStep : preset->sequence.firstStep) = (juce::uint16) step;
    }
    setStepParameter (isLast ? lastStepId : firstStepId, step);
}

void PanelSequencer::namedFieldChanged (juce::Slider& field, int id)
{
    const auto modifiers = juce::ModifierKeys::currentModifiers;
    // Alt puts the default back. setValue changes the value at once and defers only the callback,
    // so setParameter below already sends the default.
    if (modifiers.isAltDown())
        field.setValue (processor->getParametersManager().getDefaultValue (id), juce::sendNotificationAsync);

    // The number is the drag distance in pixels for the full range, so Shift makes a drag four
    // times finer.
    field.setMouseDragSensitivity (modifiers.isShiftDown() ? 400 : 100);

    if (modifiers.isCtrlDown())
        if (auto* source = juce::Desktop::getInstance().getDraggingMouseSource (0))
            source->enableUnboundedMouseMovement (true);

    setParameter (id, field.getValue());
}

// Moves the field that belongs to an arrow and leaves the parameter and preset work to
// sliderValueChanged. Returns false, with nothing changed, for a button that is no arrow.
bool PanelSequencer::stepArrowClicked (juce::Button& button)
{
    struct Arrow
    {
        juce::Button* button;
        juce::Slider* field;
        double step;
    };

    const Arrow arrows[] = {
        { firstStepUp_k.get(), firstStep_k.get(), 1 },        { firstStepDown_k.get(), firstStep_k.get(), -1 },
        { lastStepUp_k.get(), lastStep_k.get(), 1 },          { lastStepDown_k.get(), lastStep_k.get(), -1 },
        { modAmountUp_k.get(), modAmount_k.get(), 163 },      { modAmountDown_k.get(), modAmount_k.get(), -163 },
        { ratchetUp_k.get(), ratchetCount_k.get(), 1 },       { ratchetDown_k.get(), ratchetCount_k.get(), -1 },
    };

    for (auto& arrow : arrows)
    {
        if (arrow.button != &button)
            continue;
        auto& field = *arrow.field;
        // This clamps to the field's own range only. With first and last both at 8, first up gives
        // 9 here, and stepFieldChanged then pulls it back to 8.
        field.setValue (juce::jlimit (field.getMinimum(), field.getMaximum(), field.getValue() + arrow.step),
                        juce::sendNotificationAsync);
        return true;
    }
    return false;
}

// Puts savedSequence back over the preset's whole sequence, range included. Without a preset it
// returns before anything is set or sent.
void PanelSequencer::discardChanges()
{
    int first = 0, last = 0;
    {
        const juce::ScopedLock guard (processor->currentPresetLock);
        auto* preset = processor->currentPreset.get();
        if (preset == nullptr)
            return;
        preset->sequence = processor->savedSequence;
        first = preset->sequence.firstStep;
        last = preset->sequence.lastStep;
    }
    // The refill reads the range from the parameters, so without these two calls the page would go
    // on showing the old first and last step.
    setStepParameter (firstStepId, first);
    setStepParameter (lastStepId, last);
    sendSequenceAndShow();
}

void PanelSequencer::randomize()
{
    {
        const juce::ScopedLock guard (processor->currentPresetLock);
        // The fields count from 1 and the randomizer gets indexes from 0: a range of 1 to 16 is
        // passed as 0 and 15.
        if (auto* preset = processor->currentPreset.get())
            SequenceRandomizer::randomize (preset->sequence, (int) (firstStep_k->getValue() - 1), (int) lastStep_k->getValue() - 1);
    }
    sendSequenceAndShow();
}

//==============================================================================
void PanelSequencer::setStepParameter (int id, int step)
{
    // The guard needs its name: an unnamed temporary would be destroyed at the semicolon, before
    // setParameter runs. Both callers are followed by sendSequenceAndShow, which sends the
    // sequence with the new range.
    const PluginAudioProcessor::ScopedParameterSending sentByThePage (*processor, false);
    setParameter (id, step);
}

// Takes the value in the parameter's own units, such as a step from 0 to 63, and converts it to
// the 0 to 1 scale that the host call expects.
void PanelSequencer::setParameter (int id, double value)
{
    processor->setParameterNotifyingHost (id, processor->getParametersManager().convertTo01 (id, (float) value));
}

void PanelSequencer::sendSequenceAndShow()
{
    processor->sendActiveSequenceToHardware();
    updateSequencer();
}

//==============================================================================
void PanelSequencer::updateSequencer()
{
    // The range fields are set even when there is no preset; only the columns are then left as
    // they were.
    firstStep_k->setValue (shownStep (firstStepId), juce::dontSendNotification);
    lastStep_k->setValue (shownStep (lastStepId), juce::dontSendNotification);

    SysexReader::CArpeg sequence;
    {
        const juce::ScopedLock guard (processor->currentPresetLock);
        if (processor->currentPreset == nullptr)
            return;
        // Works on a copy so that the lock is free again before the controls below are touched.
        sequence = processor->currentPreset->sequence;
    }

    const auto first = (int) firstStep_k->getValue() - 1, last = (int) lastStep_k->getValue() - 1;
    for (int i = 0; i < SequencerLayout::numColumns; ++i)
    {
        auto& column = *steps[(size_t) i];
        // Index in the whole sequence: column 3 of page index 2 shows step 2 * stepsPerPage + 3,
        // labelled one higher.
        const auto k = currentPage * stepsPerPage + i;
        const auto& step = sequence.steps[(size_t) k];

        column.stepNumber->setText (juce::String (k + 1), juce::dontSendNotification);
        // Both ends of the range count as played, so first equal to last leaves one column in the
        // enabled colours.
        column.setEnabledColours (k >= first && k <= last);
        column.pitch1->setValue (step.pitch1);
        column.pitch2->setValue (step.pitch2);
        column.velocity->setValue (step.velocity, juce::dontSendNotification);
        column.modulation->setValue (step.modulation, juce::dontSendNotification);
        column.restButton->setToggleState (step.rest != 0, juce::dontSendNotification);
        column.tieButton->setToggleState (step.tie != 0, juce::dontSendNotification);
        // Skip and ratchet are looked up in the sequence by step index, unlike the values above,
        // which are fields of the step.
        column.skipButton->setToggleState (sequence.GetSkipBit ((juce::uint16) k), juce::dontSendNotification);
        column.ratchetButton->setToggleState (sequence.GetRatchetBit ((juce::uint16) k), juce::dontSendNotification);
    }
}

void PanelSequencer::updateParametersFromFilter()
{
    SynthPanelBinding::refreshChildren (*processor, *this, nullptr);

    // The step range is a pair of host parameters too: when the host moved it, the fields and
    // the played columns follow, so the next edit starts from what is really played.
    if (shownStep (firstStepId) != (int) firstStep_k->getValue() || shownStep (lastStepId) != (int) lastStep_k->getValue())
        updateSequencer();
}

// Turns a range parameter into the number its field shows, adding the 1 that stepFieldChanged
// takes off: a stored step of 15 is shown as 16.
int PanelSequencer::shownStep (int id) const
{
    const auto& parameters = processor->getParametersManager();
    return ValueCoding::integerPart (parameters.convertFrom01 (id, processor->getParameter (id)) + 1.0);
}
