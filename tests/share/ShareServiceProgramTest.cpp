/*
 * Runs the service as a separate process through one upload and its stop, and checks that it exits
 * by itself with status 0.
 */
#include "ServiceProcess.h"
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

// The program itself: its settings file, its one line saying where it listens, its stop on SIGTERM.
TEST (ShareServiceProgram, StartsFromItsSettingsFileAndStopsOnTerm)
{
    ServiceProcess service ("smtp_url = smtp://127.0.0.1:1\nsender_address = presets@example.com\n");

    httplib::Client client ("127.0.0.1", service.port());
    std::string dump (756, '\x01');
    // The bytes are set by hand here, without the fixture: 756 in all, the last at index 755.
    dump[0] = (char) 0xF0; dump[1] = 0x04; dump[2] = 0x0C; dump[755] = (char) 0xF7;
    auto reply = client.Post ("/upload.php", httplib::MultipartFormDataItems { { "userfile", dump, "Pad.syx", "text/plain" } });
    ASSERT_TRUE (reply);
    EXPECT_EQ (reply->body, "uploadSucceed");
    EXPECT_EQ (std::distance (std::filesystem::directory_iterator (service.storageFolder()), {}), 1);

    const auto status = service.stop();
    // WEXITSTATUS means something only if WIFEXITED holds; a process killed by the signal fails
    // here.
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    EXPECT_TRUE (std::filesystem::is_empty (service.storageFolder())) << "stored files go with the service";
}
