/*
 * Lets an editor with its real actions talk to a simulated instrument and compares three sides:
 * the messages sent, what the instrument holds and what the librarian page shows. openEditor()
 * writes a bank to disk, opens the ports if wanted, builds processor and editor and clears the
 * start-up traffic, so a test sees its own messages. Work crosses between the instrument and the
 * message loop, so tests wait with settle() or pumpUntil() before they check.
 */
#include "BankFolder.h"
#include "EditorTestFixture.h"
#include "RealPointer.h"
#include "Presets/Alerts.h"
#include "BinaryData.h"

// The librarian page inside an editor that acts on its processor, against the simulated
// instrument: what the instrument ends up holding and what the page shows of its replies.

namespace
{

    /** The 732 preset bytes of a dump. */
    juce::MemoryBlock presetData (const juce::MemoryBlock& dump)
    {
        // Takes bytes 23 to 754 without checking the length, so the dump must have at least 755
        // bytes. Leaving out what surrounds them lets dumps with different headers compare equal.
        return { static_cast<const char*> (dump.getData()) + 23, 732 };
    }
}

class LibrarianInstrument : public EditorTest
{
protected:
    /** A full bank on disk, the instrument's ports open, and an editor acting on its processor. */
    PluginAudioProcessorEditor& openEditor (bool withPorts = true)
    {
        BankFolder::write (data.folders().hardwareBankFolder);
        if (withPorts)
            instrument.setDevices ({ SimulatedInstrument::defaultPortName }, { SimulatedInstrument::defaultPortName });
        auto& p = makeProcessor();
        // Built without RecordingActions, unlike makeEditor(), so the requests reach the
        // processor. The processor made above is the first one, which processor() returns in the
        // tests.
        editors.push_back (std::make_unique<PluginAudioProcessorEditor> (&p));
        auto& editor = *editors.back();
        settle();
        instrument.clearSentMessages();
        return editor;
    }

    // Runs two rounds, because replies handled in the first pump can cause further messages, which
    // the second round lets through.
    void settle()
    {
        instrument.waitUntilIdle();
        pump (30);
        instrument.waitUntilIdle();
        pump (30);
    }

    juce::Array<int> slotsStored() { return BankFolder::slotsStored (instrument.sentMessages()); }

    RecordingAlertSink alerts;
    // Declared after the sink it refers to, so it is set up later and undone earlier.
    ScopedAlertSink alertsInUse { alerts };
};

