/*
 * Shares preset files from the page by HTTP to a service on this machine and checks both ends: the
 * mail that reaches the SMTP sink, and the alerts, visibility and temporary folders on the page's
 * side. A test starts a service, puts its address into the properties, opens the page and presses
 * SEND; the page copies the files, uploads them and removes the copies. One sink serves the whole
 * suite and is emptied before each test, while service, page and temporary folder belong to a
 * single test.
 */
#include <gtest/gtest.h>
#include "FakeShareService.h"
#include "JucePrinters.h"
#include "Librarian/ShareAddresses.h"
#include "MessageLoop.h"
#include "Panels/PanelLibrarian.h"
#include "Panels/PanelShare.h"
#include "PluginProcessor.h"
#include "Presets/Alerts.h"
#include "Presets/SysexReader.h"
#include "ShareServer.h"
#include "SimulatedInstrument.h"
#include "SmtpSink.h"
#include "TempDataFolder.h"
#include <condition_variable>
#include <cstdlib>
#include <optional>

namespace
{
    using MessageLoop::pump;

    /** Pumps the message loop until the condition holds or a generous time has passed. */
    bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = Patience::ms)
    {
        return MessageLoop::runUntil (condition, timeoutMs);
    }

    // Lists the folders the page makes for its copies, directly inside the current temporary
    // directory. Comparing their number before and after a share shows whether the copies were
    // removed.
    juce::Array<juce::File> shareFolders()
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory)
            .findChildFiles (juce::File::findDirectories, false, "Kolt 9 share *");
    }
}

/** The share page against the real service on 127.0.0.1, which mails through the test's SMTP sink. */
class PanelShareTest : public TempDataFolderTest
{
protected:
    // The sink is shared by the tests of the suite, so a test must not count on mails from an
    // earlier one: SetUp() clears them.
    static void SetUpTestSuite() { sink = new SmtpSink(); }
    static void TearDownTestSuite() { delete sink; sink = nullptr; }

    void SetUp() override
    {
        sink->clear();
        // The temporary folder is redirected before the count in the next line, so that the count
        // is taken where the page will make its copies.
        temporary = std::make_unique<ScopedTemporaryFolder> (data.home().getChildFile ("tmp"));
        foldersBefore = shareFolders().size();
        properties = std::make_unique<juce::PropertiesFile> (data.home().getChildFile ("test.prefs"), juce::PropertiesFile::Options());
    }

    void TearDown() override
    {
        // The page goes first, while the service it may be talking to and the folder with its
        // copies still exist.
        page = nullptr;
        server = nullptr;
        temporary = nullptr;
    }

    // Starts the real service with the given mail relay and returns its address, replacing a
    // service started earlier. Port 0 lets the system pick a free port, so the address is known
    // only after start().
    std::string startService (const std::string& relayUrl)
    {
        ServiceSettings settings;
        settings.port = 0;
        settings.smtpUrl = relayUrl;
        settings.senderAddress = "presets@share.example.com";
        server = std::make_unique<ShareServer> (settings, [] (const std::string&) {});
        std::string error;
        EXPECT_TRUE (server->start (error)) << error;
        return server->baseAddress();
    }

    juce::File preset (const juce::String& name, int category) { return preset (data.home().getChildFile ("library"), name, category); }

    static juce::File preset (const juce::File& folder, const juce::String& name, int category)
    {
        SysexReader reader;
        reader.setPresetName (name);
        reader.setPresetCategory (category);
        auto file = folder.getChildFile (name + ".syx");
        // The folder may not exist yet, and the file cannot be written without it.
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (reader.writePresetToFile (file));
        return file;
    }

