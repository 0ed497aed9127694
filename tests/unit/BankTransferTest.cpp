/*
 * Follows a bank through its three shapes: one message of 203,800 bytes, 256 slot files on disk,
 * and the rows of the librarian page. The message is a 23-byte header, 256 blocks of 796 bytes
 * whose first 732 are the preset, and a closing f7. The first tests call the split and the join
 * directly on a temporary folder. The later ones join a processor and a page to an instrument in
 * software, press a button, run the message loop until a state is reached, then compare files,
 * rows, alerts and recorded messages. The test's clock must be chosen before the page is opened,
 * and shortened timings set after it.
 */
#include <gtest/gtest.h>
#include "AlertTexts.h"
#include "BankFolder.h"
#include "Editor/EditorDialogs.h"
#include "InstrumentTest.h"
#include "MessageLoop.h"
#include "Midi/EndingMessages.h"
#include "Presets/BankFile.h"
#include "Panels/PanelLibrarian.h"
#include "Presets/Alerts.h"
#include "TestClocks.h"

// Whole banks: the split into slot files and the join, GET against the simulated instrument
// with its time-outs, and bank files out (export) and in (the restore).

namespace
{
    /** A bank whose bytes tell where they belong: slot i's data byte k is (i + k) % 128. */
    juce::MemoryBlock numberedBank()
    {
        // Zero-filled, so the header bytes after the six copied below are 0 and not left to
        // chance.
        juce::MemoryBlock bank ((size_t) BankFile::dumpSize, true);
        auto* b = static_cast<juce::uint8*> (bank.getData());
        const juce::uint8 header[] = { 0xf0, 0x04, 0x0c, 0x01, 0x06, 0x00 };
        std::copy (std::begin (header), std::end (header), b);
        // All 796 bytes of a block are filled, the 64 after the preset too, so a split that copied
        // from the wrong place would show. Slot 200, byte 100 holds 300 % 128 = 44. The remainder
        // also keeps the values below 0x80, as data bytes inside a SysEx message must be.
        for (int slot = 0; slot < 256; ++slot)
            for (int k = 0; k < 796; ++k)
                b[23 + 796 * slot + k] = (juce::uint8) ((slot + k) % 128);
        b[BankFile::dumpSize - 1] = 0xf7;
        return bank;
    }

    const juce::uint8* bytesOf (const juce::MemoryBlock& block) { return static_cast<const juce::uint8*> (block.getData()); }

    /** What the editor's page link does for the page, without an editor. */
    class PageForwarder : public PageLink
    {
    public:
        // Keeps a reference and owns nothing, so the processor's link has to be cleared before the
        // page is destroyed.
        explicit PageForwarder (PanelLibrarian& p) : page (p) {}
        void librarianCommand (int command) override { page.handleCommandMessage (command); }
        void cancelBankTransfer() override { page.cancelTransfer(); }
        // The page takes a yes or no here: true for a refused output, false for the other reasons
        // a bank was cut.
        void bankNotSentWhole (BankCut why) override { page.bankNotSentWhole (why == BankCut::outputRefused); }
        // The flag is dropped: a call with either value counts as an answer from the instrument.
        void instrumentPresent (bool) override { page.instrumentAnswered(); }
        void instrumentSettingsReply (int length) override { page.instrumentSettingsReply (length); }
        void bankReceived (const juce::MemoryBlock& dump) override { page.bankReceived (dump); }
        void invalidBankDump (int length) override { page.invalidBankDump (length); }

    private:
        PanelLibrarian& page;
    };

    /** File dialogs that answer at once with the test's choice. */
    struct ChoosingDialogs : EditorDialogs
    {
        void showMessage (const juce::String&, const juce::String&, std::function<void()> onClosed) override { if (onClosed) onClosed(); }
        void chooseFileToSave (juce::Component&, const juce::String& title, const juce::File& initial, const juce::String& patterns, std::function<void (juce::File)> onChosen) override
        {
            asked.add (title + "|" + initial.getFileName() + "|" + patterns);
            // Called before the dialog function returns, so the page's work with the chosen file
            // begins inside buttonClicked() and a test can look at `asked` directly after the
            // click.
            onChosen (toChoose);
        }
        void chooseFileToOpen (juce::Component&, const juce::String& title, const juce::File&, const juce::String& patterns, std::function<void (juce::File)> onChosen) override
        {
            asked.add (title + "|" + patterns);
            onChosen (toChoose);
        }
        // The callback is never called, so code that waits for a typed text gets no further here.
        void askForText (const juce::String&, const juce::String&, const juce::String&, std::function<void (bool, juce::String)>) override {}
        void quitApplication() override {}

        // One entry for each dialog asked for, its parts joined by "|"; the save dialog's entry
        // also has the suggested file name in the middle.
        juce::StringArray asked;
        juce::File toChoose;
    };
}

//============================================================================== the split and the join
class BankFileTest : public TempDataFolderTest {};

