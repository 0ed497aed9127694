#include "ShareServer.h"
#include "RequestRules.h"
#include "SmtpSink.h"
#include <gtest/gtest.h>
#include <httplib.h>
#include <fstream>
#include <mutex>

namespace
{
    std::string presetDump (unsigned char fill = 0x11)
    {
        std::string dump (RequestRules::presetDumpSize, (char) fill);
        dump[0] = (char) 0xF0; dump[1] = 0x04; dump[2] = 0x0C; dump[3] = 0x04;
        dump[RequestRules::presetDumpSize - 1] = (char) 0xF7;
        return dump;
    }

    httplib::Result upload (httplib::Client& client, const std::string& name, const std::string& bytes)
    {
        return client.Post ("/upload.php", httplib::MultipartFormDataItems { { "userfile", bytes, name, "text/plain" } });
    }

    httplib::Result sendEmail (httplib::Client& client, const std::vector<std::string>& names,
                               const std::string& destination = "friend@example.org")
    {
        httplib::Params params;
        for (auto& name : names)
            params.emplace ("files[]", name);
        params.emplace ("Subject", "New sounds");
        params.emplace ("emailBody", "Hi,\n\nhere they are.\n");
        params.emplace ("userEmail", "me@example.net");
        params.emplace ("destEmail", destination);
        return client.Get ("/sendEmail.php", params, {});
    }

    int statusOf (const httplib::Result& result) { return result ? result->status : -1; }
    std::string bodyOf (const httplib::Result& result) { return result ? result->body : std::string ("(no reply)"); }
}

/** The service on a free port of 127.0.0.1, mailing through the test's SMTP sink. */
class ShareServiceTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { sink = new SmtpSink(); }
    static void TearDownTestSuite() { delete sink; sink = nullptr; }

    void SetUp() override { sink->clear(); }

    ServiceSettings settingsFor (const std::string& relayUrl) const
    {
        ServiceSettings s;
        s.port = 0;
        s.smtpUrl = relayUrl;
        s.senderAddress = "presets@share.example.com";
        return s;
    }

    ShareServer& startServer (ServiceSettings s)
    {
        server = std::make_unique<ShareServer> (s, [this] (const std::string& line)
        {
            std::lock_guard<std::mutex> guard (logLock);
            logLines.push_back (line);
        });
        std::string error;
        EXPECT_TRUE (server->start (error)) << error;
        client = std::make_unique<httplib::Client> ("127.0.0.1", server->port());
        return *server;
    }

    ShareServer& startServer() { return startServer (settingsFor (sink->url())); }

    static SmtpSink* sink;
    std::unique_ptr<ShareServer> server;
    std::unique_ptr<httplib::Client> client;
    std::mutex logLock;
    std::vector<std::string> logLines;
};

SmtpSink* ShareServiceTest::sink = nullptr;

