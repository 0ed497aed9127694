#include "AlertButtons.h"
#include "DamagedPresetFiles.h"
#include "StandaloneLibrarianFixture.h"

// The standalone's top bar with the real pointer, against the simulated instrument behind a
// cable that drains in real time, as a musician steps through a folder of presets.

class StandaloneTopBar : public StandaloneLibrarian
{
protected:
    void SetUp() override
    {
        // The arrow's repeat runs in real time: so does the cable.
        instrument.setCableClock (PacingClock::steady());
        instrument.setDevices ({ kolt }, { kolt });
        many = data.folders().presetsLibraryFolder.getChildFile ("Many");
        ASSERT_TRUE (many.createDirectory());
        for (int i = 1; i <= 75; ++i)
        {
            SysexReader preset;
            preset.setPresetName ("Step " + juce::String (i).paddedLeft ('0', 2));
            ASSERT_TRUE (preset.writePresetToFile (many.getChildFile (preset.getPresetName() + ".syx")));
        }
        StandaloneLibrarian::SetUp();
        instrument.waitFirstFor ([this] { if (editor != nullptr) editor->filter->waitForOutgoingMessages(); });
    }

    static juce::String nameOfSound (const juce::MemoryBlock& dump)
    {
        SysexReader sound;
        return sound.fillPresetFromMemory (dump) ? sound.getPresetName() : juce::String();
    }

    juce::File many;
};

TEST_F (StandaloneTopBar, HoldingThePresetArrowEndsWithTheInstrumentOnThePresetShown)
{
    using StandaloneInput::waitFor;
    browser().setSelectedFile (many);
    ASSERT_TRUE (waitFor ([this] { return table().currentFolder == many && table().getNumRows() == 75; }));
    table().returnKeyPressed (rowOf ("Step 01"));
    auto& selector = *editor->presetSelector_k;
    ASSERT_TRUE (waitFor ([&] { return selector.selector->getNumItems() == 75; })) << "the top bar lists the folder";
    ASSERT_TRUE (waitFor ([this] { return nameOfSound (instrument.getPanelSound()) == "Step 01"; }));
    instrument.clearSentMessages();

    // The lower arrow, held for three seconds: it repeats, faster and faster.
    RealPointer::moveTo (*selector.presetDecrement_k);
    RealPointer::xdotool ("mousedown 1");
    RealPointer::waitFor ([] { return false; }, 3000);
    RealPointer::xdotool ("mouseup 1");
    const auto released = PacingClock::steady()->microsecondsNow();
    RealPointer::waitFor ([] { return false; }, 100);

    // A quiet machine steps a dozen times in those three seconds, a busy one (whose message
    // loop runs the repeat seldom) fewer; an arrow that did not repeat stops at the first step.
    const auto shown = selector.selector->getText();
    EXPECT_GE (shown.fromFirstOccurrenceOf (" ", false, false).getIntValue(), 4) << shown << ": the arrow repeated";
    ASSERT_TRUE (waitFor ([&] { return nameOfSound (instrument.getPanelSound()) == shown; }))
        << "the instrument plays " << nameOfSound (instrument.getPanelSound()) << ", the top bar shows " << shown;

    std::vector<SimulatedInstrument::Heard> dumps;
    for (auto& h : instrument.heardMessages())
        if (h.message.getRawDataSize() == 756 && h.message.getRawData()[3] == 0x04)
            dumps.push_back (h);
    ASSERT_FALSE (dumps.empty());
    EXPECT_EQ (nameOfSound ({ dumps.back().message.getRawData(), 756 }), shown) << "the last dump delivered";
    EXPECT_LT (dumps.back().microseconds - released, 1000000) << "soon after the arrow was let go";
    EXPECT_EQ (instrument.droppedSysexCount(), 0) << "no dump arrived cut";
    EXPECT_EQ (editor->filter->getCurrentPresetCopy().getPresetName(), shown);
}

//============================================================================== rename after a refused slot
/** The same window, where a bank slot's file is damaged: "Warm Pad" of "My Sounds" is loaded
    first, so that the top bar lists that folder and not the bank's. */
class StandaloneTopBarRename : public StandaloneLibrarian
{
protected:
    /** The framework's alert boxes and prompts that stand on the screen, on the desktop or inside
        the window. */
    std::vector<juce::AlertWindow*> boxesShowing()
    {
        std::vector<juce::AlertWindow*> boxes;
        std::function<void (juce::Component&)> look = [&] (juce::Component& c)
        {
            if (auto* box = dynamic_cast<juce::AlertWindow*> (&c); box != nullptr && box->isShowing())
                boxes.push_back (box);
            for (auto* child : c.getChildren())
                look (*child);
        };
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            look (*desktop.getComponent (i));
        return boxes;
    }