// Starts from ten old slot files, a stray file and a subfolder, to show that the split replaces
// the files and leaves the subfolder. The joined bank is then compared with the first one, which
// proves that both directions use the same offsets.
TEST_F (BankFileTest, SlotIAtTwentyThreePlus796IBecomesTheBytesOfSlotFileI)
{
    auto folder = data.folders().hardwareBankFolder;
    BankFolder::write (folder, 0, 10);
    folder.getChildFile ("stray.txt").replaceWithText ("gone");
    folder.getChildFile ("Mine").createDirectory();
    const auto bank = numberedBank();

    ASSERT_TRUE (BankFile::replaceSlotFiles (folder, bank));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 256);
    EXPECT_TRUE (folder.getChildFile ("Mine").isDirectory()) << "folders of the user's stay";
    // The two sibling folders belong to the swap of old files for new; neither may be left behind
    // once it has succeeded.
    EXPECT_FALSE (folder.getSiblingFile ("Hardware bank.incoming").exists());
    EXPECT_FALSE (folder.getSiblingFile ("Hardware bank.previous").exists());

    for (int slot : { 0, 1, 127, 255 })
    {
        juce::MemoryBlock file;
        ASSERT_TRUE (folder.getChildFile (BankFile::slotFileName (slot)).loadFileAsData (file));
        // 756 is the 23-byte header, 732 preset bytes and the closing f7. The 64 filler bytes of
        // the bank's block are not kept.
        ASSERT_EQ (file.getSize(), 756u) << slot;
        EXPECT_TRUE (juce::String::toHexString (file.getData(), 23).startsWith ("f0 04 0c 04 07 00")) << slot;
        // Slot 127's preset, for example, is read from 23 + 796 * 127 = 101,115 in the bank and
        // from 23 in its own file.
        EXPECT_EQ (std::memcmp (bytesOf (file) + 23, bytesOf (bank) + 23 + 796 * slot, 732), 0) << slot;
        EXPECT_EQ (bytesOf (file)[755], 0xf7);
    }

    // And back: the preset bytes where they were, zeros in the gaps, our own header.
    const auto joined = BankFile::fromSlotFiles (folder);
    ASSERT_EQ (joined.getSize(), (size_t) BankFile::dumpSize);
    // Byte 14 is 60 and byte 22 is 01, while both are 0 in numberedBank(): the header is written
    // anew by the join and not carried through the slot files.
    EXPECT_EQ (juce::String::toHexString (joined.getData(), 23), "f0 04 0c 01 06 00 00 00 00 00 00 00 00 00 60 00 00 00 00 00 00 00 01");
    for (int slot = 0; slot < 256; ++slot)
    {
        ASSERT_EQ (std::memcmp (bytesOf (joined) + 23 + 796 * slot, bytesOf (bank) + 23 + 796 * slot, 732), 0) << slot;
        // The range runs from the end of this slot's preset to the start of the next block, 64
        // bytes. They were not 0 in the first bank, so zeros here show that the split dropped
        // them.
        ASSERT_TRUE (std::all_of (bytesOf (joined) + 23 + 796 * slot + 732, bytesOf (joined) + 23 + 796 * (slot + 1), [] (auto b) { return b == 0; })) << slot;
    }
    EXPECT_EQ (bytesOf (joined)[BankFile::dumpSize - 1], 0xf7);
}

// Three banks with one defect each: one byte too few, a data byte out of range, and no closing f7.
// The refusal has to come before the folder is touched, so the three old files must still be there
// after each try.
TEST_F (BankFileTest, ABankThatIsNotWholeNeverReplacesTheSlotFiles)
{
    auto folder = data.folders().hardwareBankFolder;
    BankFolder::write (folder, 0, 3);

    auto shortBank = numberedBank();
    shortBank.setSize ((size_t) BankFile::dumpSize - 1);
    auto badByte = numberedBank();
    // Byte 5000 is data byte 201 of slot 6, since 5000 - 23 = 6 * 796 + 201. 0x80 has its top bit
    // set, which a SysEx data byte may not have; length and end are still right, so only a check
    // of the bytes themselves finds it.
    static_cast<juce::uint8*> (badByte.getData())[5000] = 0x80;
    auto noEnd = numberedBank();
    static_cast<juce::uint8*> (noEnd.getData())[BankFile::dumpSize - 1] = 0x00;

    for (auto* bank : { &shortBank, &badByte, &noEnd })
    {
        EXPECT_FALSE (BankFile::replaceSlotFiles (folder, *bank));
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3);
        EXPECT_EQ (BankFolder::presetNameIn (folder, 2), BankFolder::nameOfSlot (2));
    }
}

// The join gives a bank of full length whatever the folder holds: an empty folder yields 256
// blocks of zeros, and a slot file that is too short counts as no preset.
TEST_F (BankFileTest, TheExportOfAPartlyFilledFolderHasZerosWhereNoPresetIs)
{
    struct Case { std::vector<int> slots; int shortSlot; };
    // In the third case slot 7 has a preset and slot 5 a file of nine characters, so block 7 is
    // filled and block 5 stays zero.
    const Case cases[] = { { { 0 }, -1 }, { { 0, 100, 255 }, -1 }, { { 7 }, 5 }, { {}, -1 } };
    for (auto& c : cases)
    {
        auto folder = data.folders().hardwareBankFolder;
        // The cases share one folder, so the files of the case before must go first.
        folder.deleteRecursively();
        folder.createDirectory();
        for (auto slot : c.slots)
            BankFolder::write (folder, slot, 1);
        if (c.shortSlot >= 0)
            folder.getChildFile (BankFile::slotFileName (c.shortSlot)).replaceWithText ("too short");

        const auto bank = BankFile::fromSlotFiles (folder);
        ASSERT_EQ (bank.getSize(), (size_t) BankFile::dumpSize);
        for (int slot = 0; slot < 256; ++slot)
        {
            // Zeros unless the case lists the slot. The short file's slot is not in the list, so
            // zeros are expected there too.
            juce::MemoryBlock expected (732, true);
            if (std::find (c.slots.begin(), c.slots.end(), slot) != c.slots.end())
                expected = juce::MemoryBlock (bytesOf (SysexReader (folder.getChildFile (BankFile::slotFileName (slot))).getDump()) + 23, 732);
            ASSERT_EQ (std::memcmp (bytesOf (bank) + 23 + 796 * slot, expected.getData(), 732), 0) << slot;
        }
    }
}

//============================================================================== GET and the restore on the page
class BankTransfer : public InstrumentTest
{
protected:
    // Takes only the folder's path. The processor and the page are made by openPage(), which
    // leaves a test room to choose the clock first.
    void SetUp() override
    {
        bankFolder = data.folders().hardwareBankFolder;
    }

    /** The cable's time moves only as the test moves `cable` (before openPage()). */
    void paceByTheTestsClock() { pacingClock = cable; }

