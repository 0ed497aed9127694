/*
 * Drives the sequencer page the way a user or host would and checks three places after each
 * action: the page's own fields, the sequence and parameters in the processor, and the sysex that
 * went out. Edits enter through click and move, or through editRecord and setParameter, which
 * bypass the page, so the page shows those only after a refresh or a page turn. Results come back
 * through record, parameter and lastDumpSent. Step numbers are counted from 1 in the fields but
 * from 0 in the record and the parameters. Tests call clearSent after their preparation, so that
 * the counted messages belong to the action under test. The second fixture adds scripted file
 * dialogs and recorded alerts for saving and loading.
 */
#include <gtest/gtest.h>
#include "AnsweringDialogs.h"
#include "HostRecorder.h"
#include "InstrumentTest.h"
#include "Panels/PanelSequencer.h"
#include "Presets/Alerts.h"
#include "Presets/SequenceFile.h"
#include "SequenceSteps.h"

namespace
{
    // Parameter ids as setParameter and parameter take them; the host recorder is asked with the
    // same numbers.
    constexpr int firstStepId = 171, lastStepId = 172, modAmountId = 158, modDestId = 159, modOnlyId = 161, ratchetId = 164;

    // Equal means every step and also the played range. A test that expects a difference can
    // therefore be satisfied by the range alone, and one that expects equality covers both.
    bool sameSteps (const SysexReader::CArpeg& a, const SysexReader::CArpeg& b)
    {
        // The count comes from a alone, and b is read at the same indices.
        for (size_t k = 0; k < a.steps.size(); ++k)
            if (! sameStep (a.steps[k], b.steps[k]))
                return false;
        return a.firstStep == b.firstStep && a.lastStep == b.lastStep;
    }
}

// Gives each test a page on a started processor, with all 64 steps in the played range and an
// empty list of sent messages.
class SequencerPage : public InstrumentTest
{
protected:
    // The order matters: the processor must run before the page is built on it, and the range is
    // set before the page reads it. The messages this causes are cleared at the end, and the host
    // recorder is attached last so that it does not record the preparation.
    void SetUp() override
    {
        start();
        setParameter (firstStepId, 0);
        // Counted from 0, so 63 is the sixty-fourth step and the page's field shows 64.
        setParameter (lastStepId, 63);
        page = std::make_unique<PanelSequencer> (processor.get());
        page->updateParametersFromFilter();
        page->updateSequencer();
        pump();
        clearSent();
        host = std::make_unique<HostRecorder> (*processor);
    }

    // The recorder and the page both work on the processor, so they are released before the base
    // class tears down.
    void TearDown() override
    {
        host.reset();
        page.reset();
        InstrumentTest::TearDown();
    }

    // Takes the value in the parameter's own units, such as 63 for the last step, and converts it
    // to the 0 to 1 range the host call works with. The page is not told directly; it shows the
    // change at its next refresh.
    void setParameter (int id, float value)
    {
        processor->setParameterNotifyingHost (id, processor->getParametersManager().convertTo01 (id, value));
    }

    // Answers in the parameter's own units, the same ones setParameter takes, so no conversion is
    // needed in the expectations.
    float parameter (int id) { return processor->getParametersManager().getValue (id); }

    // Returns a copy, so a test can keep the state from before an action and compare it with the
    // state after.
    SysexReader::CArpeg record()
    {
        // The guard lives until the returned copy has been made, so the sequence cannot change
        // halfway through for anyone who takes the same lock.
        const juce::ScopedLock guard (processor->currentPresetLock);
        return processor->currentPreset->sequence;
    }

    // Changes the sequence behind the page's back: no field moves and nothing is sent. The edit
    // runs while the lock is held, so it should only touch the record it is given.
    template <typename Edit>
    void editRecord (Edit&& edit)
    {
        const juce::ScopedLock guard (processor->currentPresetLock);
        edit (processor->currentPreset->sequence);
    }

    /** A click as the mouse gives it, with what follows it on the message thread. */
    static void click (juce::Button& button)
    {
        // triggerClick only posts the click, so without the pump the button's action would not
        // have run when the test looks at the result.
        button.triggerClick();
        pump();
    }