    /** The page filled in as a musician would, at the service's address, showing these files. */
    PanelShare& openPage (const std::string& serviceAddress, const juce::Array<juce::File>& files)
    {
        // The address must be in the properties before the page is used. The page gets only a
        // pointer to them, so they have to outlive it.
        properties->setValue (ShareAddresses::servicePropertyKey, juce::String (serviceAddress));
        page = std::make_unique<PanelShare> (properties.get());
        page->setBounds (0, 0, 1440, 750);
        page->showFor (files);
        page->senderEditor->setText ("me@example.net");
        page->recipientEditor->setText ("friend@example.org");
        return *page;
    }

    /** SEND, then waits until the share has ended. */
    static void send (PanelShare& share)
    {
        share.sendButton->triggerClick();
        // The click arrives through the message loop, so the share has not begun when
        // triggerClick() returns. Without this first wait the second would hold at once, and the
        // test would look at the results too early.
        ASSERT_TRUE (pumpUntil ([&] { return share.isSharing(); })) << "the share starts";
        ASSERT_TRUE (pumpUntil ([&] { return ! share.isSharing(); })) << "the share ends";
        // Lets messages posted at the end of the share arrive before the test looks at alerts and
        // visibility.
        pump (50);
    }

    void send() { send (*page); }

    static SmtpSink* sink;
    RecordingAlertSink alerts;
    // Declared after the sink it refers to, so it is destroyed before it.
    ScopedAlertSink scopedAlerts { alerts };
    std::unique_ptr<juce::PropertiesFile> properties;
    std::unique_ptr<ShareServer> server;
    std::unique_ptr<PanelShare> page;
    int foldersBefore = 0;
    /** The share copies go into a temporary folder of this test alone: other tests make theirs beside it. */
    std::unique_ptr<ScopedTemporaryFolder> temporary;
};

SmtpSink* PanelShareTest::sink = nullptr;

TEST_F (PanelShareTest, TwoPresetsArriveAsOneMailWithBothFiles)
{
    const auto pad = preset ("Warm Pad", 14), bass = preset ("Deep Bass", 5);
    openPage (startService (sink->url()), { pad, bass });
    send();

    // The message is only evaluated when the check fails, and then there is at least one alert to
    // index.
    EXPECT_TRUE (alerts.getAlerts().empty()) << alerts.getAlerts()[0].message;
    EXPECT_FALSE (page->isVisible()) << "a sent share closes the page";
    ASSERT_TRUE (sink->waitForMails (1));

    const auto mails = sink->mails();
    ASSERT_EQ (mails.size(), 1u);
    const auto& mail = mails[0];
    // The mail is sent from the service's own address; the musician's appears as the reply
    // address, so that answers reach the right person.
    EXPECT_EQ (mail.headers.at ("from"), "presets@share.example.com");
    EXPECT_EQ (mail.headers.at ("reply-to"), "me@example.net");
    EXPECT_EQ (mail.headers.at ("envelope-to"), "friend@example.org");
    EXPECT_EQ (mail.headers.at ("subject"), "Check out these new Kolt 9 presets");
    EXPECT_EQ (juce::String::fromUTF8 (mail.body.c_str()), page->messageEditor->getText());

    ASSERT_EQ (mail.attachments.size(), 2u);
    juce::MemoryBlock padBytes, bassBytes;
    pad.loadFileAsData (padBytes);
    bass.loadFileAsData (bassBytes);
    // The files keep the order they were given in, and the space in a name becomes an underscore
    // in the attachment's name.
    EXPECT_EQ (mail.attachments[0].first, "Warm_Pad.syx");
    // Compared byte for byte with the file on disk, so a change made in copying, uploading or mail
    // encoding would show.
    EXPECT_EQ (mail.attachments[0].second, std::string ((const char*) padBytes.getData(), padBytes.getSize()));
    EXPECT_EQ (mail.attachments[1].first, "Deep_Bass.syx");
    EXPECT_EQ (mail.attachments[1].second, std::string ((const char*) bassBytes.getData(), bassBytes.getSize()));

    EXPECT_EQ (shareFolders().size(), foldersBefore) << "the copies are gone";
    EXPECT_EQ (page->senderEditor->getText(), "me@example.net") << "the fields keep their texts";
}

