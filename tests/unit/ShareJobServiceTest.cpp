#include <gtest/gtest.h>
#include "JucePrinters.h"
#include "Librarian/ShareJob.h"
#include "ServiceProcess.h"
#include "SmtpSink.h"

// The service program refuses what a browser sends for another site's page; the editor's own
// upload and mail, as ShareJob sends them, carry nothing of the kind and are taken.
TEST (ShareJob, TheServiceProgramTakesTheEditorsOwnUploadAndMail)
{
    SmtpSink sink;
    ServiceProcess service ("smtp_url = " + sink.url() + "\nsender_address = presets@example.com\n");

    const auto copy = juce::File::createTempFile (".syx").getSiblingFile ("Warm_Pad.syx");
    juce::MemoryBlock dump (756, true);
    auto* bytes = static_cast<juce::uint8*> (dump.getData());
    bytes[0] = 0xF0; bytes[1] = 0x04; bytes[2] = 0x0C; bytes[755] = 0xF7;
    ASSERT_TRUE (copy.replaceWithData (dump.getData(), dump.getSize()));

    ShareJob job (juce::URL ("http://127.0.0.1:" + juce::String (service.port()) + "/"), { copy.getFullPathName() },
                  { "New sounds", "Here they are.", "me@example.net", "friend@example.org" });
    const auto outcome = job.run ({});
    copy.deleteFile();

    EXPECT_EQ (outcome.kind, ShareOutcome::Kind::sent) << outcome.message();
    ASSERT_TRUE (sink.waitForMails (1));
    EXPECT_EQ (sink.mails().at (0).attachments.at (0).first, "Warm_Pad.syx");
}
