/*
 * Checks which requests the service turns away, and how early: by their head alone, by a body that
 * grows too large, or by headers that show a web page or another computer's name behind them.
 * Tests that need exact bytes on the wire write them through a RawConnection, with uploadHead and
 * sendBody making the framing; the others use an httplib client. Where memory, the storage folder
 * or the program's own log is examined, the service runs as a process of its own, otherwise inside
 * the fixture. The rules on Origin and Host are first tried directly on hand-built requests, then
 * through the running service.
 */
#include "RawConnection.h"
#include "ServiceProcess.h"
#include "CrossSiteRequests.h"
#include "ShareServiceFixture.h"
#include <sstream>
#include <thread>

namespace
{
    constexpr std::size_t tenMegabytes = 10 * 1024 * 1024;

    std::string statusLineOf (const std::string& reply)
    {
        // Without a line end, find gives npos and the whole reply comes back; an empty reply gives
        // an empty line.
        return reply.substr (0, reply.find ("\r\n"));
    }

    // Chunked transfer coding gives the size of each chunk in hexadecimal: 16384 bytes are
    // announced as 4000.
    std::string hex (std::size_t n)
    {
        std::ostringstream text;
        text << std::hex << n;
        return text.str();
    }

    /** The head of an upload, with the framing lines given. */
    std::string uploadHead (const std::string& framing)
    {
        return "POST /upload.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=b\r\n"
               + framing + "\r\n";
    }

    /** Sends the head and then a body of one file part of `size` bytes (chunked or plain), until
        all is sent or the service stops taking it; the bytes of body it sent. The bytes go out
        in batches of 256 KB, so that a small body leaves in one piece. */
    std::size_t sendBody (RawConnection& connection, const std::string& head, bool chunked, std::size_t size)
    {
        const std::string partHead = "--b\r\nContent-Disposition: form-data; name=\"userfile\"; filename=\"Big.syx\"\r\n"
                                     "Content-Type: text/plain\r\n\r\n";
        const std::string filler (16 * 1024, 'x');
        std::string batch = head;
        std::size_t sent = 0, batched = 0;
        // The part head is the first piece and counts towards size; fillers follow, the last one
        // cut to fit. For 20,480 bytes the pieces are 102, 16,384 and 3,994. The next piece is
        // worked out after batched has grown, so sent + batched is always the body made so far.
        // The chunk sizes and line ends around the pieces are not counted.
        for (auto piece = partHead; sent + batched < size; piece = filler.substr (0, std::min (filler.size(), size - sent - batched)))
        {
            batch += chunked ? hex (piece.size()) + "\r\n" + piece + "\r\n" : piece;
            batched += piece.size();
            if (batch.size() >= 256 * 1024)
            {
                // A batch that fails counts for nothing, so the result covers whole batches that
                // were taken. This way out also skips the final chunk and endSending, which have
                // no use once sending has failed.
                if (! connection.send (batch))
                    return sent;
                sent += batched;
                batch.clear();
                batched = 0;
            }
        }
        // A chunk of size zero is what ends a chunked body; without it the receiver would go on
        // waiting for more.
        if (chunked)
            batch += "0\r\n\r\n";
        if (connection.send (batch))
            sent += batched;
        connection.endSending();
        return sent;
    }
}

// The service as its own process, so that its peak memory is its own.
TEST (ShareServiceProgram, TenMegabyteBodiesAreRefusedHoweverFramedWithoutBeingHeld)
{
    ServiceProcess service ("smtp_url = smtp://127.0.0.1:1\nsender_address = presets@example.com\n");
    httplib::Client client ("127.0.0.1", service.port());
    // One ordinary upload comes before the first reading, so that the memory the service needs to
    // serve a request at all is already part of peakBefore.
    ASSERT_EQ (bodyOf (upload (client, "Pad.syx", presetDump())), "uploadSucceed");
    const auto peakBefore = service.peakMemoryKb();
    ASSERT_GT (peakBefore, 0);

    // The three framings hide the size in different ways: chunks announce no total, the second
    // head gives no length, and the third claims 200 bytes, which covers the 102 bytes of part
    // head and 98 of filler.
    const struct
    {
        const char* what;
        const char* framing;
        bool chunked;
    } ways[] = {
        { "chunked",                   "Transfer-Encoding: chunked\r\n", true },
        { "without a length",          "",                               false },
        { "with a false small length", "Content-Length: 200\r\n",        false },
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.what);
        RawConnection connection (service.port());
        // Bytes waiting in the kernel's send buffer count as sent although the service never took
        // them. A small buffer keeps that error small, so that sent can fall short of ten
        // megabytes.
        connection.useSmallSendBuffer();
        std::size_t sent = 0;
        // Sending and receiving run side by side, because the refusal can arrive while the body is
        // still going out. The thread writes sent and uses connection by reference, so it has to
        // be joined before sent is read and before either goes out of scope.
        std::thread sender ([&] { sent = sendBody (connection, uploadHead (way.framing), way.chunked, tenMegabytes); });
        const auto reply = connection.receiveUntilClosed (60000);
        sender.join();

        EXPECT_TRUE (connection.closedByService());
        EXPECT_LT (sent, tenMegabytes) << "the service stopped taking the body";
        // The refusal may be lost to the reset of a connection closed on bytes never read.
        if (! reply.empty())
        {
            EXPECT_EQ (reply.rfind ("HTTP/1.1 4", 0), 0u) << statusLineOf (reply);
        }
    }

    // A peak does not fall again, so one reading after the loop covers all three bodies.
    EXPECT_LT (service.peakMemoryKb() - peakBefore, 32 * 1024) << "kB more at the peak";
    EXPECT_EQ (bodyOf (upload (client, "Pad.syx", presetDump())), "uploadSucceed") << "and the service goes on";
}

