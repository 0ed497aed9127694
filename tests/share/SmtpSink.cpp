/*
 * Runs a Python SMTP server as a child process and reads back the mails it leaves as numbered text
 * files in a temporary folder. The constructor makes the folder, starts the child and blocks until
 * it has printed its port; the destructor stops the child before it removes the folder. Mails are
 * not cached: a query reads the files again, and clearing only moves a counter past them.
 */
#include "SmtpSink.h"
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
    // Two digits make one byte, so "4869" gives "Hi". An odd last digit is dropped, and empty text
    // gives empty bytes.
    std::string fromHex (const std::string& hex)
    {
        std::string bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes += (char) std::stoi (hex.substr (i, 2), nullptr, 16);
        return bytes;
    }

    SmtpSink::Mail readSummary (const std::filesystem::path& file)
    {
        SmtpSink::Mail mail;
        std::ifstream in (file);
        std::string line;
        while (std::getline (in, line))
        {
            // Splits at the first ": ", so a value may hold further colons. Lines without one are
            // skipped.
            const auto colon = line.find (": ");
            if (colon == std::string::npos)
                continue;
            const auto key = line.substr (0, colon), value = line.substr (colon + 2);
            // Attachments split at the last space, so "my file.txt 4869" gives the name "my
            // file.txt" and the bytes "Hi". They add up, while a repeated header keeps its last
            // value.
            if (key == "body")
                mail.body = fromHex (value);
            else if (key == "attachment")
                mail.attachments.emplace_back (value.substr (0, value.rfind (' ')), fromHex (value.substr (value.rfind (' ') + 1)));
            else
                mail.headers[key] = value;
        }
        return mail;
    }
}

SmtpSink::SmtpSink()
{
    auto pattern = (std::filesystem::temp_directory_path() / "kolt9-smtp-sink-XXXXXX").string();
    // mkdtemp writes the final name over the X's, hence the writable string.
    if (mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("no folder for the SMTP sink");
    folder = pattern;

    int out[2];
    if (pipe (out) != 0)
        throw std::runtime_error ("no pipe for the SMTP sink");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose (&actions, out[0]);

    std::string python = KOLT9_SYSTEM_PYTHON3, script = KOLT9_SMTP_SINK_SCRIPT, folderText = folder.string();
    char* args[] = { python.data(), script.data(), folderText.data(), nullptr };
    const auto spawned = posix_spawn (&pid, python.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy (&actions);
    // The parent must drop its write end before reading, or the loop below would never see the end
    // of the pipe if the child died.
    close (out[1]);
    if (spawned != 0)
    {
        close (out[0]);
        throw std::runtime_error ("python3 did not start");
    }

    // The first line of the sink's output is its port.
    std::string line;
    char c;
    while (read (out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close (out[0]);

    // A child that exits without printing leaves the line empty, which becomes port 0 and so the
    // exception.
    listeningPort = line.empty() ? 0 : std::stoi (line);
    if (listeningPort <= 0)
        throw std::runtime_error ("the SMTP sink did not start (is python3-aiosmtpd installed?)");
}

SmtpSink::~SmtpSink()
{
    if (pid > 0)
    {
        kill (pid, SIGTERM);
        // Reaps the child, so that it has stopped writing before the folder goes.
        waitpid (pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all (folder, ignored);
}

std::vector<SmtpSink::Mail> SmtpSink::mails() const
{
    std::vector<Mail> result;
    // Numbering starts at 1 and the first missing number ends the list; with cleared at 2, reading
    // starts at 3.txt.
    for (int n = cleared + 1;; ++n)
    {
        const auto file = folder / (std::to_string (n) + ".txt");
        if (! std::filesystem::exists (file))
            break;
        result.push_back (readSummary (file));
    }
    return result;
}

bool SmtpSink::waitForMails (std::size_t n, int timeoutMs) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    // The count is checked before the clock, so even a time-out of 0 looks once.
    while (mails().size() < n)
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    return true;
}

void SmtpSink::clear()
{
    // mails() already starts after the cleared ones, so its size is added: 2 cleared and 3 new
    // make 5.
    cleared += (int) mails().size();
}

int unusedLocalPort()
{
    const int s = socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then tells which port it was.
    address.sin_port = 0;
    bind (s, reinterpret_cast<sockaddr*> (&address), sizeof (address));
    socklen_t length = sizeof (address);
    getsockname (s, reinterpret_cast<sockaddr*> (&address), &length);
    close (s);
    return ntohs (address.sin_port);
}
