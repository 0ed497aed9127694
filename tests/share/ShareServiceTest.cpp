/*
 * Follows presets through the whole service, from upload to the mail that the SMTP sink receives,
 * and checks the bounds on the way: caps on mails, uploads, stored files and connections, and what
 * the log may show. The fixture tests lower the bounds in the settings before startServer, then
 * use loopback addresses as separate clients. The later tests drive the parts directly, namely the
 * store, the hourly counts, the refusal log, the address keys, the settings and the text rules;
 * where time matters they pass it in as an argument, so that an hour goes by without waiting.
 */
#include "ClientAddress.h"
#include "HourlyCounts.h"
#include "RawConnection.h"
#include "RefusalLog.h"
#include "ServiceProcess.h"
#include "ShareServiceFixture.h"
#include "TestCertificate.h"
#include "TlsClient.h"
#include <fstream>

TEST_F (ShareServiceTest, TwoUploadedPresetsLeaveAsOneMailFromTheServiceWithTheSenderAsReplyAddress)
{
    startServer();
    // Different fill bytes make the two dumps distinct, so attachments that were swapped or sent
    // twice would show.
    const auto first = presetDump (0x11), second = presetDump (0x22);
    EXPECT_EQ (bodyOf (upload (*client, "Warm_Pad.syx", first)), "uploadSucceed");
    EXPECT_EQ (bodyOf (upload (*client, "Deep_Bass.syx", second)), "uploadSucceed");

    const auto reply = sendEmail (*client, { "Warm_Pad.syx", "Deep_Bass.syx" });
    EXPECT_EQ (statusOf (reply), 200);
    EXPECT_EQ (bodyOf (reply), "emailSent");

    ASSERT_TRUE (sink->waitForMails (1));
    const auto mails = sink->mails();
    // ASSERT, because mails[0] below needs an element to refer to.
    ASSERT_EQ (mails.size(), 1u);
    const auto& mail = mails[0];
    // The service's own sender address stands in the envelope and in From. What the user typed as
    // their address appears in Reply-To, so answers reach them although the mail is not sent in
    // their name.
    EXPECT_EQ (mail.headers.at ("envelope-from"), "presets@share.example.com");
    EXPECT_EQ (mail.headers.at ("envelope-to"), "friend@example.org");
    EXPECT_EQ (mail.headers.at ("from"), "presets@share.example.com");
    EXPECT_EQ (mail.headers.at ("reply-to"), "me@example.net");
    EXPECT_EQ (mail.headers.at ("subject"), "New sounds");
    // The message arrives byte for byte: bare line feeds stay bare here, and the CR LF in the next
    // test stays CR LF.
    EXPECT_EQ (mail.body, "Hi,\n\nhere they are.\n");
    ASSERT_EQ (mail.attachments.size(), 2u);
    EXPECT_EQ (mail.attachments[0], std::make_pair (std::string ("Warm_Pad.syx"), first));
    EXPECT_EQ (mail.attachments[1], std::make_pair (std::string ("Deep_Bass.syx"), second));

    // Mailed files are gone: the same names cannot be sent again.
    EXPECT_EQ (statusOf (sendEmail (*client, { "Warm_Pad.syx" })), 403);
}

TEST_F (ShareServiceTest, NonAsciiSubjectAndMessageArriveIntact)
{
    startServer();
    ASSERT_EQ (bodyOf (upload (*client, "Pad.syx", presetDump())), "uploadSucceed");

    // The parameters are written out because sendEmail has a fixed ASCII subject and message.
    httplib::Params params { { "files[]", "Pad.syx" }, { "Subject", "Klänge für dich – Ñ" },
                             { "emailBody", "Grüße,\r\nJosé" }, { "userEmail", "me@example.net" },
                             { "destEmail", "friend@example.org" } };
    EXPECT_EQ (bodyOf (client->Get ("/sendEmail.php", params, {})), "emailSent");

    ASSERT_TRUE (sink->waitForMails (1));
    const auto mail = sink->mails().at (0);
    EXPECT_EQ (mail.headers.at ("subject"), "Klänge für dich – Ñ");
    EXPECT_EQ (mail.body, "Grüße,\r\nJosé");
}

