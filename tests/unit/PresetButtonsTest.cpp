/*
 * Presses the panel's buttons and checks what follows from it: the MIDI sent, the preset loaded,
 * the slot selected and the button lit. Presses go through setToggleState with a synchronous
 * notification, so their effects can be read on the next line. The lit button is a separate path:
 * updateParametersFromFilter works it out from the stored parameters 173 to 175 and the current
 * program, and sends nothing.
 */
#include <gtest/gtest.h>
#include "AlertTexts.h"
#include "BankFolder.h"
#include "DamagedPresetFiles.h"
#include "InstrumentTest.h"
#include "Panels/PanelEditor.h"
#include "Panels/PanelLibrarian.h"

// The BANK button and the preset buttons "1" to "16" of the main panel, against the simulated
// instrument and a full bank.

class PresetButtons : public InstrumentTest
{
protected:
    void SetUp() override
    {
        BankFolder::write (data.folders().hardwareBankFolder);
        start();
        panel = std::make_unique<PanelEditor> (processor.get());
        page = std::make_unique<PanelLibrarian> (processor.get());
        processor->librarian = page.get();
        // Drops whatever starting up has sent, so a test sees only the messages it causes itself.
        clearSent();
    }

    void TearDown() override
    {
        // The processor holds a plain pointer to the page, so it is cleared before the page goes.
        // Panel and page were built on the processor and are destroyed before the base class tears
        // down.
        processor->librarian = nullptr;
        page = nullptr;
        panel = nullptr;
        InstrumentTest::TearDown();
    }

    // The name must belong to a button, as the result of the cast is used unchecked.
    juce::Button& button (const juce::String& name) { return *dynamic_cast<juce::Button*> (panel->findControl (name)); }
    void store (int id, float value) { processor->getParametersManager().setValue (id, value); }

    /** The controller and program messages sent, as "99=6" and "PC 36". */
    juce::String channelMessagesSent()
    {
        juce::StringArray sent;
        for (auto& m : instrument.sentMessages())
            if (m.isController())
                sent.add (juce::String (m.getControllerNumber()) + "=" + juce::String (m.getControllerValue()));
            else if (m.isProgramChange())
                sent.add ("PC " + juce::String (m.getProgramChangeNumber()));
        return sent.joinIntoString (" ");
    }

    // Gives the number of the one lit button, 0 for none and -1 for several. With 5 and 16 lit it
    // goes from 0 to 5 to -1, and -1 then stays.
    int litButton()
    {
        int lit = 0;
        for (int k = 1; k <= 16; ++k)
            if (button (juce::String (k)).getToggleState())
                lit = lit == 0 ? k : -1;
        return lit;
    }

    std::unique_ptr<PanelEditor> panel;
    std::unique_ptr<PanelLibrarian> page;
};