    /** A field moved as by a drag: its listeners hear about it at once. */
    static void move (juce::Slider& field, double value)
    {
        // A slider notifies only when its value really changes. Moving a field to where it already
        // stands therefore sends no dump, which matters where a test counts them.
        field.setValue (value, juce::sendNotificationSync);
        pump();
    }

    /** The hex texts of what went out, split into sequence dumps and the rest. */
    juce::StringArray sent (bool dumps)
    {
        // Keeps the order of sending, so the last text is the newest message.
        juce::StringArray texts;
        // Comparing the prefix test with the flag serves both uses: true keeps the texts that
        // start as a sequence dump does, false keeps all the others.
        for (auto& hex : sentHex())
            if (hex.startsWith ("F0 04 0C 08") == dumps)
                texts.add (hex);
        return texts;
    }

    // Decodes the newest dump back into a sequence, so tests can compare what the instrument was
    // told with what the record holds.
    SysexReader::CArpeg lastDumpSent()
    {
        auto dumps = sent (true);
        SysexReader reader;
        // The function returns a value, so the fatal ASSERT form cannot be used here. With no dump
        // the test is marked as failed and an undecoded sequence is returned, instead of indexing
        // an empty list.
        EXPECT_FALSE (dumps.isEmpty());
        if (! dumps.isEmpty())
        {
            EXPECT_TRUE (reader.fillPackedSequenceFromSysex (sysexFromHex (dumps[dumps.size() - 1])));
        }
        return reader.sequence;
    }

    std::unique_ptr<PanelSequencer> page;
    std::unique_ptr<HostRecorder> host;
};

//==============================================================================
TEST_F (SequencerPage, StandsWhereItsLayoutSaysAtTheDesignSize)
{
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, 1440, 328));

    // Sizes decide the looks the editor gives the children: 36 x 24 keys, the step columns' own size.
    const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> layout {
        { page->steps[0].get(), { 96, 87, 79, 213 } },
        { page->steps[15].get(), { 1266, 87, 79, 213 } },
        { page->ratchetCount_k.get(), { 32, 32, 40, 20 } },
        { page->ratchetUp_k.get(), { 76, 27, 17, 13 } },
        { page->ratchetDown_k.get(), { 76, 43, 17, 13 } },
        { page->firstStep_k.get(), { 126, 32, 40, 20 } },
        { page->lastStep_k.get(), { 203, 32, 40, 20 } },
        { page->seqModDest_k.get(), { 290, 31, 232, 20 } },
        { page->modAmount_k.get(), { 541, 32, 58, 20 } },
        { page->modOnly_k.get(), { 644, 30, 36, 24 } },
        { page->loadSequence_k.get(), { 760, 30, 36, 24 } },
        { page->randomize_k.get(), { 994, 30, 36, 24 } },
        { page->pageButtons[0].get(), { 1110, 30, 36, 24 } },
        { page->pageButtons[3].get(), { 1344, 30, 36, 24 } },
    };
    for (auto& [child, bounds] : layout)
        EXPECT_EQ (child->getBounds(), bounds) << child->getName();

    // An item's id is the parameter value plus 1, because a combo box keeps id 0 for no selection.
    // Ids 1 to 95 without the six absent ones checked below make the 89 items.
    auto& box = *page->seqModDest_k;
    ASSERT_EQ (box.getNumItems(), 89);
    EXPECT_EQ (box.getItemText (0), "Off / None");
    EXPECT_EQ (box.getItemId (0), 1);
    const std::pair<int, const char*> landmarks[] = { { 21, "Arp Invert" }, { 23, "Arp Gate Len" }, { 34, "LFO1 KB Reset" },
                                                      { 37, "LFO1 KB Track" }, { 41, "Mod1 Pitch Dest " }, { 48, "LFO2 KB Track" },
                                                      { 92, "LFO2 Swing" }, { 94, "Ratchet Count" }, { 95, "Mod Wheel" } };
    for (auto& [id, text] : landmarks)
        EXPECT_EQ (box.getItemText (box.indexOfItemId (id)), text) << id;
    // The gaps must stay: closing them up would shift every later id and so pair the texts with
    // the wrong parameter values.
    for (int missing : { 22, 35, 36, 46, 47, 93 })
        EXPECT_EQ (box.indexOfItemId (missing), -1) << missing;
}