TEST_F (ShareServiceTest, RefusesWhatWouldMakeItAnOpenRelay)
{
    // The caps are made small enough to be reached within a few requests: two mails an hour for
    // each client and three files in a mail.
    auto s = settingsFor (sink->url());
    s.maxMailsPerClientPerHour = 2;
    s.maxFilesPerMail = 3;
    startServer (s);
    ASSERT_EQ (bodyOf (upload (*client, "Mine.syx", presetDump())), "uploadSucceed");

    // Another client: a second loopback address of this machine.
    httplib::Client other ("127.0.0.1", server->port());
    // The service tells clients apart by their source address, so binding to another loopback
    // address is enough to become another client.
    other.set_interface ("127.0.0.2");
    ASSERT_EQ (bodyOf (upload (other, "Theirs.syx", presetDump())), "uploadSucceed");

    auto notAPreset = presetDump();
    // The size, the first bytes and the last byte stay right. A single byte of 0x80 or more inside
    // the dump is what makes it no preset, so this reaches the check of the data bytes.
    notAPreset[100] = (char) 0x90;

    const struct
    {
        const char* what;
        // Each request is kept as a function and sent in the loop below, one after the other,
        // after both clients have stored their files.
        std::function<httplib::Result()> request;
        int status;
    } refusals[] = {
        { "an oversized body",          [&] { return upload (*client, "Big.syx", std::string (20000, 'x')); }, 413 },
        { "a short file",               [&] { return upload (*client, "Short.syx", presetDump().substr (1)); }, 415 },
        { "a file that is no preset",   [&] { return upload (*client, "Odd.syx", notAPreset); },               415 },
        { "a name with ../",            [&] { return upload (*client, "../Escape.syx", presetDump()); },       400 },
        { "a name with a folder",       [&] { return upload (*client, "sub/Pad.syx", presetDump()); },         400 },
        { "a hidden name",              [&] { return upload (*client, ".syx", presetDump()); },                400 },
        { "another extension",          [&] { return upload (*client, "Pad.php", presetDump()); },             400 },
        { "no file at all",             [&] { return client->Post ("/upload.php", httplib::Params { { "userfile", "x" } }); }, 400 },
        { "another client's file",      [&] { return sendEmail (*client, { "Mine.syx", "Theirs.syx" }); },    403 },
        { "a file never uploaded",      [&] { return sendEmail (*client, { "Nothing.syx" }); },               403 },
        { "no file named",              [&] { return sendEmail (*client, {}); },                              400 },
        { "too many files",             [&] { return sendEmail (*client, { "Mine.syx", "A.syx", "B.syx", "C.syx" }); }, 413 },
        { "a second recipient",         [&] { return sendEmail (*client, { "Mine.syx" }, "a@example.org, b@example.org"); }, 400 },
        { "a header in the address",    [&] { return sendEmail (*client, { "Mine.syx" }, "a@example.org\r\nBcc: b@example.org"); }, 400 },
    };

    // Six of these are mail requests, and none of them uses up the cap of two or the file
    // Mine.syx, as the two mails sent afterwards show. A request that names one file of its own
    // and one of another client is refused as a whole.
    for (const auto& refusal : refusals)
    {
        const auto result = refusal.request();
        EXPECT_EQ (statusOf (result), refusal.status) << refusal.what << ": " << bodyOf (result);
        EXPECT_NE (bodyOf (result), "uploadSucceed") << refusal.what;
    }

    // Two mails an hour for this client, then no more; the other client still has its own.
    EXPECT_EQ (bodyOf (upload (*client, "Again.syx", presetDump())), "uploadSucceed");
    EXPECT_EQ (bodyOf (sendEmail (*client, { "Mine.syx" })), "emailSent");
    EXPECT_EQ (bodyOf (sendEmail (*client, { "Again.syx" })), "emailSent");
    ASSERT_EQ (bodyOf (upload (*client, "Third.syx", presetDump())), "uploadSucceed");
    // Third.syx was stored just before, so the hourly cap is what refuses this mail, not a missing
    // file.
    EXPECT_EQ (statusOf (sendEmail (*client, { "Third.syx" })), 429);
    EXPECT_EQ (bodyOf (sendEmail (other, { "Theirs.syx" })), "emailSent");

    // Two mails from the first client and one from the other; waiting for the third before
    // counting keeps the check from running too early.
    ASSERT_TRUE (sink->waitForMails (3));
    EXPECT_EQ (sink->mails().size(), 3u);
}

TEST_F (ShareServiceTest, ARelayThatIsDownGivesAnErrorAndLogsNoPassword)
{
    // Nothing listens on this port, so the connection to the relay fails and the service answers
    // 502, Bad Gateway.
    auto s = settingsFor ("smtp://127.0.0.1:" + std::to_string (unusedLocalPort()));
    s.smtpUser = "presets";
    s.smtpPassword = "s3cret-Pa55";
    startServer (s);
    ASSERT_EQ (bodyOf (upload (*client, "Pad.syx", presetDump())), "uploadSucceed");

    const auto reply = sendEmail (*client, { "Pad.syx" });
    EXPECT_EQ (statusOf (reply), 502);
    EXPECT_NE (bodyOf (reply), "emailSent");

    // The lines are read directly while the lock is held. Don't call logLinesWith in this scope:
    // it locks the same mutex, which is not recursive.
    std::lock_guard<std::mutex> guard (logLock);
    // Without a logged line the loop below would pass with nothing examined.
    ASSERT_FALSE (logLines.empty());
    for (const auto& line : logLines)
        EXPECT_EQ (line.find ("s3cret-Pa55"), std::string::npos) << line;
}

