#include <gtest/gtest.h>
#include "CustomComponents/SequenceStepComponent.h"
#include "InstrumentTest.h"
#include "SequenceSteps.h"
#include <atomic>
#include <thread>
#include "ControlInput.h"


class SequenceStepControl : public InstrumentTest
{
protected:
    void SetUp() override
    {
        start();
        column = std::make_unique<SequenceStepComponent> (processor.get());
        column->setStepID (5);
        before = currentSequence();
        clearSent();
    }

    void TearDown() override
    {
        column.reset();
        InstrumentTest::TearDown();
    }

    SysexReader::CArpeg currentSequence()
    {
        const juce::ScopedLock guard (processor->currentPresetLock);
        return processor->currentPreset->sequence;
    }

    /** The sequence dumps sent since the last clear, each decoded as the instrument reads it. */
    std::vector<SysexReader::CArpeg> sentSequences()
    {
        std::vector<SysexReader::CArpeg> sequences;
        for (auto& hex : sentHex())
        {
            EXPECT_TRUE (hex.startsWith ("F0 04 0C 08")) << hex;
            SysexReader reader;
            EXPECT_TRUE (reader.fillPackedSequenceFromSysex (sysexFromHex (hex))) << hex;
            sequences.push_back (reader.sequence);
        }
        return sequences;
    }

    /** Exactly one dump went out: step 5 of it reads as expected and every other step as before. */
    void expectOneDumpWithStep (const SysexReader::CArpeg::Step& expected, int step = 5)
    {
        pump();
        auto sent = sentSequences();
        ASSERT_EQ (sent.size(), 1u);
        for (int i = 0; i < SysexReader::numSteps; ++i)
        {
            const auto& want = i == step ? expected : before.steps[(size_t) i];
            EXPECT_TRUE (sameStep (sent[0].steps[(size_t) i], want)) << "step " << i;
            EXPECT_TRUE (sameStep (currentSequence().steps[(size_t) i], want)) << "step " << i;
        }
        clearSent();
    }

    std::unique_ptr<SequenceStepComponent> column;
    SysexReader::CArpeg before;
};

TEST_F (SequenceStepControl, IsBuiltAsThePageExpects)
{
    EXPECT_EQ (column->getBounds(), juce::Rectangle<int> (0, 0, 79, 213));
    EXPECT_EQ (column->pitch1->getName(), "Pitch1");
    EXPECT_EQ (column->pitch2->getName(), "Pitch2");
    EXPECT_EQ (column->velocity->getName(), "Velocity");
    EXPECT_EQ (column->modulation->getName(), "Modulation");
    EXPECT_EQ (column->tieButton->getName(), "Tie");
    EXPECT_EQ (column->restButton->getName(), "Rest");
    EXPECT_EQ (column->skipButton->getName(), "Skip");
    EXPECT_EQ (column->ratchetButton->getName(), "Ratchet");
    EXPECT_EQ (column->stepNumber->getText(), "12");
    EXPECT_EQ (column->modulation->getOffset(), -128);
    EXPECT_EQ (column->modulation->getMaximum(), 255.0);
    EXPECT_EQ (column->velocity->getMaximum(), 127.0);
    EXPECT_TRUE (column->velocity->getSliderBar()->isVisible());
    EXPECT_FALSE (column->modulation->getSliderBar()->isVisible());
    EXPECT_EQ (column->pitch1->getMaximum(), 127);

    // Child, then its bounds at the design size.
    const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> layout {
        { column->stepNumber.get(), { 19, 0, 39, 20 } },
        { column->pitch1.get(), { 2, 22, 75, 29 } },
        { column->pitch2.get(), { 2, 54, 75, 29 } },
        { column->velocity.get(), { 2, 86, 75, 29 } },
        { column->modulation.get(), { 2, 118, 75, 29 } },
        { column->restButton.get(), { 2, 150, 36, 29 } },
        { column->tieButton.get(), { 41, 150, 36, 29 } },
        { column->skipButton.get(), { 2, 182, 36, 29 } },
        { column->ratchetButton.get(), { 41, 182, 36, 29 } },
    };
    for (auto& [child, bounds] : layout)
        EXPECT_EQ (child->getBounds(), bounds) << child->getName();
}

TEST_F (SequenceStepControl, NoteFieldsWriteTheirNoteAndSendTheSequence)
{
    auto expected = before.steps[5];

    typeInto (column->pitch1->getLabel(), "E3");
    expected.pitch1 = 64;
    expectOneDumpWithStep (expected);

    typeInto (column->pitch2->getLabel(), "100");
    expected.pitch2 = 100;
    expectOneDumpWithStep (expected);

    // A mouse-up without a move still resends the sequence.
    column->pitch2->sendChangeMessage();
    expectOneDumpWithStep (expected);
}

TEST_F (SequenceStepControl, ValueFieldsWriteTheirValueAndSendTheSequence)
{
    auto expected = before.steps[5];

    typeInto (*column->velocity->getLabel(), "100");
    expected.velocity = 100;
    expectOneDumpWithStep (expected);

    // Typed modulation as shown (-128..127) and the byte stored (0..255, 128 meaning none).
    for (auto [text, stored] : { std::pair ("-128", 0), std::pair ("127", 255), std::pair ("0", 128), std::pair ("-20", 108) })
    {
        typeInto (*column->modulation->getLabel(), text);
        expected.modulation = (juce::uint16) stored;
        expectOneDumpWithStep (expected);
    }
}