TEST_F (LibrarianInstrument, InitLeavesTheInitPresetInTheInstrumentsPanel)
{
    auto& editor = openEditor();
    editor.buttonClicked (editor.initPreset_k.get());
    pump (300);
    settle();

    int size = 0;
    const auto* initDump = BinaryData::getNamedResource ("Init_Preset_syx", size);
    ASSERT_NE (initDump, nullptr);
    EXPECT_EQ (presetData (instrument.getPanelSound()), presetData (juce::MemoryBlock (initDump, (size_t) size)));
    SysexReader init;
    ASSERT_TRUE (init.fillPresetFromMemory (juce::MemoryBlock (initDump, (size_t) size)));
    EXPECT_EQ (processor().getCurrentPresetCopy().getPresetName(), init.getPresetName());
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

TEST_F (LibrarianInstrument, APresetChosenInTheBankSelectsItsSlotOnTheInstrument)
{
    auto& editor = openEditor();
    editor.updateCategoryAndPresetSelectorsV1();
    ASSERT_GT (editor.presetSelector_k->selector->getNumItems(), 0);

    // The selector lists the presets of the category of the slot the instrument plays (0), id = position + 1.
    editor.presetSelector_k->listItemChosen (45);
    // Id 45 is position 44, since ids start at 1 and slots at 0.
    ASSERT_TRUE (pumpUntil ([&] { return processor().getCurrentProgramNumber() == 44; }));
    settle();

    juce::StringArray channelMessages;
    for (auto& m : instrument.sentMessages())
        if (! m.isSysEx())
            channelMessages.add (juce::String::toHexString (m.getRawData(), m.getRawDataSize()).toUpperCase());
    // Bank select as controllers 0 and 32, both zero, then program change 0x2C, which is 44, all
    // on channel 1.
    EXPECT_EQ (channelMessages.joinIntoString (","), "B0 00 00,B0 20 00,C0 2C");
    EXPECT_EQ (processor().getCurrentPresetCopy().getPresetName(), BankFolder::nameOfSlot (44));
    EXPECT_EQ (editor.panelLibrarian->hardwareBank->activeRow, 44);
}

TEST_F (LibrarianInstrument, SendPutsExactlyTheModifiedSlotsIntoTheInstrument)
{
    auto& editor = openEditor();
    auto& page = *editor.panelLibrarian;
    auto& bank = *page.hardwareBank;
    for (int slot : { 2, 130, 254 })
    {
        bank.setPresetName (slot, "Edited " + juce::String (slot));
        EXPECT_TRUE (bank.rowModified[(size_t) slot]);
    }
    // Slot 7 is explicitly unmodified, so its absence from the stored slots shows that the flags
    // decide what is sent.
    bank.rowModified[7] = false;

    page.buttonClicked (page.sendBank_k.get());
    ASSERT_TRUE (pumpUntil ([&] { return ! page.slotSender.isSending(); }));
    settle();

    // The comparison covers the order as well: the slots go out in ascending order.
    EXPECT_EQ (slotsStored(), (juce::Array<int> { 2, 130, 254 }));
    for (int slot : { 2, 130, 254 })
    {
        EXPECT_EQ (presetData (instrument.getBankSlotDump (slot)), presetData (SysexReader (bank.slotFiles[slot]).getDump())) << slot;
        EXPECT_FALSE (bank.rowModified[(size_t) slot]) << slot;
    }
    EXPECT_TRUE (bank.inSync);
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

TEST_F (LibrarianInstrument, WithNoOutputOpenNothingIsSentAndNoFlagCleared)
{
    auto& editor = openEditor (false);
    auto& page = *editor.panelLibrarian;
    auto& bank = *page.hardwareBank;
    bank.setPresetName (9, "Waiting");
    // The toggle notifies at once, so both ways of starting a send, automatic and by button, are
    // tried with the output closed.
    page.autoSend_k->setToggleState (true, juce::sendNotificationSync);
    page.buttonClicked (page.sendBank_k.get());
    pump (100);

    EXPECT_TRUE (instrument.sentMessages().empty());
    EXPECT_TRUE (bank.rowModified[9]);
    EXPECT_FALSE (bank.inSync);
}

TEST_F (LibrarianInstrument, TheInstrumentsSlotBecomesTheActiveAndLoadedRow)
{
    auto& editor = openEditor();
    auto& page = *editor.panelLibrarian;
    auto& bank = *page.hardwareBank;

    // The global settings name the slot it plays; in bank mode that slot is the loaded file.
    instrument.setGlobalWord (2, 37);
    processor().requestGlobal();
    ASSERT_TRUE (pumpUntil ([&] { return bank.activeRow == 37; }));
    EXPECT_EQ (page.loadedFile, bank.slotFiles[37]);
    // The position is relative to the visible part of the table, so lying within its bounds means
    // that row 37 was scrolled into view.
    const auto row = bank.bankTable.getRowPosition (37, true);
    EXPECT_TRUE (bank.bankTable.getLocalBounds().contains (row)) << row.toString() << " in " << bank.bankTable.getLocalBounds().toString();

    // A slot dump for a slot file that exists makes it the active row.
    bank.activeRow = -1;
    processor().requestPreset (200);
    ASSERT_TRUE (pumpUntil ([&] { return bank.activeRow == 200; }));

    // A program change of the instrument loads that slot, on the message thread.
    instrument.sendFromInstrument (juce::MidiMessage::programChange (1, 12));
    ASSERT_TRUE (pumpUntil ([&] { return processor().getCurrentPresetCopy().getPresetName() == BankFolder::nameOfSlot (12); }));
    EXPECT_EQ (bank.activeRow, 12);
    EXPECT_EQ (page.loadedFile, bank.slotFiles[12]);
}

TEST_F (LibrarianInstrument, OpeningAPortLooksForTheInstrumentOnlyWhileTheBankIsNotInStep)
{
    auto& editor = openEditor();
    auto& bank = *editor.panelLibrarian->hardwareBank;
    // Counts the 17-byte SysEx messages with 0x06 and 0x04 at offsets 3 and 4. The length is
    // tested before those bytes are read.
    auto requestsOfSettings = [this]
    {
        int n = 0;
        for (auto& m : instrument.sentMessages())
            n += m.isSysEx() && m.getRawDataSize() == 17 && m.getRawData()[3] == 0x06 && m.getRawData()[4] == 0x04 ? 1 : 0;
        return n;
    };

    bank.inSync = true;
    ASSERT_TRUE (processor().openMidiOut (SimulatedInstrument::defaultPortName, true));
    settle();
    EXPECT_EQ (requestsOfSettings(), 0);

    bank.inSync = false;
    ASSERT_TRUE (processor().openMidiOut (SimulatedInstrument::defaultPortName, true));
    settle();
    // The sent messages are not cleared between the halves. The count was 0 before, so this one
    // request belongs to the second opening.
    EXPECT_EQ (requestsOfSettings(), 1);
    EXPECT_TRUE (editor.panelLibrarian->synthPresent) << "the instrument answered";
    EXPECT_FALSE (editor.panelLibrarian->hardwareDisconnected_l->isVisible());
}