TEST_F (ShareServiceTest, SpeaksHttpsWithTheCertificateOfItsSettings)
{
    const TestCertificate certificate;
    auto s = settingsFor (sink->url());
    s.tlsCertificateFile = certificate.certificateFile();
    s.tlsPrivateKeyFile = certificate.privateKeyFile();
    // With one connection for each client, a second one held open at the same time is enough to be
    // refused, as the last block does.
    s.maxConnectionsPerClient = 1;
    startServer (s);
    EXPECT_EQ (server->baseAddress().rfind ("https://127.0.0.1:", 0), 0u);

    httplib::SSLClient secure ("127.0.0.1", server->port());
    // The test's certificate is given as its own authority, so that verification can stay on and
    // the client accepts this certificate without the system's list.
    secure.set_ca_cert_path (certificate.certificateFile().c_str());
    secure.enable_server_certificate_verification (true);
    EXPECT_EQ (bodyOf (secure.Post ("/upload.php", httplib::MultipartFormDataItems { { "userfile", presetDump(), "Pad.syx", "text/plain" } })),
               "uploadSucceed");

    // Plain HTTP gets nothing from it.
    EXPECT_NE (bodyOf (upload (*client, "Pad.syx", presetDump())), "uploadSucceed");

    // A connection past the client's share is closed as it comes, without a handshake. (The
    // log hides the address's last part: a plain connection above may have been refused too,
    // on a busy machine, while the service still counted the secure client's.)
    {
        const std::string refusal = "refused 127.0.0.x: too many connections from one client at once (at most 1)";
        const auto refusalsBefore = logLinesWith (refusal).size();
        // The order of the two matters: held connects first and takes the client's single place,
        // so refused is the one turned away. They come from an address that the clients above
        // don't use.
        RawConnection held (server->port(), "127.0.0.2"), refused (server->port(), "127.0.0.2");
        // A genuine TLS greeting would be answered if a handshake began, so an empty reply shows
        // that none did.
        refused.send (TlsClient::clientHello());
        EXPECT_EQ (refused.receiveUntilClosed(), "") << "no answer to its hello";
        EXPECT_TRUE (refused.closedByService() && ! refused.wasReset());
        // The client can see its connection close before the log line is there, so the test waits
        // for it before it counts exactly.
        EXPECT_TRUE (Patience::sleepUntil ([&] { return logLinesWith (refusal).size() > refusalsBefore; })) << "the refusal is logged";
        EXPECT_EQ (logLinesWith (refusal).size(), refusalsBefore + 1);
    }
}

//==============================================================================
TEST_F (ShareServiceTest, ManyClientsMailingOneRecipientMeetItsCapThenTheServicesCap)
{
    auto s = settingsFor (sink->url());
    // Going through the table below: three mails reach the victim's cap, and the next two are
    // refused for it without counting towards the total. Two other recipients bring the total from
    // 3 to 5, which is the service's cap, so the last two are refused whoever they are for.
    s.maxMailsPerRecipientPerHour = 3;
    s.maxMailsPerHour = 5;
    startServer (s);

    // Each mail from a client of its own (127.0.0.2 and up), as from many computers.
    int nextClient = 2;
    // The address moves on with each call, so the nine attempts come from nine clients and the cap
    // for a single client plays no part. Each client uploads its own Pad.syx, since a file can be
    // mailed only by the address that stored it.
    auto mailFromANewClient = [&] (const std::string& recipient)
    {
        auto from = clientFrom ("127.0.0." + std::to_string (nextClient++));
        EXPECT_EQ (bodyOf (upload (*from, "Pad.syx", presetDump())), "uploadSucceed");
        return statusOf (sendEmail (*from, { "Pad.syx" }, recipient));
    };

    const struct
    {
        const char* recipient;
        int status;
    } attempts[] = {
        { "victim@example.org", 200 },     { "victim@example.org", 200 },    { "Victim+news@Example.org", 200 },
        { "victim@example.org", 429 },     { "VICTIM+x@example.org", 429 },  // one mailbox, however it is spelt
        { "other@example.org", 200 },      { "third@example.org", 200 },     // five mails: the service's cap
        { "fourth@example.org", 429 },     { "fifth@example.org", 429 },
    };
    for (const auto& attempt : attempts)
        EXPECT_EQ (mailFromANewClient (attempt.recipient), attempt.status) << attempt.recipient;
    EXPECT_EQ (sink->mails().size(), 5u);

    // The masked address keeps the first letter as it was typed, so the two refusals for one
    // mailbox appear once with "v" and once with "V".
    EXPECT_EQ (logLinesWith ("at most 3 mails an hour to v***@example.org").size(), 1u);
    EXPECT_EQ (logLinesWith ("at most 3 mails an hour to V***@example.org").size(), 1u);
    // Two lines and not one, because the two refusals come from different clients and the first
    // refusal of each is written at once.
    EXPECT_EQ (logLinesWith ("at most 5 mails an hour in all").size(), 2u);
    for (const auto& text : { "victim@example.org", "127.0.0.2", "New sounds", "here they are" })
        EXPECT_TRUE (logLinesWith (text).empty()) << "the log shows no address, subject or message in full: " << text;
}

