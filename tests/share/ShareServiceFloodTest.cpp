#include "RawConnection.h"
#include "ServiceProcess.h"
#include "ShareServiceFixture.h"
#include "TestCertificate.h"
#include "TlsClient.h"
#include <atomic>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
    using Clock = std::chrono::steady_clock;

    /** One address connecting as fast as it may (at most perMillisecond connects a millisecond),
        sending the same bytes on each connection and closing it at once, until stopped. */
    class ConnectFlood
    {
    public:
        ConnectFlood (int port, const std::string& fromAddress, std::string bytesToSend, int perMillisecond)
            : thread ([=, this] { run (port, fromAddress, bytesToSend, perMillisecond); })
        {
        }

        ~ConnectFlood() { stop(); }

        /** Ends the flood; the connects it made. */
        int stop()
        {
            flooding = false;
            if (thread.joinable())
                thread.join();
            return connects;
        }

    private:
        void run (int port, const std::string& from, const std::string& bytes, int perMillisecond)
        {
            const auto start = Clock::now();
            while (flooding)
            {
                const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
                if (connects > perMillisecond * elapsed)
                {
                    std::this_thread::sleep_for (std::chrono::microseconds (200));
                    continue;
                }
                const int fd = connectToService (port, from);
                if (fd < 0)
                    continue;
                ++connects;
                [[maybe_unused]] const auto sent = send (fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                close (fd);
            }
        }

        std::atomic<bool> flooding { true };
        std::atomic<int> connects { 0 };
        std::thread thread;
    };

    /** The most files the process had open at once while it was watched. */
    class OpenFilesWatch
    {
    public:
        explicit OpenFilesWatch (const ServiceProcess& service)
            : thread ([this, &service]
              {
                  while (watching)
                  {
                      peak = std::max (peak.load(), service.openFiles());
                      std::this_thread::sleep_for (std::chrono::milliseconds (2));
                  }
              })
        {
        }

        int stop()
        {
            watching = false;
            if (thread.joinable())
                thread.join();
            return peak;
        }

        ~OpenFilesWatch() { stop(); }

    private:
        std::atomic<bool> watching { true };
        std::atomic<int> peak { 0 };
        std::thread thread;
    };

    std::string uploadRequest()
    {
        const auto body = "--b\r\nContent-Disposition: form-data; name=\"userfile\"; filename=\"Pad.syx\"\r\n"
                          "Content-Type: text/plain\r\n\r\n" + presetDump() + "\r\n--b--\r\n";
        return "POST /upload.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=b\r\n"
               "Content-Length: " + std::to_string (body.size()) + "\r\n\r\n" + body;
    }

    struct Exchange
    {
        std::string reply;
        bool closedInOrder = false;
    };

    /** An upload from the address, over TLS or not, and what came back until the service closed. */
    Exchange uploadFrom (const std::string& address, int port, bool tls, int timeoutMs)
    {
        if (tls)
        {
            const auto exchange = TlsClient::exchange (port, address, uploadRequest(), timeoutMs);
            return { exchange.reply, exchange.closedInOrder };
        }
        RawConnection connection (port, address);
        connection.send (uploadRequest());
        const auto reply = connection.receiveUntilClosed (timeoutMs);
        return { reply, connection.closedByService() && ! connection.wasReset() };
    }

    struct Flood
    {
        const char* name;
        bool tls;
    };

    void PrintTo (const Flood& flood, std::ostream* out) { *out << flood.name; }

    class ShareServiceFlood : public testing::TestWithParam<Flood>
    {
    };
}

// One address floods the service with connections that each carry the start of a handshake or of
// a request and end at once, while another address uploads twice a second; the service runs under
// the usual limit of 1,024 open files, with its default bounds.
TEST_P (ShareServiceFlood, OneAddressFloodingConnectsLeavesTheServiceToAnotherWithinItsOpenFiles)
{
    const auto tls = GetParam().tls;
    std::optional<TestCertificate> certificate;
    if (tls)
        certificate.emplace();
    ServiceProcess service ("smtp_url = smtp://127.0.0.1:1\nsender_address = presets@example.com\n"
                            + (tls ? certificate->settingsLines() : std::string()), 1024);
    ASSERT_EQ (service.openFileSoftLimit(), 1024);

    // What the service holds open of its own, once it has served a first upload.
    ASSERT_NE (uploadFrom ("127.0.0.3", service.port(), tls, 10000).reply.find ("uploadSucceed"), std::string::npos);
    int ownFiles = service.openFiles();
    for (const auto until = Clock::now() + std::chrono::milliseconds (200); Clock::now() < until;)
        ownFiles = std::min (ownFiles, service.openFiles());

    OpenFilesWatch watch (service);
    ConnectFlood flood (service.port(), "127.0.0.2",
                        tls ? TlsClient::clientHello() : "POST /upload.php HTTP/1.1\r\nHost: 127.0.0.1\r\n", 4);
    std::this_thread::sleep_for (std::chrono::milliseconds (300));

    long slowest = 0;
    for (int i = 0; i < 10; ++i)
    {
        const auto started = Clock::now();
        const auto exchange = uploadFrom ("127.0.0.3", service.port(), tls, 10000);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - started).count();
        slowest = std::max<long> (slowest, took);
        EXPECT_NE (exchange.reply.find ("\r\n\r\nuploadSucceed"), std::string::npos) << "upload " << i << ": " << exchange.reply;
        EXPECT_TRUE (exchange.closedInOrder) << "upload " << i;
        EXPECT_LT (took, 2000) << "upload " << i << " took " << took << " ms";
        std::this_thread::sleep_until (started + std::chrono::milliseconds (500));
    }
    const auto connects = flood.stop();
    const auto peak = watch.stop();

    // The flooding address holds at most its 4 connections served and 4 being closed; the other
    // client one of each; the accepting thread one that it is deciding on; a worker a preset file.
    EXPECT_LE (peak, ownFiles + 2 * 4 + 4) << "own files " << ownFiles << ", " << connects << " connects";
    EXPECT_GT (connects, 2000) << "a flood";
    EXPECT_NE (service.log().find ("refused 127.0.0.x: too many connections from one client at once (at most 4)"), std::string::npos);
    std::printf ("[ flood    ] %d connects, open files %d at the peak (%d of its own), slowest upload %ld ms\n",
                 connects, peak, ownFiles, slowest);
}

INSTANTIATE_TEST_SUITE_P (Floods, ShareServiceFlood, testing::Values (Flood { "Tls", true }, Flood { "PlainHttp", false }),
                          [] (const testing::TestParamInfo<Flood>& info) { return std::string (info.param.name); });