TEST_F (SequenceStepControl, FlagButtonsSetOnlyTheirOwnFlagOfTheStep)
{
    auto expected = before.steps[5];
    const std::vector<std::pair<juce::Button*, juce::uint8 SysexReader::CArpeg::Step::*>> flags {
        { column->skipButton.get(), &SysexReader::CArpeg::Step::skip },
        { column->tieButton.get(), &SysexReader::CArpeg::Step::tie },
        { column->restButton.get(), &SysexReader::CArpeg::Step::rest },
        { column->ratchetButton.get(), &SysexReader::CArpeg::Step::ratchet },
    };

    for (auto& [button, flag] : flags)
    {
        button->triggerClick();
        pump();
        EXPECT_TRUE (button->getToggleState());
        expected.*flag = 1;
        expectOneDumpWithStep (expected);
    }

    column->skipButton->triggerClick();
    pump();
    expected.skip = 0;
    expectOneDumpWithStep (expected);
    EXPECT_TRUE (currentSequence().GetRatchetBit (5));
    EXPECT_FALSE (currentSequence().GetSkipBit (5));
}

TEST_F (SequenceStepControl, ARefreshByThePageWritesNothing)
{
    column->pitch1->setValue (70);
    column->pitch2->setValue (71);
    column->velocity->setValue (90, juce::dontSendNotification);
    column->modulation->setValue (10, juce::dontSendNotification);
    for (auto* b : { column->tieButton.get(), column->restButton.get(), column->skipButton.get(), column->ratchetButton.get() })
        b->setToggleState (true, juce::dontSendNotification);
    column->stepNumber->setText ("6", juce::dontSendNotification);
    column->setEnabledColours (false);
    pump (50);

    EXPECT_TRUE (sentHex().isEmpty());
    EXPECT_TRUE (sameStep (currentSequence().steps[5], before.steps[5]));
}

TEST_F (SequenceStepControl, EditsGoToTheStepLastSetWithTheValueShown)
{
    column->velocity->setValue (40, juce::dontSendNotification);
    column->setStepID (9);
    typeInto (column->pitch1->getLabel(), "C4");

    auto expected = before.steps[9];
    expected.pitch1 = 72;
    expectOneDumpWithStep (expected, 9);
}

TEST_F (SequenceStepControl, AStepOutsideTheSequenceChangesNothing)
{
    for (int step : { 64, -1, 1000 })
    {
        column->setStepID (step);
        typeInto (column->pitch1->getLabel(), juce::String (30 + step % 7));
        column->skipButton->triggerClick();
        pump();
        for (int i = 0; i < SysexReader::numSteps; ++i)
            EXPECT_TRUE (sameStep (currentSequence().steps[(size_t) i], before.steps[(size_t) i])) << step << ", " << i;
    }
}

TEST_F (SequenceStepControl, ShiftSwitchesAFieldToVelocityDraggingForGood)
{
    EXPECT_FALSE (column->velocity->getVelocityBasedMode());
    const auto saved = juce::ModifierKeys::currentModifiers;

    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    typeInto (*column->velocity->getLabel(), "50");
    pump();
    juce::ModifierKeys::currentModifiers = saved;
    EXPECT_TRUE (column->velocity->getVelocityBasedMode());
    EXPECT_FALSE (column->modulation->getVelocityBasedMode());

    typeInto (*column->velocity->getLabel(), "60");
    pump();
    EXPECT_TRUE (column->velocity->getVelocityBasedMode());
}

TEST_F (SequenceStepControl, DimsTheColumnOutsideThePlayedSteps)
{
    const juce::Colour orange (200, 150, 50);
    for (bool enabled : { false, true })
    {
        column->setEnabledColours (enabled);
        EXPECT_EQ (column->stepNumber->findColour (juce::Label::textColourId), enabled ? juce::Colour (0xffebebeb) : juce::Colours::darkgrey);
        EXPECT_EQ (column->pitch1->getLabel().findColour (juce::Label::textColourId), enabled ? orange : juce::Colour (69, 55, 19));
        EXPECT_EQ (column->pitch2->getLabel().findColour (juce::TextEditor::backgroundColourId), juce::Colours::whitesmoke);
        for (auto* field : { column->velocity.get(), column->modulation.get() })
        {
            EXPECT_EQ (field->getSliderBar()->findColour (juce::Slider::thumbColourId),
                       enabled ? juce::Colour (0xc5605406) : juce::Colour (0xc5605406).withAlpha (0.25f));
            EXPECT_EQ (field->getLabel()->findColour (juce::Label::textColourId), enabled ? orange : juce::Colour (70, 55, 20));
        }
        for (auto* b : { column->tieButton.get(), column->restButton.get(), column->skipButton.get(), column->ratchetButton.get() })
            EXPECT_NEAR (b->getAlpha(), enabled ? 1.0f : 0.3f, 0.01f);
    }
}

TEST_F (SequenceStepControl, EditsWhileTheMidiThreadReplacesTheSoundNeverTearIt)
{
    // The dispatcher replaces the current sound under the processor's lock; the column's edits
    // take the same lock, so each lands whole in one sound or the next.
    std::atomic<bool> running { true };
    std::thread midi ([this, &running]
    {
        while (running)
        {
            auto fresh = std::make_unique<SysexReader>();
            const juce::ScopedLock guard (processor->currentPresetLock);
            processor->currentPreset = std::move (fresh);
        }
    });

    for (int i = 1; i <= 200; ++i)
    {
        column->setStepID (i % 64);
        column->velocity->setValue (i % 128, juce::sendNotificationSync);
    }
    running = false;
    midi.join();
    settle();
    // A dump still waiting when a newer one came was dropped: the newer one sets it all.
    const auto sent = sentSequences();
    EXPECT_GE (sent.size(), 1u);
    EXPECT_LE (sent.size(), 200u);
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}
