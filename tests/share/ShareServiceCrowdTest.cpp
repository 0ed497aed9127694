#include "RawConnection.h"
#include "ServiceProcess.h"
#include "ShareServiceFixture.h"
#include <atomic>
#include <sstream>
#include <thread>

namespace
{
    const std::string relaySettings = "smtp_url = smtp://127.0.0.1:1\nsender_address = presets@example.com\n";
    const std::string unavailable = "HTTP/1.1 503 Service Unavailable";

    /** The log lines that hold the text. */
    std::vector<std::string> linesWith (const std::string& log, const std::string& text)
    {
        std::vector<std::string> found;
        std::istringstream lines (log);
        for (std::string line; std::getline (lines, line);)
            if (line.find (text) != std::string::npos)
                found.push_back (line);
        return found;
    }

    /** How the service ended a test's connections. */
    struct Endings
    {
        int answeredUnavailable = 0, answeredOtherwise = 0, reset = 0;

        void count (RawConnection& connection, const std::string& reply)
        {
            if (connection.wasReset())
                ++reset;
            else if (reply.rfind (unavailable, 0) == 0)
                ++answeredUnavailable;
            else
                ++answeredOtherwise;
        }
    };
}

// One client keeps 32 connections open that never finish their request's head, and opens another
// at once for each one the service closes; the service's bounds as they are by default.
TEST (ShareServiceProgram, OneClientHoldingConnectionsLeavesTheServiceToAnother)
{
    ServiceProcess service (relaySettings);
    std::atomic<bool> holding { true };
    Endings endings;
    std::thread holder ([&]
    {
        auto openOne = [&service]
        {
            auto connection = std::make_unique<RawConnection> (service.port(), "127.0.0.2");
            connection->send ("POST /upload.php HTTP/1.1\r\nHost: 127.0.0.1\r\n");
            return connection;
        };
        std::vector<std::unique_ptr<RawConnection>> held;
        std::vector<std::string> replies (32);
        while (held.size() < 32)
            held.push_back (openOne());
        while (holding)
            for (std::size_t i = 0; i < held.size() && holding; ++i)
            {
                replies[i] += held[i]->receiveUntilClosed (1);
                if (! held[i]->closedByService())
                    continue;
                endings.count (*held[i], replies[i]);
                held[i] = openOne();
                replies[i].clear();
            }
    });

    // Another client uploads once a second, for longer than the head of a request may take.
    httplib::Client other ("127.0.0.1", service.port());
    other.set_interface ("127.0.0.3");
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    for (int second = 0; second < 7; ++second)
    {
        EXPECT_EQ (bodyOf (upload (other, "Pad.syx", presetDump())), "uploadSucceed") << "upload " << second;
        std::this_thread::sleep_for (std::chrono::seconds (1));
    }
    holding = false;
    holder.join();

    EXPECT_GT (endings.answeredUnavailable, 32) << "its connections past four, and the four once their head was late";
    EXPECT_EQ (endings.answeredOtherwise, 0);
    EXPECT_EQ (endings.reset, 0) << "answered and closed, never reset";
    const auto log = service.log();
    EXPECT_FALSE (linesWith (log, "too many connections from one client at once (at most 4)").empty()) << log;
    EXPECT_FALSE (linesWith (log, "the request's head took longer than 5 s to arrive").empty()) << log;
}