// The service as its own process: spellings with dots reach one mailbox in many mail systems.
TEST (ShareServiceProgram, DottedSpellingsOfOneRecipientCountAsOneAndAreMailedAsWritten)
{
    SmtpSink mailSink;
    ServiceProcess service ("smtp_url = " + mailSink.url() + "\nsender_address = presets@example.com\n"
                            "max_mails_per_recipient_per_hour = 3\n");
    httplib::Client client ("127.0.0.1", service.port());

    // The first three spellings all count as "johnsmith" at one domain and use up its cap of 3, so
    // the next two are refused. The last has the same name at another domain, which is another
    // mailbox with a count of its own.
    const struct
    {
        const char* recipient;
        int status;
    } attempts[] = {
        { "johnsmith@example.org", 200 }, { "j.ohnsmith@example.org", 200 }, { "jo.hn.smith+presets@Example.org", 200 },
        { "john.smith@example.org", 429 }, { "j.o.h.n.s.m.i.t.h@example.org", 429 },
        { "john.smith@other.example.org", 200 },
    };
    for (const auto& attempt : attempts)
    {
        // Each attempt needs an upload of its own, as a mailed file is gone. After a refused mail
        // the file is still stored, and the upload simply replaces it.
        ASSERT_EQ (bodyOf (upload (client, "Pad.syx", presetDump())), "uploadSucceed");
        EXPECT_EQ (statusOf (sendEmail (client, { "Pad.syx" }, attempt.recipient)), attempt.status) << attempt.recipient;
    }

    ASSERT_TRUE (mailSink.waitForMails (4));
    std::vector<std::string> mailedTo;
    for (const auto& mail : mailSink.mails())
        mailedTo.push_back (mail.headers.at ("envelope-to"));
    // The shortened form serves for counting alone; the envelope keeps the dots, the tag and the
    // capitals that the sender typed.
    EXPECT_EQ (mailedTo, (std::vector<std::string> { "johnsmith@example.org", "j.ohnsmith@example.org",
                                                     "jo.hn.smith+presets@Example.org", "john.smith@other.example.org" }));
}

TEST_F (ShareServiceTest, ClientsThatFillTheStoreLeaveRoomForAnother)
{
    auto s = settingsFor (sink->url());
    // Two clients with two files each fill the store of four. The four uploads an hour are counted
    // apart from that, so a client can meet either bound first.
    s.maxStoredFilesPerClient = 2;
    s.maxStoredFiles = 4;
    s.maxUploadsPerClientPerHour = 4;
    startServer (s);
    auto first = clientFrom ("127.0.0.2"), second = clientFrom ("127.0.0.3"), third = clientFrom ("127.0.0.4");

    EXPECT_EQ (bodyOf (upload (*first, "A.syx", presetDump())), "uploadSucceed");
    EXPECT_EQ (bodyOf (upload (*first, "B.syx", presetDump())), "uploadSucceed");
    EXPECT_EQ (statusOf (upload (*first, "C.syx", presetDump())), 429) << "its share is full";
    EXPECT_EQ (bodyOf (upload (*second, "A.syx", presetDump())), "uploadSucceed");
    EXPECT_EQ (bodyOf (upload (*second, "B.syx", presetDump())), "uploadSucceed");

    // The store is full; a newcomer takes the place of the oldest upload of a fullest share.
    EXPECT_EQ (bodyOf (upload (*third, "Mine.syx", presetDump())), "uploadSucceed");
    EXPECT_EQ (bodyOf (sendEmail (*third, { "Mine.syx" })), "emailSent");
    // The first client's A.syx was the oldest upload in the full store, so it made room for the
    // third client's file and can't be mailed any more.
    EXPECT_EQ (statusOf (sendEmail (*first, { "A.syx" })), 403);
    // Mailing B.syx empties the first client's share, so the next upload has room there.
    EXPECT_EQ (bodyOf (sendEmail (*first, { "B.syx" })), "emailSent");

    // Four uploads an hour per client, whether they were kept or not.
    EXPECT_EQ (bodyOf (upload (*first, "D.syx", presetDump())), "uploadSucceed");
    // The fifth attempt, after A, B, C and D; C counts although it was refused. The share holds
    // just D by now, so it is the hourly cap that answers 429.
    EXPECT_EQ (statusOf (upload (*first, "E.syx", presetDump())), 429);
    EXPECT_EQ (logLinesWith ("refused 127.0.0.x: Too many presets were shared from this computer").size(), 1u);
    EXPECT_EQ (logLinesWith ("its share of the store is full").size(), 1u);
}