    /** The one box that stands, once it says that; closed with a click on its OK. */
    void expectOneBoxSayingAndCloseIt (const juce::String& text)
    {
        using StandaloneInput::waitFor;
        ASSERT_TRUE (waitFor ([&] { return ! boxesShowing().empty(); })) << "a box says: " << text;
        MessageLoop::runUntil ([] { return false; }, 500);   // what else would come has come by now
        const auto boxes = boxesShowing();
        ASSERT_EQ (boxes.size(), 1u);
        EXPECT_TRUE (boxes[0]->getDescription().contains (text)) << boxes[0]->getDescription();
        auto* ok = alertButtonNamed (*boxes[0], "OK");
        ASSERT_NE (ok, nullptr);
        RealPointer::moveTo (*ok);
        RealPointer::xdotool ("click 1");
        ASSERT_TRUE (waitFor ([this] { return boxesShowing().empty(); }));
    }
};

TEST_F (StandaloneTopBarRename, TheTopBarsRenameOfARefusedSlotSaysItWasNotRenamedEachTime)
{
    using StandaloneInput::waitFor;
    auto& bank = *page().hardwareBank;
    constexpr int row = 3;
    const auto slotFile = bank.slotFiles[row];
    DamagedPresetFiles::damage (slotFile, DamagedPresetFiles::Damage::foreignHeader);
    bank.reloadFolder();
    juce::MemoryBlock slotBefore, slotAfter, padBefore, padAfter;
    slotFile.loadFileAsData (slotBefore);
    const auto warmPad = mySounds.getChildFile ("Warm Pad.syx");
    warmPad.loadFileAsData (padBefore);

    RealPointer::moveTo (screenCentreOfCell (rowOf ("Warm Pad"), 2));
    RealPointer::xdotool ("click --repeat 2 --delay 80 1");
    ASSERT_TRUE (waitFor ([&] { return page().loadedFile == warmPad; })) << "the double-click loaded the preset";
    ASSERT_EQ (editor->filter->getProperties().getValue ("PresetSelectorFolder"), mySounds.getFullPathName());

    auto& slots = bank.bankTable;
    slots.scrollToEnsureRowIsOnscreen (row);
    ASSERT_TRUE (waitFor ([&] { return slots.isShowing() && slots.getComponentForRowNumber (row) != nullptr; }));
    RealPointer::moveTo (slots.localPointToGlobal (slots.getCellPosition (2, row, true).getCentre()));
    RealPointer::xdotool ("click --repeat 2 --delay 80 1");
    expectOneBoxSayingAndCloseIt ("Nothing was loaded.");
    if (HasFatalFailure())
        return;

    // Twice the same name: each answer is tried and told.
    for (int attempt = 1; attempt <= 2; ++attempt)
    {
        SCOPED_TRACE ("attempt " + juce::String (attempt));
        RealPointer::moveTo (*editor->presetSelector_k->selector);
        RealPointer::xdotool ("click 3");
        juce::AlertWindow* prompt = nullptr;
        ASSERT_TRUE (waitFor ([&] { return (prompt = StandaloneInput::promptInFront()) != nullptr && prompt->isShowing(); }))
            << "the right click asks for a name";
        RealPointer::xdotool ("key ctrl+a");
        RealPointer::typeText ("Newer Name");
        ASSERT_TRUE (waitFor ([&] { return StandaloneInput::promptInFront() == prompt
                                           && prompt->getTextEditorContents ("text") == "Newer Name"; }));
        RealPointer::xdotool ("key Return");
        // What stands in front next is no longer a prompt for a name (a box may stand at its address).
        ASSERT_TRUE (waitFor ([] { auto* front = StandaloneInput::promptInFront();
                                   return front == nullptr || front->getTextEditor ("text") == nullptr; }));
        expectOneBoxSayingAndCloseIt ("It was not renamed.");
        if (HasFatalFailure())
            return;
    }

    slotFile.loadFileAsData (slotAfter);
    warmPad.loadFileAsData (padAfter);
    EXPECT_TRUE (slotAfter == slotBefore);
    EXPECT_TRUE (padAfter == padBefore) << "the preset loaded before keeps its name";
    EXPECT_FALSE (bank.isModified (row));
}