TEST_F (ShareServiceTest, TwoUploadedPresetsLeaveAsOneMailFromTheServiceWithTheSenderAsReplyAddress)
{
    startServer();
    const auto first = presetDump (0x11), second = presetDump (0x22);
    EXPECT_EQ (bodyOf (upload (*client, "Warm_Pad.syx", first)), "uploadSucceed");
    EXPECT_EQ (bodyOf (upload (*client, "Deep_Bass.syx", second)), "uploadSucceed");

    const auto reply = sendEmail (*client, { "Warm_Pad.syx", "Deep_Bass.syx" });
    EXPECT_EQ (statusOf (reply), 200);
    EXPECT_EQ (bodyOf (reply), "emailSent");

    ASSERT_TRUE (sink->waitForMails (1));
    const auto mails = sink->mails();
    ASSERT_EQ (mails.size(), 1u);
    const auto& mail = mails[0];
    EXPECT_EQ (mail.headers.at ("envelope-from"), "presets@share.example.com");
    EXPECT_EQ (mail.headers.at ("envelope-to"), "friend@example.org");
    EXPECT_EQ (mail.headers.at ("from"), "presets@share.example.com");
    EXPECT_EQ (mail.headers.at ("reply-to"), "me@example.net");
    EXPECT_EQ (mail.headers.at ("subject"), "New sounds");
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
    auto s = settingsFor (sink->url());
    s.maxMailsPerClientPerHour = 2;
    s.maxFilesPerMail = 3;
    startServer (s);
    ASSERT_EQ (bodyOf (upload (*client, "Mine.syx", presetDump())), "uploadSucceed");

    // Another client: a second loopback address of this machine.
    httplib::Client other ("127.0.0.1", server->port());
    other.set_interface ("127.0.0.2");
    ASSERT_EQ (bodyOf (upload (other, "Theirs.syx", presetDump())), "uploadSucceed");

    auto notAPreset = presetDump();
    notAPreset[100] = (char) 0x90;

    const struct
    {
        const char* what;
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
    EXPECT_EQ (statusOf (sendEmail (*client, { "Third.syx" })), 429);
    EXPECT_EQ (bodyOf (sendEmail (other, { "Theirs.syx" })), "emailSent");

    ASSERT_TRUE (sink->waitForMails (3));
    EXPECT_EQ (sink->mails().size(), 3u);
}

TEST_F (ShareServiceTest, ARelayThatIsDownGivesAnErrorAndLogsNoPassword)
{
    auto s = settingsFor ("smtp://127.0.0.1:" + std::to_string (unusedLocalPort()));
    s.smtpUser = "presets";
    s.smtpPassword = "s3cret-Pa55";
    startServer (s);
    ASSERT_EQ (bodyOf (upload (*client, "Pad.syx", presetDump())), "uploadSucceed");

    const auto reply = sendEmail (*client, { "Pad.syx" });
    EXPECT_EQ (statusOf (reply), 502);
    EXPECT_NE (bodyOf (reply), "emailSent");

    std::lock_guard<std::mutex> guard (logLock);
    ASSERT_FALSE (logLines.empty());
    for (const auto& line : logLines)
        EXPECT_EQ (line.find ("s3cret-Pa55"), std::string::npos) << line;
}

TEST_F (ShareServiceTest, SpeaksHttpsWithTheCertificateOfItsSettings)
{
    const auto folder = std::filesystem::temp_directory_path() / ("kolt9-share-tls-" + std::to_string (getpid()));
    std::filesystem::create_directories (folder);
    const auto cert = (folder / "cert.pem").string(), key = (folder / "key.pem").string();
    const auto command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost"
                         " -addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert + "' 2>/dev/null";
    ASSERT_EQ (std::system (command.c_str()), 0);

    auto s = settingsFor (sink->url());
    s.tlsCertificateFile = cert;
    s.tlsPrivateKeyFile = key;
    startServer (s);
    EXPECT_EQ (server->baseAddress().rfind ("https://127.0.0.1:", 0), 0u);

    httplib::SSLClient secure ("127.0.0.1", server->port());
    secure.set_ca_cert_path (cert.c_str());
    secure.enable_server_certificate_verification (true);
    EXPECT_EQ (bodyOf (secure.Post ("/upload.php", httplib::MultipartFormDataItems { { "userfile", presetDump(), "Pad.syx", "text/plain" } })),
               "uploadSucceed");

    // Plain HTTP gets nothing from it.
    EXPECT_NE (bodyOf (upload (*client, "Pad.syx", presetDump())), "uploadSucceed");

    server = nullptr;
    std::filesystem::remove_all (folder);
}

//==============================================================================
TEST (UploadStore, FilesLiveTheirLifetimeAndEachClientHasItsBound)
{
    const auto folder = std::filesystem::temp_directory_path() / ("kolt9-store-" + std::to_string (getpid()));
    std::filesystem::create_directories (folder);
    {
        UploadStore store (folder, { std::chrono::seconds (60), 2, 3 });
        const auto t0 = UploadStore::Clock::now();

        EXPECT_EQ (store.store ("a", "One.syx", "1", t0), UploadStore::StoreResult::stored);
        EXPECT_EQ (store.store ("a", "Two.syx", "2", t0), UploadStore::StoreResult::stored);
        EXPECT_EQ (store.store ("a", "Three.syx", "3", t0), UploadStore::StoreResult::full);
        EXPECT_EQ (store.store ("a", "Two.syx", "2b", t0), UploadStore::StoreResult::stored) << "a replacement is no new file";
        EXPECT_EQ (store.store ("b", "One.syx", "b1", t0), UploadStore::StoreResult::stored);
        EXPECT_EQ (store.store ("c", "One.syx", "c1", t0), UploadStore::StoreResult::full) << "the store's own bound";

        auto found = store.find ("a", { "Two.syx", "One.syx", "Two.syx" }, t0);
        ASSERT_TRUE (found.has_value());
        ASSERT_EQ (found->size(), 2u);
        EXPECT_EQ ((*found)[0].bytes, "2b");
        EXPECT_EQ ((*found)[1].bytes, "1");
        EXPECT_EQ (store.find ("b", { "One.syx" }, t0)->at (0).bytes, "b1") << "names are the client's own";

        const auto later = t0 + std::chrono::seconds (60);
        EXPECT_FALSE (store.find ("a", { "One.syx" }, later).has_value());
        EXPECT_EQ (store.size(), 0);
        EXPECT_TRUE (std::filesystem::is_empty (folder)) << "expired files are deleted";
    }
    std::filesystem::remove_all (folder);
}

TEST (ServiceSettings, ComeFromTheFileAndTheEnvironmentWhichWins)
{
    const auto file = std::filesystem::temp_directory_path() / ("kolt9-share-" + std::to_string (getpid()) + ".conf");
    std::ofstream (file) << "# relay\nsmtp_url = smtp://mail.example.com:587\nsender_address = presets@example.com\n"
                            "port = 9000\nmax_mails_per_client_per_hour = 4\n";

    std::map<std::string, std::string> environment { { "KOLT9_SHARE_PORT", "9100" },
                                                     { "KOLT9_SHARE_SMTP_PASSWORD", "from-env" } };
    std::string error;
    auto settings = ServiceSettings::load (file, [&] (const std::string& name) -> std::optional<std::string>
    {
        auto it = environment.find (name);
        return it == environment.end() ? std::nullopt : std::optional<std::string> (it->second);
    }, error);
    std::filesystem::remove (file);

    ASSERT_TRUE (settings.has_value()) << error;
    EXPECT_EQ (settings->smtpUrl, "smtp://mail.example.com:587");
    EXPECT_EQ (settings->port, 9100);
    EXPECT_EQ (settings->maxMailsPerClientPerHour, 4);
    EXPECT_EQ (settings->smtpPassword, "from-env");
    EXPECT_FALSE (settings->problem().has_value());

    settings->listenAddress = "0.0.0.0";
    EXPECT_TRUE (settings->problem().has_value()) << "plain HTTP only on a loopback address";
    settings->smtpUrl = "";
    EXPECT_TRUE (settings->problem().has_value()) << "no relay is built in";

    ServiceSettings bad;
    EXPECT_FALSE (bad.set ("port", "70000", error));
    EXPECT_FALSE (bad.set ("no_such_key", "1", error));
}

TEST (RequestRules, EmailAddresses)
{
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

TEST (RequestRules, SingleLineHeaderText)
{
    EXPECT_EQ (RequestRules::singleLine ("New\r\nBcc: x@y.org", 100), "New  Bcc: x@y.org");
    EXPECT_EQ (RequestRules::singleLine ("ab\xc3\xa9", 3), "ab") << "a character is never split";
    EXPECT_FALSE (RequestRules::isUtf8 ("\xc3"));
    EXPECT_TRUE (RequestRules::isUtf8 ("Gr\xc3\xbc\xc3\x9f" "e"));
}
