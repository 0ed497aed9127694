/*
 * Builds preset dumps, sends them and mail requests to a share service, and runs that service
 * inside the test process. One SmtpSink serves the whole suite and is cleared before each test,
 * while the server, the client and the log lines belong to a single test. A test calls startServer
 * first, since that creates both the server and the client that talks to it; the replies then show
 * what the service answered, and logLinesWith what it logged.
 */
#pragma once

#include "RequestRules.h"
#include "ShareServer.h"
#include "SmtpSink.h"
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>

namespace ShareTestHelpers
{
    // The frame is that of a MIDI system exclusive message: 0xF0 first, 0xF7 last, and data bytes
    // below 0x80 between them. Keep fill below 0x80, or the dump no longer passes as a preset.
    inline std::string presetDump (unsigned char fill = 0x11)
    {
        std::string dump (RequestRules::presetDumpSize, (char) fill);
        dump[0] = (char) 0xF0; dump[1] = 0x04; dump[2] = 0x0C; dump[3] = 0x04;
        dump[RequestRules::presetDumpSize - 1] = (char) 0xF7;
        return dump;
    }

    inline httplib::Result upload (httplib::Client& client, const std::string& name, const std::string& bytes)
    {
        return client.Post ("/upload.php", httplib::MultipartFormDataItems { { "userfile", bytes, name, "text/plain" } });
    }

    inline httplib::Result sendEmail (httplib::Client& client, const std::vector<std::string>& names,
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

    // A missing reply becomes -1, which no HTTP status equals, so a comparison fails instead of
    // dereferencing an empty result.
    inline int statusOf (const httplib::Result& result) { return result ? result->status : -1; }
    inline std::string bodyOf (const httplib::Result& result) { return result ? result->body : std::string ("(no reply)"); }
}

using namespace ShareTestHelpers;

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
        // Port 0 lets the system pick a free port; server->port() gives the one it chose.
        s.port = 0;
        s.smtpUrl = relayUrl;
        s.senderAddress = "presets@share.example.com";
        return s;
    }

    ShareServer& startServer (ServiceSettings s)
    {
        server = std::make_unique<ShareServer> (s, [this] (const std::string& line)
        {
            // The service may log while the test thread reads logLines, so both sides take
            // logLock.
            std::lock_guard<std::mutex> guard (logLock);
            logLines.push_back (line);
        });
        std::string error;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method has to
        // return a reference.
        EXPECT_TRUE (server->start (error)) << error;
        client = std::make_unique<httplib::Client> ("127.0.0.1", server->port());
        return *server;
    }

    ShareServer& startServer() { return startServer (settingsFor (sink->url())); }

    /** A client of the service from another loopback address of this machine (127.0.0.2 and up). */
    std::unique_ptr<httplib::Client> clientFrom (const std::string& address) const
    {
        auto other = std::make_unique<httplib::Client> ("127.0.0.1", server->port());
        other->set_interface (address.c_str());
        return other;
    }

    /** The log lines so far that hold the text. */
    std::vector<std::string> logLinesWith (const std::string& text)
    {
        std::lock_guard<std::mutex> guard (logLock);
        std::vector<std::string> found;
        for (const auto& line : logLines)
            if (line.find (text) != std::string::npos)
                found.push_back (line);
        return found;
    }

    static inline SmtpSink* sink = nullptr;
    std::mutex logLock;                     // before the server, which logs until it has stopped
    std::vector<std::string> logLines;
    std::unique_ptr<ShareServer> server;
    std::unique_ptr<httplib::Client> client;
};