// The nine cases leave seven log lines: three of them are refused with 413 for their length, and
// these share one line, while the other six write one each.
TEST_F (ShareServiceTest, TheHeadOfARequestDecidesBeforeItsBodyIsRead)
{
    startServer();
    const std::string form = "Content-Type: multipart/form-data; boundary=b\r\n";
    // Ten megabytes, 10 * 1024 * 1024, announced but never sent.
    const std::string bigLength = "Content-Length: 10485760\r\n";

    // Nothing but the head is sent: each answer comes without waiting for a body.
    const struct
    {
        const char* what;
        std::string head;
        const char* status;
    } cases[] = {
        { "an upload without a length",        uploadHead (""),                                                   "411" },
        { "an upload above the bound",         uploadHead (bigLength),                                            "413" },
        { "the same, asking to continue",      uploadHead (bigLength + "Expect: 100-continue\r\n"),               "413" },
        { "a form to mail above the bound",    "POST /sendEmail.php HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                               + bigLength + "\r\n",                                              "413" },
        { "another transfer coding",           uploadHead ("Transfer-Encoding: gzip, chunked\r\n"),               "501" },
        { "a length and a chunked body",       uploadHead ("Content-Length: 10\r\nTransfer-Encoding: chunked\r\n"), "400" },
        { "two lengths",                       uploadHead ("Content-Length: 10\r\nContent-Length: 20\r\n"),       "400" },
        { "a PUT",                             "PUT /upload.php HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "405" },
        { "another address",                   "POST /index.php HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "404" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new connection for each case, since the service closes the one it has refused.
        RawConnection connection (server->port());
        ASSERT_TRUE (connection.send (c.head));
        const auto reply = connection.receiveUntilClosed();
        EXPECT_TRUE (connection.closedByService());
        // "HTTP/1.1 " has nine characters and the status three, so the first twelve are compared
        // and the reason phrase is left open.
        EXPECT_EQ (statusLineOf (reply).substr (0, 12), std::string ("HTTP/1.1 ") + c.status) << statusLineOf (reply);
    }
    // Each kind of refusal is logged at once; the three bodies above the bound are one kind, whose
    // repeats the log only counts.
    EXPECT_EQ (logLinesWith ("refused 127.0.0.x: ").size(), std::size (cases) - 2);
}

TEST_F (ShareServiceTest, AChunkedBodyGrowingPastTheBoundIsRefusedAndTheConnectionClosed)
{
    startServer();
    for (const auto* head : { "POST /sendEmail.php HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                              "Transfer-Encoding: chunked\r\n\r\n",
                              "POST /upload.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                              "Transfer-Encoding: chunked\r\n\r\n" })
    {
        SCOPED_TRACE (head);
        RawConnection connection (server->port());
        // The bound of 16,384 bytes is passed within the second piece, as 102 + 16,384 is already
        // more. The whole body is below one batch of 256 KB and goes out in a single send, so no
        // second thread is needed here. The mail address gets the same multipart bytes despite its
        // form type, since their number alone is what matters.
        sendBody (connection, head, true, 20 * 1024);
        const auto reply = connection.receiveUntilClosed();
        EXPECT_TRUE (connection.closedByService());
        EXPECT_EQ (statusLineOf (reply), "HTTP/1.1 413 Payload Too Large");
        EXPECT_NE (reply.find ("The request is too large (at most 16384 bytes)."), std::string::npos) << reply;
    }
}

//==============================================================================
TEST (CrossSiteRequests, ABrowsersRequestFromAnotherOriginOrForAnotherComputerIsTold)
{
    // An Origin has to match the scheme, host and port that the request itself was sent to. Case
    // does not matter and a default port may be written out: Host "Share.Example.com" over TLS
    // matches an https origin with port 443. A path, another port or the value "null" makes it
    // foreign. Sec-Fetch-Site passes as "same-origin" or "none"; "same-site" is already refused.
    const struct
    {
        const char* what;
        // Whether the request came over TLS decides the scheme its Origin needs, and also whether
        // Host is restricted: over TLS a public name is accepted, over plain HTTP the name has to
        // mean this computer.
        bool tls;
        // Headers are a multimap, so a name given twice is kept twice. One foreign value among
        // several is enough to set the flag.
        httplib::Headers headers;
        // The two answers are independent. A page that reaches this computer under its own name
        // has matching Host and Origin, so it is the second flag that catches it; a cross-site
        // fetch by such a name sets both.
        bool fromAnotherSite, forAnotherComputer;
    } cases[] = {
        { "the editor's: neither header",    false, { { "Host", "127.0.0.1:8443" } },                                              false, false },
        { "the editor's over TLS",           true,  { { "Host", "share.example.com:8443" } },                                      false, false },
        { "no Host at all",                  false, {},                                                                            false, false },
        { "the service's own page",          false, { { "Host", "127.0.0.1:8443" }, { "Origin", "http://127.0.0.1:8443" } },       false, false },
        { "its own page, the default port",  true,  { { "Host", "Share.Example.com" }, { "Origin", "https://share.example.com:443" } }, false, false },
        { "a fetch of the same origin",      true,  { { "Host", "share.example.com" }, { "Sec-Fetch-Site", "same-origin" } },       false, false },
        { "typed into the address bar",      true,  { { "Host", "share.example.com" }, { "Sec-Fetch-Site", "none" } },              false, false },
        { "another site's page",             true,  { { "Host", "share.example.com" }, { "Origin", "https://evil.example" } },      true,  false },
        { "an opaque origin",                true,  { { "Host", "share.example.com" }, { "Origin", "null" } },                      true,  false },
        { "another port",                    false, { { "Host", "127.0.0.1:8443" }, { "Origin", "http://127.0.0.1:9000" } },       true,  false },
        { "another scheme",                  true,  { { "Host", "share.example.com" }, { "Origin", "http://share.example.com" } },   true,  false },
        { "an origin with a path",           true,  { { "Host", "share.example.com" }, { "Origin", "https://share.example.com/x" } }, true,  false },
        { "one of two origins foreign",      true,  { { "Host", "share.example.com" }, { "Origin", "https://share.example.com" },
                                                      { "Origin", "https://evil.example" } },                                      true,  false },
        { "a fetch across sites",            true,  { { "Host", "share.example.com" }, { "Sec-Fetch-Site", "cross-site" } },        true,  false },
        { "a fetch of a sister site",        true,  { { "Host", "share.example.com" }, { "Sec-Fetch-Site", "same-site" } },         true,  false },
        { "a name pointed at this computer", false, { { "Host", "evil.example:8443" }, { "Origin", "http://evil.example:8443" } },  false, true },
        { "the same without Origin",         false, { { "Host", "evil.example:8443" }, { "Sec-Fetch-Site", "same-origin" } },      false, true },
        { "a proxy forwarding its name",     false, { { "Host", "presets.example.com" } },                                         false, true },
        { "two names",                       false, { { "Host", "127.0.0.1" }, { "Host", "presets.example.com" } },                false, true },
        { "a page elsewhere, by a name",     false, { { "Host", "evil.example" }, { "Sec-Fetch-Site", "cross-site" } },            true,  true },
        { "localhost is this computer",      false, { { "Host", "localhost:8443" }, { "Origin", "http://localhost:8443" } },       false, false },
        { "so is [::1]",                     false, { { "Host", "[::1]:8443" }, { "Origin", "http://[::1]:8443" } },               false, false },
    };
    for (const auto& c : cases)
    {
        httplib::Request request;
        request.headers = c.headers;
        EXPECT_EQ (CrossSiteRequests::isFromAnotherSite (request, c.tls), c.fromAnotherSite) << c.what;
        EXPECT_EQ (CrossSiteRequests::namesAnotherComputer (request, c.tls), c.forAnotherComputer) << c.what;
    }
}

// The service as its own process, with the requests a browser would send for a page elsewhere.
TEST (ShareServiceProgram, UploadsAndMailsFromAnotherSitesPageAreRefused)
{
    // Declared before the service, which needs its URL for the settings and is destroyed first, so
    // the relay is there for as long as the service runs.
    SmtpSink mailSink;
    ServiceProcess service ("smtp_url = " + mailSink.url() + "\nsender_address = presets@example.com\n");
    httplib::Client client ("127.0.0.1", service.port());
    // The refused and the accepted requests below carry the same file and the same mail
    // parameters, so the added header is what makes the difference.
    const httplib::MultipartFormDataItems file { { "userfile", presetDump(), "Pad.syx", "text/plain" } };
    const httplib::Params mail { { "files[]", "Pad.syx" }, { "userEmail", "me@example.net" }, { "destEmail", "friend@example.org" } };

    EXPECT_EQ (statusOf (client.Post ("/upload.php", { { "Origin", "https://evil.example" } }, file)), 403);
    EXPECT_EQ (statusOf (client.Post ("/upload.php", { { "Sec-Fetch-Site", "cross-site" } }, file)), 403);
    // This has to come before the accepted upload, which puts a file into the folder.
    EXPECT_TRUE (std::filesystem::is_empty (service.storageFolder())) << "nothing of theirs is kept";

    ASSERT_EQ (bodyOf (client.Post ("/upload.php", file)), "uploadSucceed") << "a request as the editor sends it";
    EXPECT_EQ (statusOf (client.Get ("/sendEmail.php", mail, { { "Sec-Fetch-Site", "cross-site" } })), 403);
    EXPECT_EQ (statusOf (client.Post ("/sendEmail.php", { { "Origin", "null" } }, mail)), 403);
    // Waiting a while gives a mail that was sent by mistake the time to arrive; a look at the sink
    // straight away could miss it.
    EXPECT_FALSE (mailSink.waitForMails (1, 300));

    // The port is part of an origin and differs from run to run, so it is taken from the running
    // service.
    const auto ownOrigin = "http://127.0.0.1:" + std::to_string (service.port());
    // That this mail goes out also shows that the two refused requests left the stored Pad.syx in
    // place, as a mailed file can't be sent again.
    EXPECT_EQ (bodyOf (client.Get ("/sendEmail.php", mail, { { "Origin", ownOrigin } })), "emailSent") << "the service's own page may";
    EXPECT_TRUE (mailSink.waitForMails (1));
    EXPECT_NE (service.log().find ("refused 127.0.0.x: The share service takes no requests from web pages."), std::string::npos);
}

// A proxy in front that forwards plain HTTP to the service with the name its visitors used.
TEST (ShareServiceProgram, ARequestForAnotherComputersNameIsRefusedAndLoggedWithThatName)
{
    ServiceProcess service ("smtp_url = smtp://127.0.0.1:1\nsender_address = presets@example.com\n");
    httplib::Client client ("127.0.0.1", service.port());
    // The Host given here replaces the one that httplib would write from the client's address and
    // port.
    const auto refused = client.Post ("/upload.php", { { "Host", "presets.example.com" } },
                                      httplib::MultipartFormDataItems { { "userfile", presetDump(), "Pad.syx", "text/plain" } });
    EXPECT_EQ (statusOf (refused), 403);
    EXPECT_EQ (bodyOf (refused), "The share service takes plain HTTP only for a Host that names this computer.\n");

    // From other addresses, so that their first refusals are written too: a long name, and one
    // with bytes that no host name has, followed by another.
    RawConnection other (service.port(), "127.0.0.2");
    // The log keeps at most 64 bytes of a name: of these 70 letters it shows 64 and then "...".
    other.send ("POST /upload.php HTTP/1.1\r\nHost: " + std::string (70, 'a') + "\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ (statusLineOf (other.receiveUntilClosed()), "HTTP/1.1 403 Forbidden");
    RawConnection odd (service.port(), "127.0.0.3");
    odd.send ("GET /sendEmail.php HTTP/1.1\r\nHost: caf\xC3\xA9\x01.example\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ (statusLineOf (odd.receiveUntilClosed()), "HTTP/1.1 403 Forbidden");

    const auto log = service.log();
    const std::string refusal = "kolt9-share-service: refused 127.0.0.x: The share service takes plain HTTP only for a Host that names this computer. ";
    EXPECT_NE (log.find (refusal + "(Host \"presets.example.com\")\n"), std::string::npos) << log;
    EXPECT_NE (log.find (refusal + "(Host \"" + std::string (64, 'a') + "...\")\n"), std::string::npos) << log;
    EXPECT_NE (log.find (refusal + "(Host \"caf???.example\" and 1 more)\n"), std::string::npos) << log;
    // A wrong Host without browser headers has to be logged for its name, not as a request from a
    // web page.
    EXPECT_EQ (log.find ("web pages"), std::string::npos) << log;
}