//==============================================================================
TEST (UploadStore, EachClientHoldsASmallShareAndNoneKeepsTheOthersOut)
{
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("kolt9-store-" + std::to_string (getpid()));
    std::filesystem::create_directories (folder);
    {
        // Files live for 60 seconds, with at most two for each client and four in all.
        UploadStore store (folder, { std::chrono::seconds (60), 2, 4 });
        const auto t0 = UploadStore::Clock::now();
        auto at = [t0] (int second) { return t0 + std::chrono::seconds (second); };
        using Result = UploadStore::StoreResult;
        // The first field is the address that owns the file names, the second the key under which
        // the share is counted. For these IPv4 clients they are equal; the IPv6 block below makes
        // them differ.
        const UploadStore::Uploader a { "10.0.0.1", "10.0.0.1" }, b { "10.0.0.2", "10.0.0.2" },
                                    c { "10.0.0.3", "10.0.0.3" }, d { "10.0.0.4", "10.0.0.4" }, e { "10.0.0.5", "10.0.0.5" };

        EXPECT_EQ (store.store (a, "One.syx", "1", at (0)), Result::stored);
        EXPECT_EQ (store.store (a, "Two.syx", "2", at (1)), Result::stored);
        EXPECT_EQ (store.store (a, "Three.syx", "3", at (1)), Result::clientFull);
        // Allowed although the share is full, since the name is already there. It also renews the
        // time of the file, which now counts from second 2.
        EXPECT_EQ (store.store (a, "Two.syx", "2b", at (2)), Result::stored) << "a replacement is no new file";
        EXPECT_EQ (store.store (b, "One.syx", "b1", at (2)), Result::stored);
        EXPECT_EQ (store.store (c, "One.syx", "c1", at (3)), Result::stored);

        // The store holds four files: two of a, one of b and one of c. The newcomer displaces
        // One.syx of a, stored at second 0. After that four clients hold one file each, and so the
        // next newcomer finds nobody to displace.
        EXPECT_EQ (store.store (d, "One.syx", "d1", at (4)), Result::storedInPlaceOfAnother);
        EXPECT_FALSE (store.find (a.address, { "One.syx" }, at (4)).has_value()) << "the oldest file of the fullest share";
        EXPECT_EQ (store.store (e, "One.syx", "e1", at (5)), Result::storeFull) << "no share holds two more than a newcomer's";

        // A name asked for twice gives the file once, so a mail can't carry the same preset two
        // times.
        auto found = store.find (a.address, { "Two.syx", "Two.syx" }, at (5));
        ASSERT_TRUE (found.has_value());
        ASSERT_EQ (found->size(), 1u);
        EXPECT_EQ ((*found)[0].bytes, "2b");
        EXPECT_EQ (store.find (b.address, { "One.syx" }, at (5))->at (0).bytes, "b1") << "names are the address's own";

        EXPECT_FALSE (store.find (b.address, { "One.syx" }, at (64)).has_value());
        // The youngest file was stored at second 4, so at second 64 it is exactly 60 seconds old,
        // and that already counts as expired.
        EXPECT_EQ (store.size(), 0);
        EXPECT_TRUE (std::filesystem::is_empty (folder)) << "expired files are deleted";
    }
    {
        // Two hosts of one IPv6 network: one share, each its own names.
        UploadStore store (folder, { std::chrono::seconds (60), 2, 10 });
        // The addresses differ but the /64 network is the same. Both may store a Pad.syx without
        // replacing each other's, yet these two files together fill the share of two, and the
        // third is refused.
        const UploadStore::Uploader one { "2001:db8::1", "2001:db8::/64" }, two { "2001:db8::2", "2001:db8::/64" };
        EXPECT_EQ (store.store (one, "Pad.syx", "1"), UploadStore::StoreResult::stored);
        EXPECT_EQ (store.store (two, "Pad.syx", "2"), UploadStore::StoreResult::stored);
        EXPECT_EQ (store.store (two, "Lead.syx", "3"), UploadStore::StoreResult::clientFull);
        EXPECT_EQ (store.find (one.address, { "Pad.syx" })->at (0).bytes, "1");
    }
    // Both stores have gone out of scope by now, so nothing uses the folder while it is removed.
    std::filesystem::remove_all (folder);
}

