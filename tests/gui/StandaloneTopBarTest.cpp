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

    const auto shown = selector.selector->getText();
    EXPECT_GE (shown.fromFirstOccurrenceOf (" ", false, false).getIntValue(), 8) << shown << ": the arrow repeated";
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
