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

TEST_F (BankDump, AWholeBankBecomesTheSlotFiles)
{
    auto& bankFolder = processor->getFolders().hardwareBankFolder;
    bankFolder.getChildFile ("stray.syx").replaceWithText ("old");

    std::array<juce::uint16, 244> words {};
    words[0] = ('B' << 8) | 'a';
    words[200] = 4321;
    instrument.setBankSlot (200, SimulatedInstrument::makePresetDump (0x05, 0, words));

    processor->requestAllPresets();
    settle();
    settle();

    EXPECT_GT (processor->getProtocolState().partialSysexByteCount.load(), 0);
    EXPECT_FALSE (bankFolder.getChildFile ("stray.syx").exists());
    EXPECT_EQ (bankFolder.getNumberOfChildFiles (juce::File::findFiles, "*.syx"), 256);
    for (int n : { 0, 7, 128, 200, 255 })
    {
        SysexReader slot (slotFile (n));
        juce::MemoryBlock bytes;
        ASSERT_TRUE (slotFile (n).loadFileAsData (bytes)) << n;
        ASSERT_EQ (bytes.getSize(), 756u) << n;
        // The preset-file header, the slot's data as the instrument holds it, F7.
        EXPECT_TRUE (juce::String::toHexString (bytes.getData(), 23).startsWith ("f0 04 0c 04 07")) << n;
        EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + 23, 733),
                   juce::MemoryBlock (static_cast<const char*> (instrument.getBankSlotDump (n).getData()) + 23, 733)) << n;
    }
    EXPECT_EQ (SysexReader (slotFile (200)).packedPreset[200], 4321);
    EXPECT_EQ (SysexReader (slotFile (200)).getPresetName().substring (0, 2), "Ba");

    EXPECT_EQ (pages.callsWithoutLed().joinIntoString (","),
               "bankReceived 203800,librarian 2,present with settings,programKnown 0,settingsRefresh 60");
    EXPECT_TRUE (processor->sysexSeen.load());
    EXPECT_TRUE (instrument.unexpectedMessages().empty());
}

TEST_F (BankDump, ABankOfTheWrongLengthIsReported)
{
    juce::MemoryBlock shortBank (1000, true);
    auto* b = static_cast<juce::uint8*> (shortBank.getData());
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
    EXPECT_TRUE (pages.calls.isEmpty());
    EXPECT_EQ (processor->getFolders().hardwareBankFolder.getNumberOfChildFiles (juce::File::findFiles), 0);
}
