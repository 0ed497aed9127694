/*
 * Checks what the pages are told when a bank or a short reply comes from the instrument, and that
 * the bank folder stays as it was. Each test starts the traffic with a request or with
 * sendFromDevice(), lets settle() carry it through to the pages, and then compares the recorded
 * calls as text.
 */
#include <gtest/gtest.h>
#include "InstrumentTest.h"

class BankDump : public InstrumentTest
{
protected:
    void SetUp() override
    {
        start();
        openEditor();
    }

    juce::File slotFile (int n) const
    {
        return processor->getFolders().hardwareBankFolder.getChildFile (juce::String (n).paddedLeft ('0', 3) + ".syx");
    }
};

TEST_F (BankDump, AWholeBankGoesToThePageAsACopyWithoutTouchingAFileOnTheMidiThread)
{
    auto& bankFolder = processor->getFolders().hardwareBankFolder;
    // The stray file is a marker: emptying the folder would remove it, and writing slots would
    // raise the count above 1.
    bankFolder.getChildFile ("stray.syx").replaceWithText ("old");

    processor->requestAllPresets();
    settle();

    EXPECT_GT (processor->getProtocolState().partialSysexByteCount.load(), 0);
    EXPECT_TRUE (bankFolder.getChildFile ("stray.syx").exists());
    EXPECT_EQ (bankFolder.getNumberOfChildFiles (juce::File::findFiles, "*.syx"), 1);
    EXPECT_EQ (pages.callsWithoutLed().joinIntoString (","), "bankReceived 203800");
    EXPECT_TRUE (processor->sysexSeen.load());
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

TEST_F (BankDump, TheRepliesThatShowTheInstrumentMatchOnlyOnTheBytesTheyHave)
{
    // Neighbouring cases differ by one byte: F0 04 0C 05 05 F7 gives "present", while the same
    // reply without its second 05 gives no call. After 01 06, one more byte is enough for the
    // message to be taken as a bank and reported with its full length, 7.
    const struct { const char* hex; const char* call; } cases[] = {
        { "F0 04 0C 07 F7", "settings 5,settingsRefresh 10" },
        { "F0 04 0C 05 05 F7", "present" },
        { "F0 04 0C 05 F7", "" },
        { "F0 04 0C 06 06 07 F7", "present" },
        { "F0 04 0C 06 06 F7", "" },
        { "F0 04 0C 01 06 F7", "" },
        { "F0 04 0C 01 06 00 F7", "invalidBank 7" },
        { "F0 04 0D 07 F7", "" },
    };
    for (auto& c : cases)
    {
        pages.clear();
        ASSERT_TRUE (instrument.sendFromDevice (SimulatedInstrument::defaultPortName, sysexFromHex (c.hex)));
        settle();
        EXPECT_EQ (pages.callsWithoutLed().joinIntoString (","), c.call) << c.hex;
    }
}

TEST_F (BankDump, ABankOfTheWrongLengthIsReported)
{
    juce::MemoryBlock shortBank (1000, true);
    auto* b = static_cast<juce::uint8*> (shortBank.getData());
    // Only the length is wrong: the header and the closing F7 are in place, and the zeros between
    // them are valid data bytes.
    b[0] = 0xf0; b[1] = 0x04; b[2] = 0x0c; b[3] = 0x01; b[4] = 0x06; b[999] = 0xf7;
    ASSERT_TRUE (instrument.sendFromDevice (SimulatedInstrument::defaultPortName, juce::MidiMessage (b, 1000)));
    settle();
    EXPECT_EQ (pages.callsWithoutLed(), juce::StringArray { "invalidBank 1000" });
    EXPECT_EQ (processor->getFolders().hardwareBankFolder.getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_TRUE (sentHex().isEmpty());
}

TEST_F (BankDump, RepliesShowTheInstrumentIsThere)
{
    processor->requestPanelSound();
    settle();
    EXPECT_TRUE (pages.callsWithoutLed().contains ("present"));

    // Without an editor nobody looks.
    processor->setPageLink (nullptr);
    pages.clear();
    processor->requestAllPresets();
    settle();
    // The full list is compared here, not callsWithoutLed(), so no call of any kind may arrive
    // once the link is gone.
    EXPECT_TRUE (pages.calls.isEmpty());
    EXPECT_EQ (processor->getFolders().hardwareBankFolder.getNumberOfChildFiles (juce::File::findFiles), 0);
}