TEST_F (PanelShareTest, TheRowsSelectedOnTheLibrarianPageArriveAsOneMail)
{
    SimulatedInstrument instrument;
    PluginAudioProcessor processor { instrument.processorEnvironment() };
    // The librarian's share page takes the address from the processor's properties, so it is
    // stored before the librarian is built.
    processor.getProperties().setValue (ShareAddresses::servicePropertyKey, juce::String (startService (sink->url())));
    const auto folder = processor.getFolders().presetsLibraryFolder.getChildFile ("To Share");
    const auto pad = preset (folder, "Warm Pad", 14), bass = preset (folder, "Deep Bass", 5);
    // A third preset that is never selected; the two attachments at the end show that it stayed
    // out.
    preset (folder, "Glass Keys", 10);

    PanelLibrarian librarian (&processor);
    librarian.setSize (1440, 750);
    auto& table = *librarian.presetsDisplay;
    table.loadData (folder);
    ASSERT_EQ (table.getNumRows(), 3);
    table.presetTable.selectRow (0);                      // Deep Bass
    // The last argument keeps the earlier selection. With its default of true, row 0 would be
    // deselected and only one preset shared.
    table.presetTable.selectRow (2, false, false);        // Warm Pad
    librarian.sharePresets_k->triggerClick();

    auto& share = *librarian.panelShare;
    ASSERT_TRUE (pumpUntil ([&] { return share.isVisible(); }));
    // The files come in the order of the rows, not of their creation: Deep Bass was written second
    // but stands first.
    EXPECT_EQ (share.filesToShare, juce::Array<juce::File> ({ bass, pad }));
    share.senderEditor->setText ("me@example.net");
    share.recipientEditor->setText ("friend@example.org");
    send (share);

    EXPECT_TRUE (alerts.getAlerts().empty()) << alerts.getAlerts()[0].message;
    EXPECT_FALSE (share.isVisible()) << "a sent share closes the page";
    EXPECT_TRUE (librarian.presetsDisplay->isVisible());
    ASSERT_TRUE (sink->waitForMails (1));
    const auto mails = sink->mails();
    ASSERT_EQ (mails.size(), 1u);
    ASSERT_EQ (mails[0].attachments.size(), 2u);
    EXPECT_EQ (mails[0].attachments[0].first, "Deep_Bass.syx");
    EXPECT_EQ (mails[0].attachments[1].first, "Warm_Pad.syx");
    EXPECT_EQ (mails[0].attachments[1].second.size(), (size_t) SysexReader::presetDumpSize);
    EXPECT_EQ (shareFolders().size(), foldersBefore) << "the copies are gone";
}

