/*
 * Plays a musician's clicks on the sequencer page and checks that page and instrument agree in
 * both directions. The fixture connects the processor to the simulated ports, opens the window,
 * turns to the sequencer page and empties the log of sent messages, so that each test counts its
 * own traffic. Clicks and MIDI take effect later, so the tests poll with pumpUntil, reading the
 * page's controls and the instrument's last dump as decoded by instrumentSequence(). Alerts go to
 * a recording sink and fail the test at the end.
 */
#include "EditorTestFixture.h"
#include "AnsweringDialogs.h"
#include "Presets/Alerts.h"
#include "RealPointer.h"

// The sequencer page in the whole editor, with the real pointer (xdotool) on the virtual display
// and a simulated instrument that answers: what a musician clicks reaches the instrument, and
// what the instrument sends shows on the page.

namespace
{
    using RealPointer::xdotool;

    /** A click of the real pointer in the middle of a component. */
    void clickOn (juce::Component& c)
    {
        // The click lands on whatever is on the screen at that point, so the component must be
        // showing and uncovered. Its effect arrives later, which is why callers follow it with
        // pumpUntil.
        const auto at = c.getScreenBounds().getCentre();
        xdotool ("mousemove " + juce::String (at.x) + " " + juce::String (at.y) + " click 1");
    }
}

class SequencerPageOnScreen : public EditorTest
{
protected:
    void SetUp() override
    {
        // The devices are set before the rescan and the opening of the ports, which are found by
        // these names.
        instrument.setDevices ({ SimulatedInstrument::defaultPortName }, { SimulatedInstrument::defaultPortName });
        auto& p = makeProcessor();
        putTheBankInStep (p);
        p.rescanMidiPorts();
        ASSERT_TRUE (p.openMidiOut (SimulatedInstrument::defaultPortName, false));
        ASSERT_TRUE (p.openMidiIn (SimulatedInstrument::defaultPortName, false, 1));
        instrument.waitUntilIdle();

        window = std::make_unique<PluginAudioProcessorEditorContainer> (p);
        p.editor = window->getEditor();
        window->getWindowComponent().setBounds (0, 0, 1440, 852);
        // A window the window manager leaves alone, at a place where all of it is on the screen.
        window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window->setTopLeftPosition ({ 20, 20 });
        window->setVisible (true);
        window->toFront (true);
        // Showing is not enough: the first click also waits until the editor has counted eight
        // start-up ticks.
        ASSERT_TRUE (pumpUntil ([&] { return window->isShowing() && editor().getStartupTickCount() >= 8; }));

        clickOn (*editor().showSequencer_k);
        ASSERT_TRUE (pumpUntil ([&] { return page().isShowing(); }));
        // Traffic from start-up and from opening the page is let through before the log is
        // emptied. Otherwise it would upset the exact message counts in the tests.
        instrument.waitUntilIdle();
        instrument.clearSentMessages();
    }

    void TearDown() override
    {
        for (const auto& alert : alerts.getAlerts())
            ADD_FAILURE() << "unexpected alert: " << alert.title << ": " << alert.message;
        // The window owns the editor, so the processor's pointer to it is cleared first. The
        // window is null when set-up failed before making it.
        if (window != nullptr)
            processor().editor = nullptr;
        window.reset();
    }

    PluginAudioProcessorEditor& editor() { return *window->getEditor(); }
    PanelSequencer& page() { return *editor().panelSequencer; }

    /** The sequence the instrument holds now, as it reads its last sequence dump. */
    std::optional<SysexReader::CArpeg> instrumentSequence()
    {
        // Waiting first lets a change that is still on its way reach the dump. A dump that is not
        // 414 bytes long, or that cannot be read, gives no value, and the polling tests take that
        // as "not yet".
        instrument.waitUntilIdle();
        const auto dump = instrument.getSequenceDump();
        SysexReader reader;
        if (dump.getSize() != 414 || ! reader.fillPackedSequenceFromMemory (dump))
            return std::nullopt;
        return reader.sequence;
    }

    // Declared before the scope that refers to it, so it is destroyed after that scope has ended.
    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse { alerts };
    std::unique_ptr<PluginAudioProcessorEditorContainer> window;
};