TEST_F (PresetButtons, BankThenAPresetButtonChoosesTheBankOnTheInstrument)
{
    // Controllers 99 and 98 choose an NRPN, 6 and 38 carry its value in 7-bit halves. Here number
    // 6 * 128 + 32 = 800 is set to 1.
    button ("BankOn").setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (channelMessagesSent(), "99=6 98=32 6=0 38=1");

    clearSent();
    processor->getProtocolState().currentProgramNumber = 40;
    // Button 3 sends bank 2, counted from zero, to NRPN 801 and then switches 800 back to 0. The
    // program number, set to 40 beforehand, must become -1, as a bank alone selects no program.
    button ("3").setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (channelMessagesSent(), "99=6 98=33 6=0 38=2 99=6 98=32 6=0 38=0");
    EXPECT_EQ (processor->getParametersManager().getValue (174), 2.0f);
    EXPECT_FALSE (button ("BankOn").getToggleState());
    EXPECT_EQ (processor->getCurrentProgramNumber(), -1);

    panel->updateParametersFromFilter();
    EXPECT_EQ (litButton(), 0);
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

TEST_F (PresetButtons, APresetButtonLoadsAndSelectsTheSlotOfTheCurrentBank)
{
    // The slot is bank * 16 + button - 1: bank 2 with button 5 gives 32 + 4 = 36.
    const struct { float bank; const char* button; int slot; } cases[] = { { 2, "5", 36 }, { 15, "16", 255 }, { 0, "1", 0 } };
    for (auto& c : cases)
    {
        clearSent();
        store (174, c.bank);
        button (c.button).setToggleState (true, juce::sendNotificationSync);

        EXPECT_EQ (processor->getCurrentPresetCopy().getPresetName(), BankFolder::nameOfSlot (c.slot)) << c.slot;
        EXPECT_EQ (processor->getCurrentProgramNumber(), c.slot);
        EXPECT_EQ (page->hardwareBank->activeRow, c.slot);
        // Slots exceed the 128 program numbers, so bank select carries the rest: 255 is sent as
        // bank 1, program 127.
        EXPECT_EQ (channelMessagesSent(), "0=0 32=" + juce::String (c.slot / 128) + " PC " + juce::String (c.slot % 128)) << c.slot;
        button (c.button).setToggleState (false, juce::dontSendNotification);
    }
}

TEST_F (PresetButtons, APresetButtonOnADamagedSlotFileNamesItLoadsNothingAndStillSelectsTheSlot)
{
    RecordingAlertSink alerts;
    ScopedAlertSink alertsInUse { alerts };
    store (174, 2);
    // Loads an intact preset first, so the check below can tell that the damaged file left it in
    // place.
    button ("1").setToggleState (true, juce::sendNotificationSync);   // slot 32
    button ("1").setToggleState (false, juce::dontSendNotification);

    for (auto damage : DamagedPresetFiles::both)
    {
        SCOPED_TRACE (DamagedPresetFiles::nameOf (damage));
        // Writes slot 36 afresh, so each kind of damage is applied to an intact file.
        BankFolder::write (data.folders().hardwareBankFolder, 36, 1);
        DamagedPresetFiles::damage (BankFolder::slotFile (data.folders().hardwareBankFolder, 36), damage);
        clearSent();
        alerts.clear();

        button ("5").setToggleState (true, juce::sendNotificationSync);

        EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: \"036.syx\" is not a valid Kolt 9 preset file: "
                                                            "it is damaged, or it holds no Kolt 9 sound.\n\nNothing was loaded." });
        EXPECT_EQ (processor->getCurrentPresetCopy().getPresetName(), BankFolder::nameOfSlot (32));
        EXPECT_EQ (processor->getCurrentProgramNumber(), 36);
        EXPECT_EQ (page->hardwareBank->activeRow, 36);
        EXPECT_EQ (channelMessagesSent(), "0=0 32=0 PC 36");
        panel->updateParametersFromFilter();
        EXPECT_EQ (litButton(), 5);
        button ("5").setToggleState (false, juce::dontSendNotification);
        // Moves the selection back to slot 32, so the next round has to select slot 36 anew.
        button ("1").setToggleState (true, juce::sendNotificationSync);
        button ("1").setToggleState (false, juce::dontSendNotification);
    }
}

TEST_F (PresetButtons, TheRefreshLightsTheBankOrTheProgramAndNothingWhilePanelIsOn)
{
    // With the bank on, the lit button is the bank number plus 1: 4 gives 5. Otherwise it is the
    // program's place within its bank plus 1: 37 % 16 + 1 = 6, and program -1 lights none. Panel
    // on overrides both.
    const struct { float bankOn, bankNum; int program; float panelOn; int lit; } cases[] = {
        { 1, 4, 37, 0, 5 },
        { 1, 15, -1, 0, 16 },
        { 0, 4, 37, 0, 6 },
        { 0, 0, 255, 0, 16 },
        { 0, 3, -1, 0, 0 },
        { 1, 4, 37, 1, 0 },
        { 0, 4, 37, 1, 0 },
    };
    for (auto& c : cases)
    {
        store (173, c.bankOn);
        store (174, c.bankNum);
        store (175, c.panelOn);
        processor->getProtocolState().currentProgramNumber = c.program;
        panel->updateParametersFromFilter();
        EXPECT_EQ (litButton(), c.lit) << c.bankOn << " " << c.bankNum << " " << c.program << " " << c.panelOn;
    }
    EXPECT_TRUE (instrument.sentMessages().empty()) << "a refresh sends nothing";
}
