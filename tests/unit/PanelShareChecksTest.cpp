/*
 * These tests press SEND on a share page with faulty input and compare the alerts shown. The
 * fixture prepares a page that has a service address and one listed preset, and each test then
 * spoils one part of it. Together they pin down the order of the checks: email addresses, then the
 * service address, then the preset list, then reading the files. One helper does the pressing and
 * also confirms that no sharing was started.
 */
#include <gtest/gtest.h>
#include "JucePrinters.h"
#include "Librarian/ShareAddresses.h"
#include "Panels/PanelShare.h"
#include "Presets/Alerts.h"
#include "TempDataFolder.h"

/** SEND's checks, before anything is copied or sent. */
class PanelShareChecksTest : public TempDataFolderTest
{
protected:
    PanelShareChecksTest()
    {
        // The page member is already built when this body runs, so it can't have picked this
        // address up from the properties. That is why the editor gets the same text by hand on the
        // next line.
        properties.setValue (ShareAddresses::servicePropertyKey, "https://share.example.com/");
        page.serviceEditor->setText ("https://share.example.com/");
        page.filesToShare.add (data.home().getChildFile ("Pad.syx"));
    }

    juce::StringArray alertsAfterSend (const juce::String& sender, const juce::String& recipient)
    {
        // Each call returns just the alerts of its own press, so the helper can be used repeatedly
        // within a test. The handler is called directly, without waiting for a posted click.
        alerts.clear();
        page.senderEditor->setText (sender);
        page.recipientEditor->setText (recipient);
        page.buttonClicked (page.sendButton.get());

        juce::StringArray shown;
        for (auto& alert : alerts.getAlerts())
            shown.add (alert.title + " / " + alert.message);
        // Checked on every call: whatever was complained about, the page must not be left in its
        // sharing state.
        EXPECT_FALSE (page.isSharing());
        return shown;
    }

    RecordingAlertSink alerts;
    ScopedAlertSink scopedAlerts { alerts };
    // Declared before the page, which receives its address, so it is built earlier and destroyed
    // later.
    juce::PropertiesFile properties { data.home().getChildFile ("test.prefs"), juce::PropertiesFile::Options() };
    PanelShare page { &properties };
};

TEST_F (PanelShareChecksTest, StartsWithThePagesTexts)
{
    EXPECT_EQ (page.subjectEditor->getText(), "Check out these new Kolt 9 presets");
    EXPECT_EQ (page.messageEditor->getText(),
               "Hi,\n\nI have just created some great new Zorv presets I'd like to share.\n\n"
               "You may find them attached to this email.\n\nEnjoy !\n");
    EXPECT_EQ (page.senderLabel->getText(), "Your email:");
    EXPECT_EQ (page.sendButton->getButtonText(), "SEND");
    // A second page is built here because the fixture's own page was constructed before the
    // address was stored.
    EXPECT_EQ (PanelShare (&properties).serviceEditor->getText(), "https://share.example.com/")
        << "the address comes from the properties";
}

TEST_F (PanelShareChecksTest, AddressesAreCheckedInTheirOrderAndOnlyTheFirstProblemShows)
{
    const juce::String sender = "Please correct the following error/s: / Sender's email address is missing or is not valid.";
    const juce::String recipient = "Please correct the following error/s: / Recipient's email address is missing or is not valid.";

    // Missing addresses are looked for before malformed ones. "not an address" with an empty
    // recipient therefore reports the recipient, although the sender is wrong too. With both
    // filled in, the sender's form is judged first: "me@example" has no dot in its domain and is
    // refused. An ending dot and an empty part before the @ are refused as well.
    const struct { const char* sender; const char* recipient; juce::String shown; } cases[] = {
        { "",               "",                   sender },
        { "",               "friend@example.org", sender },
        { "me@example.net", "",                   recipient },
        { "not an address", "",                   recipient },
        { "me@example",     "friend@example.org", sender },
        { "me@example.net", "friend@example.",    recipient },
        { "me@example.net", "@example.org",       recipient },
    };
    // The expected list holds one entry, so a second alert for the same press would fail the
    // comparison.
    for (auto& c : cases)
        EXPECT_EQ (alertsAfterSend (c.sender, c.recipient), juce::StringArray (c.shown)) << c.sender << " / " << c.recipient;
}

TEST_F (PanelShareChecksTest, NoServiceAddressOrNoPresetSendsNothing)
{
    // Both email addresses are valid from here on, so the press gets past them to the service
    // address.
    page.serviceEditor->setText ("http://share.example.com/");
    auto shown = alertsAfterSend ("me@example.net", "friend@example.org");
    ASSERT_EQ (shown.size(), 1);
    EXPECT_TRUE (shown[0].startsWith ("Error / The share service must be reached over https://")) << shown[0];
    EXPECT_EQ (properties.getValue (ShareAddresses::servicePropertyKey), "https://share.example.com/") << "a refused address is not kept";

    // An address without a scheme is accepted and stored just as typed. It is stored even though
    // this press then fails for want of presets, which shows that the address is dealt with before
    // the list.
    page.serviceEditor->setText ("share.example.com/kolt9");
    page.filesToShare.clear();
    EXPECT_EQ (alertsAfterSend ("me@example.net", "friend@example.org"), juce::StringArray ("Error / Please select some presets first !"));
    EXPECT_EQ (properties.getValue (ShareAddresses::servicePropertyKey), "share.example.com/kolt9");

    // The list is no longer empty, so the press gets as far as reading the file; the alert names
    // the file without its folder.
    page.filesToShare.add (data.home().getChildFile ("missing.syx"));
    EXPECT_EQ (alertsAfterSend ("me@example.net", "friend@example.org"),
               juce::StringArray ("Error / Failed to share presets: the preset file \"missing.syx\" could not be read."));
}