    // Writes the slot files before the page is made, so that it opens on a bank folder with
    // `slotFiles` presets from slot 0 on. A test that needs other timings has to change them after
    // this call, which sets them all.
    void openPage (int slotFiles = 256)
    {
        BankFolder::write (bankFolder, 0, slotFiles);
        start();
        page = std::make_unique<PanelLibrarian> (processor.get());
        // There is no editor here to give the page its progress window, and the tests read and
        // press that window.
        page->progressWindow = std::make_unique<ProgressWindow> (processor.get());
        // Short ticks, but waits a loaded machine keeps: the tests that want a time-out shorten it.
        page->timings = { 300, 20, 250, 10, 10, 60 };
        forwarder = std::make_unique<PageForwarder> (*page);
        processor->setPageLink (forwarder.get());
        // Forgets what opening the processor and the page sent, so that countSent() starts at 0
        // for the test's own actions.
        clearSent();
    }

    // The processor is already gone after the tests that build it anew for each case, hence the
    // check. The link goes before the page, because the forwarder behind it refers to the page;
    // the base class clears up last.
    void TearDown() override
    {
        if (processor != nullptr)
            processor->setPageLink (nullptr);
        page = nullptr;
        InstrumentTest::TearDown();
    }

    // Timers, button clicks and the instrument's replies reach the page through the message loop,
    // so a wait has to run that loop; a plain sleep would hold up the very thing it waits for.
    // False means that the time ran out first.
    template <typename Condition>
    bool pumpUntil (Condition done, int timeoutMs = Patience::ms)
    {
        return MessageLoop::runUntil (done, timeoutMs, 5);
    }

    // Timer 1 runs during the probe for the instrument, 3 while GET waits for its bank, and 6
    // during a restore. With none of them running the page has no transfer under way.
    bool idle() { return ! page->isTimerRunning (1) && ! page->isTimerRunning (3) && ! page->isTimerRunning (6); }

    /** IMPORT BANK of a good bank file, agreed to, until the bank has gone to the output. */
    void restoreABank (ChoosingDialogs& dialogs)
    {
        dialogs.toChoose = data.home().getChildFile ("Chosen.syx");
        const auto bank = numberedBank();
        dialogs.toChoose.replaceWithData (bank.getData(), bank.getSize());
        // Agrees to the question that comes before the bank is sent; that question stays in
        // `alerts` until the test clears it.
        alerts.answer = true;

        page->buttonClicked (page->importBank_k.get());
        // One piece is enough. On the test's clock the rest of the bank is still waiting when this
        // returns. A failed ASSERT leaves only this function, so the callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE (pumpUntil ([&] { return bankPiecesOnTheCable() > 0; }));
    }

    /** How many pieces of the last bank sent have come to the cable. */
    int bankPiecesOnTheCable()
    {
        int pieces = 0;
        bool inBank = false;
        for (auto& piece : instrument.sysexPieces())
        {
            const auto* b = bytesOf (piece.bytes);
            // Only a bank's first piece has the header; the length is tested first so that b[3]
            // exists. A new bank sets the count back to 0, and the pieces after it are counted
            // until one ends in f7. Three pieces followed by a second bank's first piece give 1.
            if (piece.bytes.getSize() >= 4 && b[0] == 0xf0 && b[3] == 0x01)
                inBank = true, pieces = 0;
            if (! inBank)
                continue;
            ++pieces;
            inBank = b[piece.bytes.getSize() - 1] != 0xf7;
        }
        return pieces;
    }

    /** The time a bank takes on a cable: 203,800 bytes at 3,125 a second. */
    static constexpr double bankSeconds = 203800.0 / 3125.0;
    // MIDI runs at 31,250 bits a second with ten bits for a byte, hence 3,125 bytes, and a bank
    // takes about 65.2 seconds. No test can wait that long, so those that care about the time move
    // this clock instead.
    std::shared_ptr<ManualClock> cable = std::make_shared<ManualClock>();

    // Counts the recorded messages that begin with these bytes. A shorter prefix catches more: f0
    // 04 0c 06 counts both the settings request (04 next) and the bank request (03 next).
    int countSent (std::initializer_list<int> prefix)
    {
        int n = 0;
        for (auto& m : instrument.sentMessages())
        {
            // A message shorter than the prefix is ruled out here, and the && below then reads
            // none of its bytes.
            bool match = m.getRawDataSize() >= (int) prefix.size();
            int i = 0;
            for (auto b : prefix)
                match = match && m.getRawData()[i++] == b;
            n += match ? 1 : 0;
        }
        return n;
    }

    /** The instrument answers GET's request for its settings, then nothing: what comes next is the test's. */
    void getWithTheBankHeldBack()
    {
        // triggerClick() only posts the click; it takes effect when the message loop runs.
        page->getBank_k->triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return page->synthPresent; }));
        // Silenced only after the settings have come: without that answer GET would stop at its
        // probe and never start the wait for the bank, which is timer 3 below.
        instrument.setAnswering (false);
        ASSERT_TRUE (pumpUntil ([&] { return page->isTimerRunning (3); }));
    }

    // Cuts the good bank and closes it with f7 again, so that the length is the only thing wrong
    // with it. The length must lie between 1 and the full size: growing the block would add bytes
    // that nobody set.
    juce::MemoryBlock bankDumpOfLength (int length)
    {
        auto bank = numberedBank();
        bank.setSize ((size_t) length);
        static_cast<juce::uint8*> (bank.getData())[length - 1] = 0xf7;
        return bank;
    }

    juce::File bankFolder;
    std::unique_ptr<PanelLibrarian> page;
    std::unique_ptr<PageForwarder> forwarder;
    RecordingAlertSink alerts;
    // Declared after the sink it points to, so it is destroyed first.
    ScopedAlertSink alertsInUse { alerts };
};