// Each step gets its own index as pitch, so a column that shows the wrong step is noticed at once.
// On page index 2 column i stands for step 32 + i, labelled 33 + i.
TEST_F (SequencerPage, APageShowsItsSixteenStepsAndItsColumnsEditThem)
{
    editRecord ([] (SysexReader::CArpeg& s)
    {
        for (int k = 0; k < 64; ++k)
            s.steps[(size_t) k].pitch1 = (juce::uint16) k;
        // Step 40 is column 8 of the third page, since 40 - 32 = 8.
        s.SetSkipBit (40, true);
    });
    // The range 34 to 45 counted from 0 falls on columns 2 to 13 of this page; the columns outside
    // it have grey numbers.
    setParameter (firstStepId, 34);
    setParameter (lastStepId, 45);
    clearSent();

    click (*page->pageButtons[2]);
    EXPECT_EQ (page->currentPage, 2);
    EXPECT_TRUE (page->pageButtons[2]->getToggleState());
    EXPECT_FALSE (page->pageButtons[0]->getToggleState());
    for (int i = 0; i < 16; ++i)
    {
        auto& column = *page->steps[(size_t) i];
        EXPECT_EQ (column.stepNumber->getText(), juce::String (33 + i));
        EXPECT_EQ (column.getStepID(), 32 + i);
        EXPECT_EQ (column.pitch1->getValue(), 32 + i);
        EXPECT_EQ (column.skipButton->getToggleState(), i == 8);
        EXPECT_EQ (column.stepNumber->findColour (juce::Label::textColourId) != juce::Colours::darkgrey, i >= 2 && i <= 13)
            << "steps 35 to 46 are played";
    }
    EXPECT_TRUE (sentHex().isEmpty()) << "turning the page sends nothing";

    // Column 0 must now write to step 32 and not to step 0, in the record as well as in the dump.
    click (*page->steps[0]->restButton);
    EXPECT_EQ (record().steps[32].rest, 1);
    EXPECT_EQ (lastDumpSent().steps[32].rest, 1);
}