TEST_F (PanelShareTest, EveryKindOfFailureIsReportedAndNothingIsLeftBehind)
{
    // Answers any upload with a web page in place of the word the page expects, as a wrong address
    // might.
    FakeShareService wrongReply ([] (const httplib::Request&, httplib::Response& r) { r.set_content ("<html>Welcome</html>", "text/html"); });
    auto notAPreset = data.home().getChildFile ("Odd.syx");
    notAPreset.replaceWithText ("no preset");

    const struct
    {
        const char* what;
        // A function and not a ready address, so that a service starts only when its case is
        // reached. The fixture holds one service at a time, and starting them all here would leave
        // only the last one running.
        std::function<std::string()> service;
        juce::Array<juce::File> files;
        juce::String message;
    } failures[] = {
        { "service down",
          [] { return "http://127.0.0.1:" + std::to_string (unusedLocalPort()) + "/"; },
          { preset ("Pad", 1) },
          "Failed to share presets. Please check your Internet connection and try again." },
        { "error status",
          [this] { return startService (sink->url()); },
          { preset ("Pad", 1), notAPreset },
          "Failed to share presets: The file is no Kolt 9 preset. (error 415)" },
        { "wrong reply",
          [&] { return wrongReply.address(); },
          { preset ("Pad", 1) },
          "Failed to share presets: the share service gave an unexpected answer. Please check the address of the share service." },
        { "SMTP relay down",
          [this] { return startService ("smtp://127.0.0.1:" + std::to_string (unusedLocalPort())); },
          { preset ("Pad", 1) },
          "Failed to share presets: The e-mail could not be sent. Please try again later. (error 502)" },
    };

    for (const auto& failure : failures)
    {
        SCOPED_TRACE (failure.what);
        // Cleared for each case, so that exactly one alert can be expected below.
        alerts.clear();
        openPage (failure.service(), failure.files);
        send();

        const auto shown = alerts.getAlerts();
        // An ASSERT, because the lines after it index the first alert.
        ASSERT_EQ (shown.size(), 1u);
        EXPECT_EQ (shown[0].title, "Error");
        EXPECT_EQ (shown[0].message, failure.message);
        EXPECT_FALSE (page->isVisible());
        EXPECT_EQ (shareFolders().size(), foldersBefore) << "the copies are gone";
        // Each case ends without page or service, so the next one cannot reach the service of the
        // case before.
        page = nullptr;
        server = nullptr;
    }
    // Checked once for the four cases together, including the one with a good preset beside the
    // bad file.
    EXPECT_TRUE (sink->mails().empty());
}

TEST_F (PanelShareTest, CancelStopsTheUploadAtOnceAndRemovesTheCopies)
{
    // These are declared outside the block because the fake service's handler uses them from its
    // own thread; they have to outlive the service.
    std::mutex lock;
    std::condition_variable released;
    bool release = false, reached = false;
    {
        FakeShareService stalled ([&] (const httplib::Request&, httplib::Response& r)
        {
            std::unique_lock<std::mutex> guard (lock);
            reached = true;
            // The wait gives up the mutex, which lets the test read reached meanwhile. The
            // condition also covers a release set before the wait begins, and the thirty seconds
            // keep a failed test from hanging for good.
            released.wait_for (guard, std::chrono::seconds (30), [&] { return release; });
            r.set_content ("uploadSucceed", "text/plain");
        });

        openPage (stalled.address(), { preset ("Pad", 1), preset ("Lead", 2) });
        page->sendButton->triggerClick();
        // Cancel is pressed only after the request has reached the service, so that an upload
        // really is under way.
        ASSERT_TRUE (pumpUntil ([&] { std::lock_guard<std::mutex> g (lock); return reached; }));

        // The progress window's own Cancel button.
        auto* window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (window, nullptr) << "the progress window is up";
        EXPECT_EQ (window->getName(), "Sharing Presets...");
        juce::TextButton* cancel = nullptr;
        // The button is found by its text among the window's children, then pressed as a user
        // would press it.
        for (auto* child : window->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == "Cancel")
                cancel = b;
        ASSERT_NE (cancel, nullptr);

        const auto pressed = juce::Time::getMillisecondCounter();
        cancel->triggerClick();
        ASSERT_TRUE (pumpUntil ([this] { return ! page->isSharing(); }));
        // The service holds its answer back for up to thirty seconds, so ending in under five
        // shows that the page did not wait for it. The unsigned difference stays right even if the
        // counter wraps.
        EXPECT_LT (juce::Time::getMillisecondCounter() - pressed, 5000u) << "the upload under way was stopped";

        EXPECT_TRUE (page->isVisible()) << "a cancelled share leaves the page open";
        EXPECT_TRUE (alerts.getAlerts().empty());
        EXPECT_EQ (shareFolders().size(), foldersBefore) << "the copies are gone";

        {
            std::lock_guard<std::mutex> guard (lock);
            // Set before the block ends, so the handler can return and the service need not sit
            // out its thirty seconds when it is destroyed.
            release = true;
        }
        released.notify_all();
    }
    EXPECT_TRUE (sink->mails().empty());
}