// Slot 200 gets a name of its own, so a block stored under another number would show. Ten files at
// the start and 256 at the end prove that the files came from the instrument.
TEST_F (BankTransfer, AWholeBankBecomesTheSlotFilesAndTheBankIsInStep)
{
    openPage (10);
    for (int slot = 0; slot < 256; ++slot)
        instrument.setBankSlot (slot, SimulatedInstrument::makePresetDump (0x05, slot, {}));
    std::array<juce::uint16, 244> words {};
    words[0] = ('O' << 8) | 'k';
    instrument.setBankSlot (200, SimulatedInstrument::makePresetDump (0x05, 0, words));
    page->hardwareBank->rowModified[3] = true; // the user agrees to lose it
    alerts.answer = true;

    page->getBank_k->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return page->hardwareBank->inSync; }));

    EXPECT_EQ (bankFolder.getNumberOfChildFiles (juce::File::findFiles, "*.syx"), 256);
    EXPECT_EQ (page->hardwareBank->getNumRows(), 256);
    // Compared from byte 23 on, since the headers may differ: this dump was made with slot number
    // 0 and lies in slot 200.
    EXPECT_EQ (juce::MemoryBlock (bytesOf (SysexReader (bankFolder.getChildFile ("200.syx")).getDump()) + 23, 732),
               juce::MemoryBlock (bytesOf (instrument.getBankSlotDump (200)) + 23, 732));
    EXPECT_FALSE (page->hardwareBank->rowModified[3]);
    EXPECT_EQ (page->bankMessage.getSize(), (size_t) BankFile::dumpSize);
    EXPECT_FALSE (page->progressWindow->isVisible());
    EXPECT_FALSE (page->hardwareDisconnected_l->isVisible());
    EXPECT_TRUE (page->presetListChanged);
    EXPECT_TRUE (idle());

    // Asked first about the unsent slot; then All Notes Off, the settings, the bank, the settings again.
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_TRUE (alerts.getAlerts()[0].isQuestion);
    EXPECT_EQ (countSent ({ 0xb0, 0x7b, 0x00 }), 1);
    EXPECT_EQ (countSent ({ 0xf0, 0x04, 0x0c, 0x06, 0x03 }), 1);
    // Waited for, not just checked, because the second settings request may go out after the bank
    // has been marked as in step.
    ASSERT_TRUE (pumpUntil ([&] { return countSent ({ 0xf0, 0x04, 0x0c, 0x06, 0x04 }) == 2; }));
}

TEST_F (BankTransfer, GetWithUnsentSlotsDoesNothingWhenTheUserDeclines)
{
    openPage();
    page->hardwareBank->rowModified[9] = true;
    alerts.answer = false;
    page->getBank_k->triggerClick();
    // Nothing is expected, so there is no state to wait for; the loop simply runs long enough for
    // a wrong message to appear.
    pump (200);
    EXPECT_TRUE (instrument.sentMessages().empty());
    EXPECT_TRUE (page->hardwareBank->rowModified[9]);
    EXPECT_TRUE (idle());
}

// GET asks for the settings first. When that probe runs out, the bank request must not follow, and
// the rows stay as they were.
TEST_F (BankTransfer, AnInstrumentThatDoesNotAnswerLeavesEverythingAsItWas)
{
    openPage();
    instrument.setAnswering (false);
    page->getBank_k->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return idle(); }));
    EXPECT_TRUE (page->hardwareDisconnected_l->isVisible());
    EXPECT_EQ (page->hardwareDisconnected_l->getText(), "HARDWARE DISCONNECTED");
    EXPECT_EQ (countSent ({ 0xf0, 0x04, 0x0c, 0x06, 0x03 }), 0) << "no bank asked for";
    EXPECT_EQ (page->hardwareBank->getNumRows(), 256);
}

TEST_F (BankTransfer, ABankThatNeverComesEndsWithAMessageAndTheOldBank)
{
    openPage();
    // Shortens only the wait for the bank, so the time-out comes quickly while the probe before it
    // keeps its usual length.
    page->timings.transferTicks = 15;
    getWithTheBankHeldBack();
    EXPECT_TRUE (page->progressWindow->isVisible());
    EXPECT_EQ (page->hardwareBank->getNumRows(), 0) << "empty while the bank comes";

    ASSERT_TRUE (pumpUntil ([&] { return idle(); }));
    EXPECT_FALSE (page->progressWindow->isVisible());
    EXPECT_TRUE (page->hardwareDisconnected_l->isVisible());
    EXPECT_EQ (page->hardwareBank->getNumRows(), 256) << "the old bank is shown again";
    EXPECT_FALSE (page->hardwareBank->inSync);
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_TRUE (alerts.getAlerts()[0].message.startsWith ("The Kolt 9 did not send its presets in time."));
}