// The field that is moved gives way, not the other one. With first at 20, moving last to 10 leaves
// it at 20; with last at 25, moving first to 30 leaves it at 25.
TEST_F (SequencerPage, FirstAndLastStepStopAtEachOther)
{
    struct Case { const char* what; double first, last; bool moveLastFirst; int wantFirst, wantLast; };
    const Case cases[] = {
        { "last moved below first", 20, 10, false, 20, 20 },
        { "first moved above last", 30, 25, true, 25, 25 },
        { "one step", 7, 7, false, 7, 7 },
        { "an ordinary range", 3, 40, false, 3, 40 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Opens the range fully before each case, so that a limit left by the previous case does
        // not take part. The dumps from this are then cleared.
        move (*page->firstStep_k, 1);
        move (*page->lastStep_k, 64);
        clearSent();

        // The order decides which field is the one that meets the limit, and so which of the two
        // values survives.
        if (c.moveLastFirst)
        {
            move (*page->lastStep_k, c.last);
            move (*page->firstStep_k, c.first);
        }
        else
        {
            move (*page->firstStep_k, c.first);
            move (*page->lastStep_k, c.last);
        }

        EXPECT_EQ (page->firstStep_k->getValue(), c.wantFirst);
        EXPECT_EQ (page->lastStep_k->getValue(), c.wantLast);
        // The fields count from 1, so a field showing 20 must be stored as 19 in the record, the
        // parameter and the dump.
        EXPECT_EQ (record().firstStep, c.wantFirst - 1);
        EXPECT_EQ (record().lastStep, c.wantLast - 1);
        EXPECT_FLOAT_EQ (parameter (firstStepId), (float) c.wantFirst - 1);
        EXPECT_FLOAT_EQ (parameter (lastStepId), (float) c.wantLast - 1);
        EXPECT_EQ (lastDumpSent().firstStep, c.wantFirst - 1);
        EXPECT_EQ (lastDumpSent().lastStep, c.wantLast - 1);
    }
    EXPECT_TRUE (host->lastValues().count (lastStepId) == 1) << "the host hears the step range";
}

// The direct edit of step 5 sends nothing by itself. The one dump comes from moving the last step,
// and it must carry both changes, since a dump holds the whole sequence.
TEST_F (SequencerPage, AnEditSendsTheWholeSequenceAsOneExactDump)
{
    editRecord ([] (SysexReader::CArpeg& s) { s.steps[5].pitch1 = 64; s.steps[5].velocity = 100; });
    move (*page->lastStep_k, 16);

    const auto dumps = sent (true);
    ASSERT_EQ (dumps.size(), 1) << "one dump for one edit";
    const auto bytes = sysexFromHex (dumps[0]);
    ASSERT_EQ (bytes.getRawDataSize(), 414);
    EXPECT_TRUE (dumps[0].startsWith ("F0 04 0C 08 07 02 00 00 00 00 00 00 00 00 60 00 00 00 00 00 00 00 01 ")) << dumps[0];
    EXPECT_TRUE (dumps[0].endsWith (" F7"));

    // The bytes are the codec's for the record as it now stands: step 5 and the last step 15.
    SysexReader expected;
    // A fresh codec object packs a copy of the record, so the comparison does not depend on any
    // state left in the page or the processor.
    expected.sequence = record();
    EXPECT_EQ (expected.sequence.lastStep, 15);
    expected.PackSequence (expected.packedPreset);
    EXPECT_EQ (juce::MemoryBlock (bytes.getRawData(), 414), expected.createMemoryFromPackedSequence());

    // Word 156 (bytes 407..409) holds last << 6 | first.
    juce::uint8 word156[3];
    // With first 0 and last 15 the word is 15 * 64 + 0 = 960, encoded into three bytes.
    SysexReader::sx_encode ((juce::uint16) (15 << 6 | 0), word156);
    EXPECT_EQ (juce::MemoryBlock (bytes.getRawData() + 407, 3), juce::MemoryBlock (word156, 3));

    // Lets the simulated instrument take in the message before its stored dump is compared with
    // the bytes sent.
    settle();
    EXPECT_EQ (instrument.getSequenceDump(), juce::MemoryBlock (bytes.getRawData(), 414));
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

// Each case puts the field at its start value and clicks the arrow once. Starts at a limit must
// stay there, and a step that would pass the limit ends on it: the mod amount goes from 0 up to
// 163, but from 100 down only to 0.
TEST_F (SequencerPage, ArrowsStepTheirFieldWithinItsRange)
{
    struct Case { juce::Button* arrow; juce::Slider* field; double start, expected; };
    auto& p = *page;
    move (*p.lastStep_k, 64);
    const Case cases[] = {
        { p.lastStepUp_k.get(), p.lastStep_k.get(), 64, 64 },
        { p.lastStepDown_k.get(), p.lastStep_k.get(), 64, 63 },
        { p.firstStepDown_k.get(), p.firstStep_k.get(), 1, 1 },
        { p.firstStepUp_k.get(), p.firstStep_k.get(), 1, 2 },
        { p.modAmountUp_k.get(), p.modAmount_k.get(), 0, 163 },
        { p.modAmountUp_k.get(), p.modAmount_k.get(), 16383, 16383 },
        { p.modAmountDown_k.get(), p.modAmount_k.get(), 100, 0 },
        { p.ratchetUp_k.get(), p.ratchetCount_k.get(), 7, 7 },
        { p.ratchetUp_k.get(), p.ratchetCount_k.get(), 3, 4 },
        { p.ratchetDown_k.get(), p.ratchetCount_k.get(), 0, 0 },
    };
    for (auto& c : cases)
    {
        move (*c.field, c.start);
        click (*c.arrow);
        EXPECT_EQ (c.field->getValue(), c.expected) << c.field->getName() << " from " << c.start;
    }
    // The last two cases leave this trail: the field stood at 4, was moved to 0, and the down
    // arrow kept it at 0.
    EXPECT_FLOAT_EQ (parameter (ratchetId), 0.0f) << "the field's changes reach the parameter";

    // The ratchet count is shown counted from 1.
    for (auto [value, shown] : { std::pair { 0, "1" }, std::pair { 7, "8" } })
    {
        move (*p.ratchetCount_k, value);
        EXPECT_EQ (p.ratchetCount_k->getLabel()->getText(), shown);
    }
}

// With Alt held, the value the field is moved to does not matter: 6 becomes the default 1, which
// the label shows as 2, and 9000 becomes 0. The defaults must also reach the parameters.
TEST_F (SequencerPage, AltSetsTheNamedFieldsBackToTheirDefaults)
{
    // The modifier state is one static value for the whole program, so it is put back right after
    // the two moves; otherwise later tests would run with Alt held.
    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    move (*page->ratchetCount_k, 6);
    move (*page->modAmount_k, 9000);
    juce::ModifierKeys::currentModifiers = saved;

    EXPECT_EQ (page->ratchetCount_k->getValue(), 1);
    EXPECT_EQ (page->ratchetCount_k->getLabel()->getText(), "2");
    EXPECT_EQ (page->modAmount_k->getValue(), 0);
    EXPECT_FLOAT_EQ (parameter (ratchetId), 1.0f);
    EXPECT_FLOAT_EQ (parameter (modAmountId), 0.0f);
}

// These two controls go out as single parameter changes. The mod amount and the ratchet count also
// set a parameter, but they send the whole sequence as well.
TEST_F (SequencerPage, TheDestinationAndModOnlyGoToTheirParametersWithoutADump)
{
    // Item id 16 stands for parameter value 15, as ids are one higher than values.
    page->seqModDest_k->setSelectedId (16, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (parameter (modDestId), 15.0f);

    click (*page->modOnly_k);
    EXPECT_FLOAT_EQ (parameter (modOnlyId), 1.0f);
    EXPECT_TRUE (host->gestureAround (modOnlyId));
    // The button wraps its change in a host gesture and the box does not, so a host sees the two
    // kinds of change differently.
    EXPECT_FALSE (host->gestureAround (modDestId)) << "the box opens no gesture";

    EXPECT_TRUE (sent (true).isEmpty());
    EXPECT_EQ (sent (false).size(), 2) << "the two parameter changes\n" << sent (false).joinIntoString ("\n");

    clearSent();
    move (*page->modAmount_k, 4000);
    move (*page->ratchetCount_k, 3);
    EXPECT_EQ (sent (true).size(), 2) << "the mod amount and the ratchet count each send the sequence";
    EXPECT_FLOAT_EQ (parameter (modAmountId), 4000.0f);
    EXPECT_FLOAT_EQ (parameter (ratchetId), 3.0f);
}

TEST_F (SequencerPage, RandomizeChangesOnlyThePlayedStepsAndDiscardBringsTheLoadedSequenceBack)
{
    // The sequence of the last preset load is what Discard Changes goes back to.
    SysexReader preset;
    for (int k = 0; k < 64; ++k)
    {
        preset.sequence.steps[(size_t) k].pitch1 = 60;
        preset.sequence.steps[(size_t) k].velocity = 64;
        preset.sequence.steps[(size_t) k].modulation = 128;
    }
    preset.sequence.firstStep = 4;
    preset.sequence.lastStep = 11;
    preset.fillMemoryFromPreset();
    processor->loadPreset (preset, false);
    page->updateSequencer();
    // Taken from the processor and not from the preset built above, so that later comparisons are
    // with what the load really left there.
    const auto loaded = record();
    clearSent();

    click (*page->randomize_k);
    const auto randomized = record();
    for (int k = 0; k < 64; ++k)
    {
        const auto& step = randomized.steps[(size_t) k];
        // Steps 4 to 11 are played, counted from 0. Those outside must keep their pitch of 60,
        // while for the ones inside no exact value can be expected.
        if (k < 4 || k > 11)
        {
            EXPECT_EQ (step.pitch1, 60) << "step " << k;
        }
        EXPECT_LE (step.velocity, 127);
    }
    EXPECT_FALSE (sameSteps (randomized, loaded));
    EXPECT_EQ (sent (true).size(), 1);

    // The last step field stands at 12, so the first step stops at 12 instead of reaching 20.
    // Discard then has to bring back 5, and the range as well as the steps.
    move (*page->firstStep_k, 20);
    clearSent();
    click (*page->discardChanges_k);
    EXPECT_TRUE (sameSteps (record(), loaded));
    EXPECT_EQ (page->firstStep_k->getValue(), 5);
    EXPECT_EQ (page->lastStep_k->getValue(), 12);
    EXPECT_FLOAT_EQ (parameter (firstStepId), 4.0f);
    EXPECT_TRUE (sameSteps (lastDumpSent(), loaded));
    // The steps and both range fields change together, yet only one dump may go out.
    EXPECT_EQ (sent (true).size(), 1);
}

TEST_F (SequencerPage, WithTheFirstStepAfterTheLastRandomizeChangesNothingButStillSends)
{
    // Only a file can leave the range so; the page shows it as it is.
    editRecord ([] (SysexReader::CArpeg& s) { s.steps[20].pitch1 = 50; });
    // Parameters set directly are not held against each other as the fields are, so first 30 and
    // last 10 can both stand. Step 20 was marked because it lies between them: it would show up if
    // the two ends were taken in the other order.
    setParameter (firstStepId, 30);
    setParameter (lastStepId, 10);
    page->updateSequencer();
    const auto before = record();
    clearSent();

    click (*page->randomize_k);
    EXPECT_TRUE (sameSteps (record(), before));
    // The click still sends one dump, although there was no step to change.
    EXPECT_EQ (sent (true).size(), 1);
}

// There are two separate refreshes: command 1 shows the steps, and updateParametersFromFilter
// shows the controls bound to parameters. The commands are handled by a direct call, so the result
// can be read without a pump.
TEST_F (SequencerPage, CommandOneAndTheParameterRefreshShowTheModel)
{
    editRecord ([] (SysexReader::CArpeg& s) { s.steps[3].pitch2 = 72; s.steps[3].modulation = 200; s.SetRatchetBit (3, true); });
    // Value 92 belongs to item id 93, one of the gaps in the list, so the box must show no text
    // instead of a neighbour's name.
    setParameter (modDestId, 92);
    setParameter (modOnlyId, 1);
    setParameter (ratchetId, 4);
    setParameter (modAmountId, 8192);

    page->handleCommandMessage (2);
    EXPECT_EQ (page->steps[3]->pitch2->getValue(), 0) << "other commands do nothing";
    page->handleCommandMessage (1);
    EXPECT_EQ (page->steps[3]->pitch2->getValue(), 72);
    EXPECT_EQ (page->steps[3]->modulation->getValue(), 200);
    EXPECT_TRUE (page->steps[3]->ratchetButton->getToggleState());

    page->updateParametersFromFilter();
    pump();
    EXPECT_EQ (page->ratchetCount_k->getValue(), 4);
    // 8192 of 16383 is just over 50.0 percent and is shown without decimals.
    EXPECT_EQ (page->modAmount_k->getLabel()->getText(), "50%");
    EXPECT_TRUE (page->modOnly_k->getToggleState());
    EXPECT_EQ (page->seqModDest_k->getText(), "") << "92 has no item";
    setParameter (modDestId, 94);
    page->updateParametersFromFilter();
    EXPECT_EQ (page->seqModDest_k->getText(), "Mod Wheel");
    EXPECT_TRUE (sent (true).isEmpty()) << "showing the model sends no sequence";

    // The host moves the step range: the page follows at its next refresh.
    setParameter (lastStepId, 9);
    page->updateParametersFromFilter();
    EXPECT_EQ (page->lastStep_k->getValue(), 10);
    EXPECT_EQ (page->steps[10]->stepNumber->findColour (juce::Label::textColourId), juce::Colours::darkgrey);
}

//============================================================================== sequence files
class SequencerPageFiles : public SequencerPage
{
protected:
    // The page has to exist first. The folder is created here so that a save into it can only fail
    // for the reason a test sets up.
    void SetUp() override
    {
        SequencerPage::SetUp();
        folder = data.home().getChildFile ("Sequences");
        folder.createDirectory();
    }

    // The answer is set before the click because the dialog is asked, and answered, while the
    // click is handled.
    void save (const juce::File& file)
    {
        dialogs.answer = file;
        click (*page->saveSequence_k);
    }

    void load (const juce::File& file)
    {
        dialogs.answer = file;
        click (*page->loadSequence_k);
    }

    // Saving and loading share this one property, so a folder used by one is where the other
    // starts.
    juce::String remembered() { return processor->getProperties().getValue ("CurrentWorkingDirectorySequence"); }

    // Each override is declared after the object it refers to. Members are destroyed in reverse
    // order, so the override ends while its object still exists.
    AnsweringDialogs dialogs;
    EditorDialogs::ScopedOverride dialogsInUse { dialogs };
    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse { alerts };
    juce::File folder;
};

// Changes every kind of value a file carries, saves, changes them all again, and loads. The second
// round matters: without it a load that did nothing would pass.
TEST_F (SequencerPageFiles, SaveThenLoadBringsThePageAndTheSequenceBack)
{
    editRecord ([] (SysexReader::CArpeg& s)
    {
        for (int k = 0; k < 64; ++k)
        {
            // For the last step, k = 63, this gives pitch 99, velocity 126 and modulation 189. The
            // values differ from step to step, so steps that come back in another order are
            // noticed.
            s.steps[(size_t) k].pitch1 = (juce::uint16) (36 + k);
            s.steps[(size_t) k].velocity = (juce::uint16) (k * 2);
            s.steps[(size_t) k].modulation = (juce::uint16) (k * 3);
        }
        s.SetSkipBit (9, true);
        s.steps[9].tie = 1;
    });
    move (*page->firstStep_k, 3);
    move (*page->lastStep_k, 24);
    move (*page->ratchetCount_k, 5);
    move (*page->modAmount_k, 9000);
    page->seqModDest_k->setSelectedId (41, juce::sendNotificationSync);
    click (*page->modOnly_k);
    const auto saved = record();

    // The name is given without an extension, and the saved file must still end in .seq.
    save (folder.getChildFile ("Groove"));
    const auto file = folder.getChildFile ("Groove.seq");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (remembered(), folder.getFullPathName());
    EXPECT_TRUE (alerts.getAlerts().empty());

    // Everything else, then the file back.
    click (*page->randomize_k);
    move (*page->firstStep_k, 1);
    move (*page->lastStep_k, 64);
    move (*page->ratchetCount_k, 0);
    move (*page->modAmount_k, 0);
    page->seqModDest_k->setSelectedId (1, juce::sendNotificationSync);
    // A second click turns the button off again, so the load has to switch it on.
    click (*page->modOnly_k);
    clearSent();

    load (file);
    pump();
    EXPECT_TRUE (sameSteps (record(), saved));
    EXPECT_EQ (page->firstStep_k->getValue(), 3);
    EXPECT_EQ (page->lastStep_k->getValue(), 24);
    EXPECT_FLOAT_EQ (parameter (firstStepId), 2.0f);
    EXPECT_FLOAT_EQ (parameter (lastStepId), 23.0f);
    EXPECT_FLOAT_EQ (parameter (ratchetId), 5.0f);
    EXPECT_FLOAT_EQ (parameter (modAmountId), 9000.0f);
    // Item id 41 was chosen, so the parameter comes back as 40 and the box finds its text again.
    EXPECT_FLOAT_EQ (parameter (modDestId), 40.0f);
    EXPECT_EQ (page->seqModDest_k->getText(), "Mod1 Pitch Dest ");
    EXPECT_FLOAT_EQ (parameter (modOnlyId), 1.0f);
    EXPECT_TRUE (host->gestureAround (modOnlyId));
    EXPECT_TRUE (sameSteps (lastDumpSent(), saved));
}

TEST_F (SequencerPageFiles, TheDialogsStartInTheRememberedFolder)
{
    const auto start = remembered();
    // An empty file is how the dialog reports a cancel.
    dialogs.answer = juce::File();
    click (*page->saveSequence_k);
    click (*page->loadSequence_k);
    EXPECT_EQ (remembered(), start) << "cancelling remembers nothing";
    ASSERT_EQ (dialogs.asked.size(), 2);
    EXPECT_EQ (dialogs.asked[0], "save \"Save Sequence as \" " + juce::File (start).getChildFile ("Kolt 9 Sequence").getFullPathName() + " *.seq");
    EXPECT_EQ (dialogs.asked[1], "open \"Load Sequence \" " + start + " *.seq");
    EXPECT_TRUE (sentHex().isEmpty());

    save (folder.getChildFile ("A.seq"));
    click (*page->loadSequence_k);
    // The two cancelled dialogs and the save took entries 0 to 2, so this load is entry 3. It must
    // start in the folder the save has just remembered.
    EXPECT_EQ (dialogs.asked[3], "open \"Load Sequence \" " + folder.getFullPathName() + " *.seq");
}

// A file names its destination by text, and only a text with an item in the box may change the
// parameter. It starts at 15, which is item id 16, Arp Rate, and has to stay there for each text.
TEST_F (SequencerPageFiles, DestinationsTheBoxDoesNotListNeverReachTheParameter)
{
    setParameter (modDestId, 15);
    page->updateParametersFromFilter();

    for (auto* text : { "**Unused**", "Nonsense", "" })
    {
        SequenceFile file;
        file.destination = text;
        const auto path = folder.getChildFile ("dest.seq");
        ASSERT_TRUE (file.write (path));

        load (path);
        pump();
        EXPECT_FLOAT_EQ (parameter (modDestId), 15.0f) << text;
        EXPECT_EQ (page->seqModDest_k->getText(), juce::String (text) == "**Unused**" ? "**Unused**" : "Arp Rate") << text;
        // Sets the box back to the parameter's item, so a text shown by one file is not still
        // there when the next is loaded.
        page->updateParametersFromFilter();
    }
}

// A refused file must leave no half-loaded state: the record stays, nothing is sent, and one alert
// names the file.
TEST_F (SequencerPageFiles, AFileThatIsNoSequenceIsRefusedWithAMessage)
{
    editRecord ([] (SysexReader::CArpeg& s) { s.steps[0].pitch1 = 48; });
    const auto before = record();
    const auto garbage = folder.getChildFile ("garbage.seq");
    garbage.replaceWithText ("not a sequence at all");

    load (garbage);
    EXPECT_TRUE (sameSteps (record(), before));
    EXPECT_TRUE (sentHex().isEmpty());
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].title, "Error");
    EXPECT_TRUE (alerts.getAlerts()[0].message.contains ("garbage.seq"));

    alerts.clear();
    load (folder.getChildFile ("missing.seq"));
    EXPECT_TRUE (alerts.getAlerts().empty()) << "a file that is not there is as a cancel";
}

// plain is an ordinary file, so a path that treats it as a folder cannot be created and the write
// has to fail.
TEST_F (SequencerPageFiles, AFailedSaveIsReported)
{
    const auto plain = folder.getChildFile ("plain");
    plain.replaceWithText ("x");

    save (plain.getChildFile ("Groove.seq"));
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_EQ (alerts.getAlerts()[0].title, "Error");
    EXPECT_TRUE (alerts.getAlerts()[0].message.contains ("Groove.seq"));
}

// Loading a file replaces the working sequence but not savedSequence, so Discard passes over the
// file and goes back to the preset.
TEST_F (SequencerPageFiles, AfterALoadDiscardReturnsToTheLastPresetLoad)
{
    const auto loaded = processor->savedSequence;
    SequenceFile file;
    for (auto& step : file.sequence.steps)
        step.pitch1 = 100;
    const auto path = folder.getChildFile ("high.seq");
    ASSERT_TRUE (file.write (path));

    load (path);
    EXPECT_EQ (record().steps[0].pitch1, 100);
    click (*page->discardChanges_k);
    EXPECT_TRUE (sameSteps (record(), loaded));
}