TEST (HourlyCounts, EachKeyHasItsCapWithinAnyHour)
{
    using std::chrono::minutes;
    // With a cap of two, takes at minutes 0 and 10 fill the hour. At minute 60 the first is
    // exactly an hour old and no longer counts; at 61 those of minutes 10 and 60 fill it again.
    // The refused try at 59 isn't counted, or the one at 60 would fail.
    HourlyCounts counts (2);
    const auto t0 = HourlyCounts::Clock::now();
    EXPECT_TRUE (counts.tryTake ("a", t0));
    EXPECT_TRUE (counts.tryTake ("a", t0 + minutes (10)));
    EXPECT_FALSE (counts.tryTake ("a", t0 + minutes (59)));
    EXPECT_TRUE (counts.tryTake ("b", t0 + minutes (59))) << "each key its own";
    EXPECT_TRUE (counts.tryTake ("a", t0 + minutes (60))) << "the first has left the hour";
    EXPECT_FALSE (counts.tryTake ("a", t0 + minutes (61)));
}

TEST (RefusalCounts, AClientsRefusalsOfOneKindAreWrittenOnceAndThenCountedInALineAWindow)
{
    using std::chrono::seconds;
    // A window lasts 60 seconds, and at most three clients are counted apart at once.
    RefusalCounts counts (seconds (60), 3);
    const auto t0 = RefusalCounts::Clock::now();
    auto at = [t0] (int second) { return t0 + seconds (second); };
    const std::string busy = "too many connections", late = "too slow";

    // The first refusal is written with its detail in brackets. The detail isn't part of the kind:
    // the calls further down leave it out and are still counted with this one.
    EXPECT_EQ (counts.refused ("203.0.113.7", busy, "at most 4", at (0)), "refused 203.0.113.x: too many connections (at most 4)");
    for (int i = 0; i < 500; ++i)
        EXPECT_FALSE (counts.refused ("203.0.113.7", busy, "at most 4", at (1)).has_value());
    EXPECT_TRUE (counts.refused ("203.0.113.7", late, {}, at (2)).has_value()) << "another kind";
    EXPECT_TRUE (counts.refused ("203.0.113.8", busy, {}, at (2)).has_value()) << "another client";
    EXPECT_TRUE (counts.ended (at (59)).empty());

    // The 500 leaves out the first refusal, which had its own line. The other kind and the other
    // client were refused once each, so they have no repeats to report.
    EXPECT_EQ (counts.ended (at (60)), std::vector<std::string> { "refused 203.0.113.x 500 more times in 60 s: too many connections" });
    counts.refused ("203.0.113.7", busy, {}, at (61));
    EXPECT_TRUE (counts.ended (at (62)).empty()) << "the next window runs on";
    EXPECT_EQ (counts.ended (at (120)), std::vector<std::string> { "refused 203.0.113.x 1 more times in 60 s: too many connections" });
    EXPECT_TRUE (counts.ended (at (180)).empty()) << "a quiet window ends the count";
    EXPECT_TRUE (counts.refused ("203.0.113.7", busy, {}, at (181)).has_value()) << "and the next refusal is written at once";

    // Past the clients counted apart, the rest are counted together.
    EXPECT_TRUE (counts.refused ("203.0.113.8", busy, {}, at (182)).has_value());
    // With this one, three clients are being counted, so the two networks that follow fall into
    // the common count and get no line of their own.
    EXPECT_TRUE (counts.refused ("203.0.113.9", busy, {}, at (182)).has_value());
    EXPECT_FALSE (counts.refused ("2001:db8:1::/64", busy, {}, at (182)).has_value());
    EXPECT_FALSE (counts.refused ("2001:db8:2::/64", busy, {}, at (182)).has_value());
    // Passing true reports the open counts without waiting for their windows to end: the clients
    // were refused at 182, and the summary comes at 182 too.
    EXPECT_EQ (counts.ended (at (182), true),
               std::vector<std::string> { "refused others 2 more times in 60 s: clients beyond the 3 that the log counts apart" });
}