// Sends the same bank in three situations in which the page is not waiting for it. In each it must
// be stored without a question, even over a changed slot, and a restore that is running must
// neither stop nor lose its window.
TEST_F (BankTransfer, EveryWholeBankBecomesTheSlotFilesAskedForOrNot)
{
    enum class When { afterTheTimeOut, duringARestore, fromTheInstrumentsMenu };
    const std::pair<When, const char*> cases[] = {
        { When::afterTheTimeOut, "after GET gave up" }, { When::duringARestore, "during a restore" },
        { When::fromTheInstrumentsMenu, "sent from the instrument's menu" },
    };
    for (auto [when, what] : cases)
    {
        SCOPED_TRACE (what);
        openPage();
        ChoosingDialogs dialogs;
        EditorDialogs::ScopedOverride inUse (dialogs);
        if (when == When::afterTheTimeOut)
        {
            page->timings.transferTicks = 15;
            getWithTheBankHeldBack();
            ASSERT_TRUE (pumpUntil ([&] { return idle(); }));
        }
        else if (when == When::duringARestore)
        {
            // So many ticks that the restore cannot end by itself before the checks below.
            page->timings.restoreTicks = 100000;
            const auto restored = BankFile::fromSlotFiles (bankFolder);
            dialogs.toChoose = data.home().getChildFile ("Restored.syx");
            dialogs.toChoose.replaceWithData (restored.getData(), restored.getSize());
            alerts.answer = true;
            page->buttonClicked (page->importBank_k.get());
            ASSERT_TRUE (pumpUntil ([&] { return countSent ({ 0xf0, 0x04, 0x0c, 0x01 }) == 1; }));
        }
        // The instrument's bank replaces the slots the editor changed and did not send.
        page->hardwareBank->rowModified[4] = true;
        // Drops the time-out message or the restore's question, so that the check for no alerts
        // speaks only of the bank that now arrives.
        alerts.clear();

        const auto bank = numberedBank();
        instrument.sendFromInstrument (juce::MidiMessage (bank.getData(), BankFile::dumpSize));
        ASSERT_TRUE (pumpUntil ([&] { return page->hardwareBank->inSync; }));

        juce::MemoryBlock slotFile;
        ASSERT_TRUE (BankFolder::slotFile (bankFolder, 4).loadFileAsData (slotFile));
        EXPECT_EQ (std::memcmp (bytesOf (slotFile) + 23, bytesOf (bank) + 23 + 796 * 4, 732), 0);
        EXPECT_EQ (page->hardwareBank->getNumRows(), 256);
        EXPECT_FALSE (page->hardwareBank->rowModified[4]);
        EXPECT_EQ (page->bankMessage, bank);
        EXPECT_TRUE (alerts.getAlerts().empty());
        // A restore under way goes on.
        EXPECT_EQ (page->isTimerRunning (6), when == When::duringARestore);
        EXPECT_EQ (page->progressWindow->isVisible(), when == When::duringARestore);

        alerts.clear();
        // The next case builds everything anew, in the order that TearDown() uses too: first the
        // link, then the page it leads to, then the processor that the page was given.
        processor->setPageLink (nullptr);
        page = nullptr;
        processor.reset();
    }
}

// A bank one byte short leaves the slot files alone and brings the old rows back. Without a cancel
// the user gets a label and one alert; after a cancel the same message stays silent.
TEST_F (BankTransfer, AShortBankIsReportedAndNeverTakenAndAfterCancelOnlyReloads)
{
    struct Case { bool cancelled; const char* label; size_t alerts; };
    for (auto c : { Case { false, "INVALID SYSEX: 203799", 1 }, Case { true, "", 0 } })
    {
        openPage();
        getWithTheBankHeldBack();
        if (c.cancelled)
            processor->cancellGet();
        pump (20);

        instrument.sendFromInstrument (juce::MidiMessage (bankDumpOfLength (203799).getData(), 203799));
        ASSERT_TRUE (pumpUntil ([&] { return idle(); }));
        // A late alert would come through the message loop, so it gets time to appear before the
        // alerts are counted.
        pump (50);

        EXPECT_EQ (page->hardwareDisconnected_l->isVisible(), ! c.cancelled);
        if (! c.cancelled)
        {
            EXPECT_EQ (page->hardwareDisconnected_l->getText(), c.label);
        }
        EXPECT_EQ (alerts.getAlerts().size(), c.alerts);
        EXPECT_FALSE (page->progressWindow->isVisible());
        EXPECT_EQ (page->hardwareBank->getNumRows(), 256);
        EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 4), BankFolder::nameOfSlot (4));
        EXPECT_FALSE (page->hardwareBank->inSync);

        alerts.clear();
        // The instrument outlives the case, and the next one needs its settings answered before
        // the bank is held back.
        instrument.setAnswering (true);
        processor->setPageLink (nullptr);
        page = nullptr;
        processor.reset();
    }
}

TEST_F (BankTransfer, TheBarShowsItsTextThenAPercentageFromTheFourthTick)
{
    /** Keeps the text that a progress bar draws. */
    struct DrawnText : juce::LookAndFeel_V4
    {
        void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int, int, double, const juce::String& text) override { shown = text; }
        juce::String shown;
    } look;

    openPage();
    getWithTheBankHeldBack();
    // Otherwise the page's own ticks would mix with those made below and the count to four would
    // be wrong.
    page->stopTimer (3);   // the test ticks it
    // Half of the 203,800 bytes, from which the fourth tick gives 0.5.
    processor->getProtocolState().partialSysexByteCount = 101900;
    auto& bar = *page->progressWindow->progressBar;
    bar.setLookAndFeel (&look);
    // Paints the bar into an image to have its text drawn, without a window on the screen.
    auto drawn = [&]
    {
        juce::Image image (juce::Image::ARGB, 100, 20, true);
        juce::Graphics g (image);
        bar.paintEntireComponent (g, false);
        return look.shown;
    };

    for (int tick = 1; tick <= 3; ++tick)
    {
        page->timerCallback (3);
        EXPECT_EQ (drawn(), "Loading") << tick;
    }
    page->timerCallback (3);
    EXPECT_NEAR (page->progressWindow->progress, 0.5, 1e-9);
    EXPECT_EQ (page->progressWindow->text, "Loading");
    EXPECT_TRUE (pumpUntil ([&] { return drawn() == "50%"; })) << drawn();   // the bar moves to its value
    // The look ends with this function while the bar lives on until TearDown(), so the bar has to
    // let go of it here.
    bar.setLookAndFeel (nullptr);
}

// With no slot files the first answer brings exactly one warning; with all 256 the same answer
// brings none.
TEST_F (BankTransfer, AnIncompleteBankFolderBringsTheWarningOnceTheInstrumentAnswers)
{
    for (auto [files, warned] : { std::pair { 0, true }, { 256, false } })
    {
        openPage (files);
        alerts.answer = false;
        processor->requestGlobal();
        settle();
        pump (200);

        const auto shown = alerts.getAlerts();
        ASSERT_EQ (shown.size(), warned ? 1u : 0u) << files;
        if (warned)
        {
            EXPECT_EQ (shown[0].title, "Warning ! The Kolt 9 and Editor are not synchronized.");
            EXPECT_TRUE (page->syncWarningDone);
        }
        alerts.clear();
        processor->setPageLink (nullptr);
        page = nullptr;
        processor.reset();
        // Each case has to find only the files that it writes itself.
        bankFolder.deleteRecursively();
    }
}