TEST_F (SequencerPageOnScreen, StepsGoFromThePageToTheInstrumentAndBack)
{
    // Pages count from 0 and have 16 steps before the second one: column 0 here is step index 16,
    // labelled 17, and column 2 is index 18.
    clickOn (*page().pageButtons[1]);
    ASSERT_TRUE (pumpUntil ([&] { return page().currentPage == 1; }));
    EXPECT_EQ (page().steps[0]->stepNumber->getText(), "17");

    clickOn (*page().steps[0]->restButton);
    clickOn (*page().steps[2]->ratchetButton);
    ASSERT_TRUE (pumpUntil ([&]
    {
        auto sequence = instrumentSequence();
        return sequence.has_value() && sequence->steps[16].rest == 1 && sequence->GetRatchetBit (18);
    }));
    EXPECT_EQ (instrument.sentMessages().size(), 2u) << "one dump for each click";
    EXPECT_TRUE (instrument.unexpectedMessages().empty());

    // One press of a last-step arrow: the instrument plays one step more (or less, at the end).
    const auto lastShown = (int) page().lastStep_k->getValue();
    // The page counts steps from 1 and the sequence from 0. If 16 is shown, the up arrow gives 17
    // on the page and 16 in the dump; at 64, the down arrow gives 63 and 62.
    const auto lastWanted = lastShown >= 64 ? 63 : lastShown + 1;
    clickOn (lastShown >= 64 ? *page().lastStepDown_k : *page().lastStepUp_k);
    ASSERT_TRUE (pumpUntil ([&]
    {
        auto s = instrumentSequence();
        return page().lastStep_k->getValue() == lastWanted && s.has_value() && s->lastStep == lastWanted - 1;
    }));

    // And back: a sequence dump from the instrument redraws the page, and nothing is echoed.
    instrument.clearSentMessages();
    // The log is emptied before this click, so the last check of this test covers the change of
    // page as well as the incoming dump.
    clickOn (*page().pageButtons[0]);
    ASSERT_TRUE (pumpUntil ([&] { return page().currentPage == 0; }));
    SysexReader fromInstrument;
    fromInstrument.sequence.steps[1].pitch1 = 72;
    fromInstrument.sequence.steps[1].velocity = 100;
    fromInstrument.sequence.SetSkipBit (3, true);
    fromInstrument.sequence.firstStep = 1;
    fromInstrument.sequence.lastStep = 7;
    // Packing comes after the last field is set, because the message is made from the packed form.
    fromInstrument.PackSequence (fromInstrument.packedPreset);
    const auto dump = fromInstrument.createMemoryFromPackedSequence();
    instrument.sendFromInstrument (juce::MidiMessage (dump.getData(), (int) dump.getSize()));

    auto& column = *page().steps[1];
    ASSERT_TRUE (pumpUntil ([&] { return column.pitch1->getValue() == 72; }));
    EXPECT_EQ (column.pitch1->getLabel().getText(), "C4");
    EXPECT_EQ (column.velocity->getValue(), 100);
    EXPECT_TRUE (page().steps[3]->skipButton->getToggleState());
    // Indices 1 and 7 in the dump are steps 2 and 8 on the page.
    EXPECT_EQ (page().firstStep_k->getValue(), 2);
    EXPECT_EQ (page().lastStep_k->getValue(), 8);
    EXPECT_TRUE (instrument.sentMessages().empty()) << "nothing is echoed";
}

TEST_F (SequencerPageOnScreen, SaveRandomizeAndLoadBringTheSequenceBack)
{
    AnsweringDialogs dialogs;
    const EditorDialogs::ScopedOverride dialogsInUse (dialogs);
    const auto file = data.home().getChildFile ("Riff.seq");

    auto& p = processor();
    // Returns a copy made while the preset lock is held, so the comparisons work on a snapshot.
    auto sequence = [&] { const juce::ScopedLock guard (p.currentPresetLock); return p.currentPreset->sequence; };
    const auto before = sequence();

    // The same file answers both dialogs, the one for saving and the one for loading.
    dialogs.answer = file;
    clickOn (*page().saveSequence_k);
    ASSERT_TRUE (pumpUntil ([&] { return file.existsAsFile(); }));

    // Compares pitch1, velocity, modulation and rest of each step. A difference in other fields,
    // such as skip or ratchet bits, does not count.
    auto sameSteps = [] (const SysexReader::CArpeg& a, const SysexReader::CArpeg& b)
    {
        for (size_t k = 0; k < a.steps.size(); ++k)
            if (a.steps[k].pitch1 != b.steps[k].pitch1 || a.steps[k].velocity != b.steps[k].velocity
                || a.steps[k].modulation != b.steps[k].modulation || a.steps[k].rest != b.steps[k].rest)
                return false;
        return true;
    };
    clickOn (*page().randomize_k);
    ASSERT_TRUE (pumpUntil ([&] { return instrument.sentMessages().size() == 1; }));
    EXPECT_FALSE (sameSteps (instrumentSequence().value_or (SysexReader::CArpeg()), before)) << "randomized";

    clickOn (*page().loadSequence_k);
    // The processor's sequence is checked first and the instrument's after it, so a failure tells
    // whether loading or sending went wrong.
    ASSERT_TRUE (pumpUntil ([&] { return sameSteps (sequence(), before); }));
    ASSERT_TRUE (pumpUntil ([&] { auto s = instrumentSequence(); return s.has_value() && sameSteps (*s, before); }))
        << "the loaded sequence went to the instrument";
    // One question for saving and one for loading; randomizing asks nothing.
    EXPECT_EQ (dialogs.asked.size(), 2);
}