TEST (ClientAddress, IPv6ClientsCountByTheir64AndTheLogShowsNoAddressInFull)
{
    // An IPv4 address written in IPv6 form counts as the plain IPv4 address, so a client can't
    // have two counts. Of an IPv6 address the first four groups remain, and a zone such as %eth0
    // is dropped. An empty address keeps an empty key, which the log puts into words.
    const struct
    {
        const char* remote;
        const char* key;
        const char* logged;
    } cases[] = {
        { "203.0.113.7",          "203.0.113.7",       "203.0.113.x" },
        { "::ffff:203.0.113.7",   "203.0.113.7",       "203.0.113.x" },
        { "2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64", "2001:db8:1:2::/64" },
        { "2001:db8:1:2:ffff::1", "2001:db8:1:2::/64", "2001:db8:1:2::/64" },
        { "2001:db8:1:3::1",      "2001:db8:1:3::/64", "2001:db8:1:3::/64" },
        { "fe80::1%eth0",         "fe80::/64",         "fe80::/64" },
        { "",                     "",                  "(a client without an IP address)" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (ClientAddress::countingKey (c.remote), c.key) << c.remote;
        // forLog is given the counting key, not the remote address, which is how an IPv6 client is
        // already cut down to its network.
        EXPECT_EQ (ClientAddress::forLog (ClientAddress::countingKey (c.remote)), c.logged) << c.remote;
    }
}

TEST (ServiceSettings, ComeFromTheFileAndTheEnvironmentWhichWins)
{
    const auto file = std::filesystem::temp_directory_path() / ("kolt9-share-" + std::to_string (getpid()) + ".conf");
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before load reads it.
    std::ofstream (file) << "# relay\nsmtp_url = smtp://mail.example.com:587\nsender_address = presets@example.com\n"
                            "port = 9000\nmax_mails_per_client_per_hour = 4\nmax_mails_per_recipient_per_hour = 7\n";

    // A variable is named after its key, in capitals behind a common prefix. The port is in both
    // places, 9000 in the file and 9100 here, so the result tells which one wins.
    std::map<std::string, std::string> environment { { "KOLT9_SHARE_PORT", "9100" },
                                                     { "KOLT9_SHARE_SMTP_PASSWORD", "from-env" } };
    std::string error;
    // The lookup is passed in as a function, so the test needs no change to the real environment
    // of the process.
    auto settings = ServiceSettings::load (file, [&] (const std::string& name) -> std::optional<std::string>
    {
        auto it = environment.find (name);
        return it == environment.end() ? std::nullopt : std::optional<std::string> (it->second);
    }, error);
    // Removed before the first ASSERT, which would leave the test and the file behind it.
    std::filesystem::remove (file);

    ASSERT_TRUE (settings.has_value()) << error;
    EXPECT_EQ (settings->smtpUrl, "smtp://mail.example.com:587");
    EXPECT_EQ (settings->port, 9100);
    EXPECT_EQ (settings->maxMailsPerClientPerHour, 4);
    EXPECT_EQ (settings->maxMailsPerRecipientPerHour, 7);
    // Neither the file nor the environment sets this one, so 200 is the default.
    EXPECT_EQ (settings->maxMailsPerHour, 200);
    EXPECT_EQ (settings->smtpPassword, "from-env");
    EXPECT_FALSE (settings->problem().has_value());

    settings->listenAddress = "0.0.0.0";
    EXPECT_TRUE (settings->problem().has_value()) << "plain HTTP only on a loopback address";
    settings->smtpUrl = "";
    EXPECT_TRUE (settings->problem().has_value()) << "no relay is built in";

    ServiceSettings bad;
    // A port has 16 bits, so 65535 is the highest; an unknown key is refused too, so a misspelt
    // setting doesn't go unnoticed.
    EXPECT_FALSE (bad.set ("port", "70000", error));
    EXPECT_FALSE (bad.set ("no_such_key", "1", error));
}

TEST (ServiceSettings, TheExampleFileGivesEveryBoundItsDefault)
{
    // The example as it stands, but for the password file, which this machine does not have.
    const auto file = std::filesystem::temp_directory_path() / ("kolt9-share-example-" + std::to_string (getpid()) + ".conf");
    {
        std::ifstream in (KOLT9_SHARE_SERVICE_EXAMPLE_SETTINGS);
        std::ofstream out (file);
        // Lines are copied one by one, leaving out those that begin with the password file's key.
        // The block closes both streams before load opens the copy.
        for (std::string line; std::getline (in, line);)
            if (line.rfind ("smtp_password_file", 0) != 0)
                out << line << "\n";
    }
    std::string error;
    // The lookup finds nothing for any name, so variables set on the machine can't hide a value of
    // the example file.
    const auto example = ServiceSettings::load (file, [] (const std::string&) { return std::optional<std::string>(); }, error);
    std::filesystem::remove (file);
    ASSERT_TRUE (example.has_value()) << error;
    // The comparison is with a default-constructed object, not with numbers written here, so
    // changing a default without the example file makes this test fail.
    const ServiceSettings defaults;
    EXPECT_EQ (example->maxRequestBytes, defaults.maxRequestBytes);
    EXPECT_EQ (example->maxConnections, defaults.maxConnections);
    EXPECT_EQ (example->maxConnectionsPerClient, defaults.maxConnectionsPerClient);
    EXPECT_EQ (example->headTimeout, defaults.headTimeout);
    EXPECT_EQ (example->requestTimeout, defaults.requestTimeout);
    EXPECT_EQ (example->refusalSummaryTime, defaults.refusalSummaryTime);
    EXPECT_EQ (example->maxFilesPerMail, defaults.maxFilesPerMail);
    EXPECT_EQ (example->maxMailsPerClientPerHour, defaults.maxMailsPerClientPerHour);
    EXPECT_EQ (example->maxMailsPerRecipientPerHour, defaults.maxMailsPerRecipientPerHour);
    EXPECT_EQ (example->maxMailsPerHour, defaults.maxMailsPerHour);
    EXPECT_EQ (example->maxSubjectBytes, defaults.maxSubjectBytes);
    EXPECT_EQ (example->maxBodyBytes, defaults.maxBodyBytes);
    EXPECT_EQ (example->maxUploadsPerClientPerHour, defaults.maxUploadsPerClientPerHour);
    EXPECT_EQ (example->maxStoredFilesPerClient, defaults.maxStoredFilesPerClient);
    EXPECT_EQ (example->maxStoredFiles, defaults.maxStoredFiles);
    EXPECT_EQ (example->uploadLifetime, defaults.uploadLifetime);
}

TEST (RequestRules, EmailAddresses)
{
    // The domain needs a dot with something on both sides, and a part of it can't begin with a
    // hyphen. Before the single @, dots may not come first or in pairs. Spaces, commas, angle
    // brackets and line breaks are refused, so a value can hold neither a second recipient nor
    // another header.
    const std::pair<const char*, bool> cases[] = {
        { "friend@example.org", true },      { "first.last+tag@mail.example.co.uk", true },
        { "", false },                       { "friend", false },           { "@example.org", false },
        { "friend@", false },                { "friend@localhost", false }, { "friend@example.", false },
        { "a@b@example.org", false },        { "fr iend@example.org", false },
        { "a@example.org, b@example.org", false }, { "Friend <a@example.org>", false },
        { "a@example.org\nBcc: b@x.org", false },  { ".a@example.org", false }, { "a..b@example.org", false },
        { "a@-example.org", false },
    };
    for (auto [address, ok] : cases)
        EXPECT_EQ (RequestRules::isAcceptableEmailAddress (address), ok) << address;
}

TEST (RequestRules, OneMailboxHoweverItIsSpeltAndMaskedInTheLog)
{
    // The name part loses its dots and what follows the plus sign, and the whole is put in lower
    // case: "F.r.i.e.n.d+a.b" becomes "friend".
    for (const auto* spelling : { "friend@example.org", "Friend@Example.ORG", "friend+presets@example.org",
                                  "f.riend@example.org", "fr.ie.nd@example.org", "F.r.i.e.n.d+a.b@example.org" })
        EXPECT_EQ (RequestRules::mailboxOf (spelling), "friend@example.org") << spelling;
    // Cutting at the plus sign would leave no name at all here, so the address stays as it is.
    EXPECT_EQ (RequestRules::mailboxOf ("+x@example.org"), "+x@example.org");
    EXPECT_EQ (RequestRules::mailboxOf ("friend@mail.example.org"), "friend@mail.example.org") << "the domain keeps its dots";
    EXPECT_EQ (RequestRules::maskedEmailAddress ("friend@example.org"), "f***@example.org");
}

TEST (RequestRules, SingleLineHeaderText)
{
    // CR and LF each become a space, hence the two spaces; what was meant as a header of its own
    // stays part of one line.
    EXPECT_EQ (RequestRules::singleLine ("New\r\nBcc: x@y.org", 100), "New  Bcc: x@y.org");
    // The text has four bytes, and the last two form one character. Three would fit, but the third
    // is just the first half of that character, so the cut falls after two.
    EXPECT_EQ (RequestRules::singleLine ("ab\xc3\xa9", 3), "ab") << "a character is never split";
    // 0xC3 announces a second byte that doesn't follow.
    EXPECT_FALSE (RequestRules::isUtf8 ("\xc3"));
    // The literal is split before the "e" because that is a hexadecimal digit too and would be
    // read as part of the escape.
    EXPECT_TRUE (RequestRules::isUtf8 ("Gr\xc3\xbc\xc3\x9f" "e"));
}