// The label must wait for the end of the probe: the length is noted when the reply comes, but
// shown only once timer 1 has stopped.
TEST_F (BankTransfer, ASettingsReplyOfTheWrongLengthShowsAfterTheProbe)
{
    openPage();
    page->timings.probeMs = 2000; // the reply comes well within it, even on a loaded machine
    instrument.setAnswering (false);
    page->getBank_k->triggerClick();
    pump (5);
    // 4 + 95 + 1 = 100 bytes, the number that the label shows.
    instrument.sendFromInstrument (sysexFromHex ("F0 04 0C 07 " + juce::String::repeatedString ("00 ", 95) + "F7"));
    ASSERT_TRUE (pumpUntil ([&] { return page->invalidSysexSize == 100; }));
    ASSERT_TRUE (page->isTimerRunning (1)) << "the reply came before the probe's end";
    EXPECT_FALSE (page->hardwareDisconnected_l->isVisible()) << "hidden at once";
    ASSERT_TRUE (pumpUntil ([&] { return ! page->isTimerRunning (1); }));
    // This text has a space before the colon, unlike the one for a bank of the wrong length.
    EXPECT_EQ (page->hardwareDisconnected_l->getText(), "INVALID SYSEX : 100");
    EXPECT_TRUE (page->hardwareDisconnected_l->isVisible());
}

// No answer has come from an instrument, so the export joins the slot files, here a single one.
// The name is chosen without an extension, and the bank has to land in the .syx file, over the old
// text.
TEST_F (BankTransfer, ExportWithoutTheInstrumentSavesTheBankOfTheSlotFiles)
{
    openPage (1);
    ChoosingDialogs dialogs;
    EditorDialogs::ScopedOverride inUse (dialogs);
    dialogs.toChoose = data.home().getChildFile ("Banks/Mine");
    dialogs.toChoose.getParentDirectory().createDirectory();
    dialogs.toChoose.withFileExtension ("syx").replaceWithText ("the old file");

    page->buttonClicked (page->exportBank_k.get());
    ASSERT_EQ (dialogs.asked.size(), 1);
    EXPECT_EQ (dialogs.asked[0], "Save Bank as |Kolt 9 Bank.syx|*.syx");
    // "Mine.syx" is there: it is replaced once the user has agreed.
    ASSERT_TRUE (pumpUntil ([&] { return dialogs.toChoose.withFileExtension ("syx").getSize() == BankFile::dumpSize; }));

    juce::MemoryBlock saved;
    ASSERT_TRUE (dialogs.toChoose.withFileExtension ("syx").loadFileAsData (saved));
    EXPECT_EQ (saved, BankFile::fromSlotFiles (bankFolder));
    EXPECT_EQ (processor->getProperties().getValue ("CurrentWorkingDirectoryBank"), dialogs.toChoose.getParentDirectory().getFullPathName());
    EXPECT_FALSE (page->hardwareBank->inSync) << "put back after the export";
}

TEST_F (BankTransfer, ExportWithTheInstrumentFetchesTheBankFirst)
{
    openPage (3);
    ChoosingDialogs dialogs;
    EditorDialogs::ScopedOverride inUse (dialogs);
    dialogs.toChoose = data.home().getChildFile ("Fetched.syx");
    // Makes the page take the instrument as present, which is what sends the export through a GET
    // first.
    page->instrumentAnswered();

    page->buttonClicked (page->exportBank_k.get());
    ASSERT_TRUE (pumpUntil ([&] { return dialogs.toChoose.existsAsFile(); }));
    EXPECT_EQ (bankFolder.getNumberOfChildFiles (juce::File::findFiles, "*.syx"), 256) << "the slot files were rewritten";
    EXPECT_EQ (dialogs.toChoose.getSize(), BankFile::dumpSize);
    EXPECT_FALSE (page->exportPending);
    EXPECT_FALSE (page->progressWindow->isVisible());
}

// Only the first case may reach the instrument. The three bad files are agreed to as well, so it
// is the check of the file that stops them and not the user's answer.
TEST_F (BankTransfer, ImportSendsOnlyAWholeBankOfThisInstrumentAndReadsItBack)
{
    auto foreign = numberedBank();
    // Changes only byte 1, from 04 to 00; length, data and end stay good, so the header alone has
    // to give the file away.
    static_cast<juce::uint8*> (foreign.getData())[1] = 0x00;
    const struct { const char* what; juce::MemoryBlock bytes; bool agree; bool sent; } cases[] = {
        { "a good bank", numberedBank(), true, true },
        { "a good bank, declined", numberedBank(), false, false },
        { "a preset file", SysexReader().getDump(), true, false },
        { "a short bank", bankDumpOfLength (200000), true, false },
        { "another maker's bank", foreign, true, false },
    };

    for (auto& c : cases)
    {
        openPage();
        ChoosingDialogs dialogs;
        EditorDialogs::ScopedOverride inUse (dialogs);
        dialogs.toChoose = data.home().getChildFile ("Chosen.syx");
        dialogs.toChoose.replaceWithData (c.bytes.getData(), c.bytes.getSize());
        alerts.answer = c.agree;

        page->buttonClicked (page->importBank_k.get());
        // Time for a bank that should not be sent to show itself; waitUntilIdle() then lets the
        // instrument finish before the count.
        pump (300);
        instrument.waitUntilIdle();

        EXPECT_EQ (countSent ({ 0xf0, 0x04, 0x0c, 0x01 }) == 1, c.sent) << c.what;
        if (c.sent)
        {
            const auto messages = instrument.sentMessages();
            auto bank = std::find_if (messages.begin(), messages.end(), [] (auto& m) { return m.getRawDataSize() == BankFile::dumpSize; });
            ASSERT_NE (bank, messages.end());
            EXPECT_EQ (juce::MemoryBlock (bank->getRawData(), (size_t) bank->getRawDataSize()), c.bytes) << "sent unchanged";
            ASSERT_TRUE (pumpUntil ([&] { return page->hardwareBank->inSync; })) << "GET reads it back";
            EXPECT_EQ (countSent ({ 0xf0, 0x04, 0x0c, 0x06, 0x03 }), 1);
        }
        else if (c.agree)
        {
            ASSERT_FALSE (alerts.getAlerts().empty()) << c.what;
            EXPECT_EQ (alerts.getAlerts().back().message, "This is not a valid Kolt 9 bank file.") << c.what;
        }
        // The folder is remembered in all five cases, even when the file is declined or refused.
        EXPECT_EQ (processor->getProperties().getValue ("CurrentWorkingDirectoryBank"), data.home().getFullPathName());

        alerts.clear();
        processor->setPageLink (nullptr);
        page = nullptr;
        processor.reset();
    }
}