// Connections that one client opens and drops as fast as it can while it holds its share: each is
// refused, and the log counts them in a line a window.
TEST (ShareServiceProgram, AConnectFloodWritesABoundedNumberOfLogLines)
{
    ServiceProcess service (relaySettings + "refusal_summary_seconds = 1\nhead_timeout_seconds = 60\n");
    std::vector<std::unique_ptr<RawConnection>> share;
    while (share.size() < 4)
        share.push_back (std::make_unique<RawConnection> (service.port(), "127.0.0.2"));

    // At most three a millisecond.
    int connects = 0;
    const auto floodStarts = std::chrono::steady_clock::now();
    for (auto elapsed = std::chrono::milliseconds (0); elapsed < std::chrono::milliseconds (2500);
         elapsed = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - floodStarts))
    {
        if (connects > 3 * elapsed.count())
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
            continue;
        }
        RawConnection dropped (service.port(), "127.0.0.2");
        ++connects;
    }
    ASSERT_GT (connects, 200);
    std::this_thread::sleep_for (std::chrono::milliseconds (2500));     // the last window ends

    auto refusals = linesWith (service.log(), "kolt9-share-service: ");
    ASSERT_FALSE (refusals.empty());
    refusals.erase (refusals.begin());      // where it listens
    EXPECT_LE (refusals.size(), 6u) << "one line at once, then one a second";
    int counted = 0;
    const std::string countedPrefix = "kolt9-share-service: refused 127.0.0.x ",
                      countedKind = " more times in 1 s: too many connections from one client at once (at most 4)";
    for (const auto& line : refusals)
    {
        if (line.rfind (countedPrefix, 0) == 0 && line.find (countedKind) != std::string::npos)
            counted += std::stoi (line.substr (countedPrefix.size()));
        else
            EXPECT_EQ (line, "kolt9-share-service: refused 127.0.0.x: too many connections from one client at once (at most 4)");
    }
    EXPECT_EQ (counted + 1, connects) << "every refused connection is counted";
}

// Beyond the connections of all clients, and past the time of a head: an answer, then an orderly close.
TEST_F (ShareServiceTest, ConnectionsBeyondTheBoundAreAnsweredAndClosed)
{
    auto s = settingsFor (sink->url());
    s.maxConnections = 2;
    s.requestTimeout = std::chrono::seconds (300);
    startServer (s);

    {
        RawConnection idle1 (server->port()), idle2 (server->port()), third (server->port(), "127.0.0.2");
        // A request the service never reads: closing on it at once would reset the connection.
        third.send ("POST /upload.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2000\r\n\r\n" + std::string (2000, 'x'));
        const auto reply = third.receiveUntilClosed();
        EXPECT_TRUE (third.closedByService() && ! third.wasReset());
        EXPECT_EQ (reply.rfind (unavailable, 0), 0u) << reply;
        EXPECT_NE (reply.find ("The share service is busy. Please try again later."), std::string::npos) << reply;
        EXPECT_TRUE (idle1.isQuiet() && idle2.isQuiet()) << "the two served stay open";
        EXPECT_EQ (logLinesWith ("refused 127.0.0.x: too many connections at once (at most 2)").size(), 1u);
    }

    // Once they are gone, the service serves again.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    std::string reply;
    while ((reply = bodyOf (upload (*client, "Pad.syx", presetDump()))) != "uploadSucceed" && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_EQ (reply, "uploadSucceed");
}

TEST_F (ShareServiceTest, ASlowSenderIsAnsweredOnceItsHeadOrItsRequestHasTakenItsTime)
{
    const struct
    {
        int headSeconds, requestSeconds;
        const char* logged;
    } cases[] = {
        { 1, 300, "the request's head took longer than 1 s to arrive" },
        { 5, 1,   "the request took longer than 1 s to arrive" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.logged);
        auto s = settingsFor (sink->url());
        s.headTimeout = std::chrono::seconds (c.headSeconds);
        s.requestTimeout = std::chrono::seconds (c.requestSeconds);
        startServer (s);

        RawConnection connection (server->port());
        ASSERT_TRUE (connection.send ("POST /upload.php HTTP/1.1\r\nX-Slow: "));
        std::string reply;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        while (! connection.closedByService() && std::chrono::steady_clock::now() < giveUp)
        {
            connection.send ("x");               // a byte now and then, never the whole head
            reply += connection.receiveUntilClosed (200);
        }
        EXPECT_TRUE (connection.closedByService() && ! connection.wasReset());
        EXPECT_EQ (reply.rfind (unavailable, 0), 0u) << reply;
        EXPECT_EQ (logLinesWith (c.logged).size(), 1u);
        server = nullptr;
    }
}
