#include <gtest/gtest.h>
#include <httplib.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The program itself: its settings file, its one line saying where it listens, its stop on SIGTERM.
TEST (ShareServiceProgram, StartsFromItsSettingsFileAndStopsOnTerm)
{
    const auto folder = std::filesystem::temp_directory_path() / ("kolt9-share-program-" + std::to_string (getpid()));
    std::filesystem::create_directories (folder);
    const auto settings = folder / "service.conf";
    std::ofstream (settings) << "port = 0\nsmtp_url = smtp://127.0.0.1:1\nsender_address = presets@example.com\n"
                                "storage_folder = " << (folder / "store").string() << "\n";

    int err[2];
    ASSERT_EQ (pipe (err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose (&actions, err[0]);
    std::string program = KOLT9_SHARE_SERVICE_PROGRAM, settingsPath = settings.string();
    char* args[] = { program.data(), settingsPath.data(), nullptr };
    pid_t pid = -1;
    ASSERT_EQ (posix_spawn (&pid, program.c_str(), &actions, nullptr, args, environ), 0);
    posix_spawn_file_actions_destroy (&actions);
    close (err[1]);

    std::string line;
    char c;
    while (read (err[0], &c, 1) == 1 && c != '\n')
        line += c;
    close (err[0]);

    const std::string prefix = "kolt9-share-service: listening on http://127.0.0.1:";
    ASSERT_EQ (line.rfind (prefix, 0), 0u) << line;
    const int port = std::stoi (line.substr (prefix.size()));

    httplib::Client client ("127.0.0.1", port);
    std::string dump (756, '\x01');
    dump[0] = (char) 0xF0; dump[1] = 0x04; dump[2] = 0x0C; dump[755] = (char) 0xF7;
    auto reply = client.Post ("/upload.php", httplib::MultipartFormDataItems { { "userfile", dump, "Pad.syx", "text/plain" } });
    ASSERT_TRUE (reply);
    EXPECT_EQ (reply->body, "uploadSucceed");
    EXPECT_EQ (std::distance (std::filesystem::directory_iterator (folder / "store"), {}), 1);

    kill (pid, SIGTERM);
    int status = 0;
    waitpid (pid, &status, 0);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    EXPECT_TRUE (std::filesystem::is_empty (folder / "store")) << "stored files go with the service";
    std::filesystem::remove_all (folder);
}