// The restore must go by the cable's time and not by its ticks alone, or GET would start while the
// bank is still going out. The clock first stops just short of the bank's 65.216 seconds, then
// passes them.
TEST_F (BankTransfer, TheRestoreReadsItsBankBackOnlyOnceTheBankHasHadItsTimeOnTheCable)
{
    paceByTheTestsClock();
    openPage();
    ChoosingDialogs dialogs;
    EditorDialogs::ScopedOverride inUse (dialogs);
    ASSERT_NO_FATAL_FAILURE (restoreABank (dialogs));

    // Long past the restore's last tick (ten of 10 ms here), the bank is still on its way.
    pump (400);
    EXPECT_TRUE (page->isTimerRunning (6));
    EXPECT_EQ (page->progressWindow->text, "Restoring bank");
    // At 3,125 bytes a second, 10 ms leaves about 31 bytes still to go.
    cable->allowSeconds (bankSeconds - 0.01);
    pump (100);
    EXPECT_TRUE (page->isTimerRunning (6)) << "10 ms before the bank's last byte";
    EXPECT_EQ (countSent ({ 0xf0, 0x04, 0x0c, 0x06, 0x04 }), 0) << "no GET yet";

    // Room for the last bytes and for the messages of the GET that follows.
    cable->allowSeconds (5.0);
    ASSERT_TRUE (pumpUntil ([&] { return page->hardwareBank->inSync; })) << "GET reads it back";
    EXPECT_EQ (countSent ({ 0xf0, 0x04, 0x0c, 0x06, 0x03 }), 1);
}

TEST_F (BankTransfer, ARestoreWhoseOutputChangesWhileTheBankIsOnItsWayEndsAndSaysSoOnce)
{
    paceByTheTestsClock();
    openPage();
    ChoosingDialogs dialogs;
    EditorDialogs::ScopedOverride inUse (dialogs);
    ASSERT_NO_FATAL_FAILURE (restoreABank (dialogs));
    // Drops the question of the import, so that the one alert counted below is the report of the
    // broken bank.
    alerts.clear();

    // Choosing the output again lets go of it first: whatever part of the bank went out, the
    // instrument drops.
    processor->openMidiOut (kolt, false);
    pump (50);
    EXPECT_FALSE (page->restorePending);
    EXPECT_FALSE (page->isTimerRunning (6));
    EXPECT_FALSE (page->progressWindow->isVisible());
    ASSERT_EQ (alerts.getAlerts().size(), 1u);
    EXPECT_TRUE (alerts.getAlerts()[0].message.startsWith ("The bank was not sent to the Kolt 9 whole"));

    // Nothing reads back a bank that never arrived.
    cable->allowSeconds (bankSeconds);
    // Now the bank's whole time has passed, and a read-back that was still planned, or a second
    // report, would show.
    pump (200);
    EXPECT_EQ (countSent ({ 0xf0, 0x04, 0x0c, 0x06, 0x03 }), 0);
    EXPECT_EQ (alerts.getAlerts().size(), 1u);
}

TEST_F (BankTransfer, AnEditorThatClosesDuringARestoreGoesAtOnceAndEndsTheBank)
{
    paceByTheTestsClock();
    openPage();
    // Keeps the restore from ending by its own ticks, so that the close is what ends it.
    page->timings.restoreTicks = 100000;
    ChoosingDialogs dialogs;
    EditorDialogs::ScopedOverride inUse (dialogs);
    ASSERT_NO_FATAL_FAILURE (restoreABank (dialogs));
    alerts.clear();

    // Real time, not the cable's: the cable's clock does not move during the close.
    const auto closing = juce::Time::getMillisecondCounter();
    processor->setPageLink (nullptr);
    page = nullptr;
    // The cable stands still on the test's clock, so a close that waited for the bank would wait
    // for a time-out; the close's own work is a few milliseconds, many times that when busy.
    EXPECT_LT (juce::Time::getMillisecondCounter() - closing, 1000u) << "without waiting for the bank";

    cable->allowSeconds (bankSeconds);
    pump (300);
    // One dropped message shows that the instrument had received the start of the bank and then
    // its early end.
    EXPECT_EQ (instrument.droppedSysexCount(), 1) << "the bank ended early";
    EXPECT_EQ (countSent ({ 0xf0, 0x04, 0x0c, 0x06 }), 0) << "no GET";
    EXPECT_TRUE (alerts.getAlerts().empty());
}

// With ten slots of a SEND and twenty knob moves waiting behind the bank, the cancel message
// still follows the bank's end at once; what waited then goes out in its order.
TEST_F (BankTransfer, CancelStopsARestoreBetweenTwoPiecesAndThePageKeepsItsBank)
{
    paceByTheTestsClock();
    openPage();
    const auto before = instrument.getBankSlotDump (4);
    page->timings.restoreTicks = 5;   // a restore that went on would read back at once
    ChoosingDialogs dialogs;
    EditorDialogs::ScopedOverride inUse (dialogs);
    ASSERT_NO_FATAL_FAILURE (restoreABank (dialogs));
    alerts.clear();
    // Moves the clock in small steps and looks after each, so that the cancel comes just after the
    // third piece and not far into the bank.
    while (bankPiecesOnTheCable() < 3)
    {
        cable->advance (Cable::timeOnTheWire (3));
        pump (2);
    }
    const auto piecesAtCancel = bankPiecesOnTheCable();
    // The counts at the moment of the cancel; what follows is checked by its place after them.
    const auto eventsAtCancel = instrument.cableEvents().size();
    const auto heardAtCancel = instrument.heardMessages().size();
    ASSERT_TRUE (page->progressWindow->isVisible());

    std::vector<juce::MidiMessage> waiting;
    for (int slot = 10; slot < 20; ++slot)
        ASSERT_TRUE (page->sendPresetToHardware (slot));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE (processor->createCCMidiMessage (74, i));
    pump (20);
    ASSERT_EQ (instrument.cableEvents().size(), eventsAtCancel) << "they wait behind the bank";

    const auto cancelled = juce::Time::getMillisecondCounter();
    const auto cancelledOnTheCable = cable->microsecondsNow();
    page->progressWindow->buttonClicked (page->progressWindow->cancelButton.get());
    cable->allowSeconds (0.1);
    // Two events more: the f7 that closes the bank, and the cancel message.
    auto endCame = [&] { return instrument.cableEvents().size() >= eventsAtCancel + 2; };
    ASSERT_TRUE (pumpUntil (endCame)) << "the bank ends within the tenth of a second the cable ran";
    // Not by a tick of the page's own timer.
    EXPECT_LT (juce::Time::getMillisecondCounter() - cancelled, 1000u) << "between two pieces, at once";

    cable->allowSeconds (bankSeconds);
    // 31 is the cancel message, ten slots and twenty knob moves. The bank itself is not among the
    // messages heard, because it was cut off.
    ASSERT_TRUE (pumpUntil ([&] { return instrument.heardMessages().size() >= heardAtCancel + 31; }));
    pump (100);
    const auto events = instrument.cableEvents();
    ASSERT_GE (events.size(), eventsAtCancel + 2);
    EXPECT_EQ (juce::String::toHexString (events[eventsAtCancel].bytes.getData(), 1), "f7");
    EXPECT_EQ (juce::String::toHexString (events[eventsAtCancel + 1].bytes.getData(), 5), "f0 04 0c 35 f7");
    // 100,000 microseconds are the tenth of a second that the cable was given after the click.
    EXPECT_LE (events[eventsAtCancel + 1].microseconds - cancelledOnTheCable, 100000) << "the cancel message follows at once";
    EXPECT_LE (piecesAtCancel, 4);

    // Then the slots and the knob moves, in the order they were sent, and nothing of the bank.
    const auto heard = instrument.heardMessages();
    // An exact count, so that nothing extra can have slipped in, and a fatal check, because the
    // loops below index up to heardAtCancel + 30.
    ASSERT_EQ (heard.size(), heardAtCancel + 31);
    EXPECT_EQ (hexOf (heard[heardAtCancel].message), juce::String (EndingMessages::transferCancelText));
    for (int i = 0; i < 10; ++i)
    {
        const auto& m = heard[heardAtCancel + 1 + (size_t) i].message;
        ASSERT_EQ (m.getRawDataSize(), 756) << "slot " << i;
        // Byte 6 of a slot's message holds the slot number, so 10 to 19 must come in turn.
        EXPECT_EQ (m.getRawData()[6], 10 + i) << "slot " << i;
    }
    for (int i = 0; i < 20; ++i)
    {
        const auto& m = heard[heardAtCancel + 11 + (size_t) i].message;
        EXPECT_TRUE (m.isControllerOfType (74) && m.getControllerValue() == i) << "knob move " << i;
    }

    // The instrument drops the bank; the page shows what it had and reads nothing back.
    EXPECT_EQ (instrument.droppedSysexCount(), 1);
    EXPECT_EQ (instrument.getBankSlotDump (4), before);
    EXPECT_FALSE (processor->isLongMessageOnTheWire());
    EXPECT_FALSE (page->restorePending);
    EXPECT_FALSE (page->isTimerRunning (6));
    EXPECT_FALSE (page->progressWindow->isVisible());
    EXPECT_EQ (page->hardwareBank->getNumRows(), 256);
    EXPECT_EQ (BankFolder::presetNameIn (bankFolder, 4), BankFolder::nameOfSlot (4));
    EXPECT_EQ (countSent ({ 0xf0, 0x04, 0x0c, 0x06 }), 0) << "no GET";
    EXPECT_TRUE (alerts.getAlerts().empty()) << "the user knows";
}

TEST_F (BankTransfer, ImportBankWithNoOutputSaysTheInstrumentIsNotConnectedAndSendsNothing)
{
    BankFolder::write (bankFolder, 0, 256);
    // Started with an empty last list, so that no output is open. openPage() would call start()
    // without arguments, which is why the page is put together by hand here.
    start (HostKind::other, { kolt }, {});
    page = std::make_unique<PanelLibrarian> (processor.get());
    page->progressWindow = std::make_unique<ProgressWindow> (processor.get());
    forwarder = std::make_unique<PageForwarder> (*page);
    processor->setPageLink (forwarder.get());
    ChoosingDialogs dialogs;
    EditorDialogs::ScopedOverride inUse (dialogs);

    page->buttonClicked (page->importBank_k.get());
    pump (100);
    // The output is checked before the file dialog, so the user does not pick a file for nothing.
    EXPECT_TRUE (dialogs.asked.isEmpty()) << "no bank file is chosen for it";
    EXPECT_FALSE (page->progressWindow->isVisible());
    EXPECT_FALSE (page->restorePending);
    EXPECT_TRUE (instrument.cableEvents().empty());
    EXPECT_EQ (alertTexts (alerts), juce::StringArray { "Error: The Kolt 9 is not connected: no MIDI output to it is open.\nThe bank was not sent." });
    EXPECT_EQ (page->hardwareBank->getNumRows(), 256);
}
