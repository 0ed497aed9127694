/*
 * Runs the service program as a child process in a fresh temporary folder, and finishes
 * construction only once the log names the listening port. Settings, store and log share that
 * folder; the log is the child's standard error, read again from the start at each call of log().
 * The process id ties the rest together: the memory and file queries use it, and stop() clears it,
 * after which they give -1.
 */
#include "ServiceProcess.h"
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

ServiceProcess::ServiceProcess (const std::string& settingsText, long openFileLimit)
{
    // mkdtemp replaces the six X's in place, so the string must be writable and afterwards holds
    // the folder's real name.
    auto pattern = (std::filesystem::temp_directory_path() / "kolt9-share-program-XXXXXX").string();
    if (mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("no folder for the service");
    folder = pattern;

    const auto settings = folder / "service.conf";
    // Port 0 lets the system choose a free port. The unnamed stream is closed at the end of this
    // statement, so the file is complete before the program starts.
    std::ofstream (settings) << "port = 0\nstorage_folder = " << storageFolder().string() << "\n" << settingsText;

    const auto logFile = (folder / "service.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = KOLT9_SHARE_SERVICE_PROGRAM, settingsPath = settings.string();
    char* args[] = { program.data(), settingsPath.data(), nullptr };
    const auto spawned = posix_spawn (&processId, program.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy (&actions);
    if (spawned != 0)
        throw std::runtime_error ("the service did not start");

    // Set before it has opened more than a few files: the limit holds for every one it opens later.
    if (openFileLimit > 0)
    {
        rlimit limit {};
        // The present limits are read first so that the hard limit goes back unchanged: 64 asked
        // for under a hard limit of 4096 gives 64 and 4096. A value above the hard limit makes the
        // second call fail.
        const bool read = prlimit (processId, RLIMIT_NOFILE, nullptr, &limit) == 0;
        limit.rlim_cur = (rlim_t) openFileLimit;
        if (! read || prlimit (processId, RLIMIT_NOFILE, &limit, nullptr) != 0)
        {
            // No destructor runs for an object whose constructor throws, so the child is ended
            // here.
            stop();
            throw std::runtime_error ("cannot limit the service's open files");
        }
    }

    // Its first line says where it listens, over HTTP or HTTPS.
    const std::string prefix = "://127.0.0.1:";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (listeningPort == 0 && std::chrono::steady_clock::now() < end)
    {
        const auto text = log();
        const auto at = text.find ("kolt9-share-service: listening on http");
        // The log may be read while the line is half written, so the newline must be there before
        // the number counts: 40123 could otherwise be read as 40. The search for "http" fits
        // "https" too, and stoi stops at the first character after the digits.
        if (at != std::string::npos && text.find ('\n', at) != std::string::npos && text.find (prefix, at) != std::string::npos)
            listeningPort = std::stoi (text.substr (text.find (prefix, at) + prefix.size()));
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    if (listeningPort == 0)
        throw std::runtime_error ("the service did not say where it listens: " + log());
}

ServiceProcess::~ServiceProcess()
{
    // The process must be gone before its folder is removed, or it could still write there.
    stop();
    std::error_code ignored;
    std::filesystem::remove_all (folder, ignored);
}

std::string ServiceProcess::log() const
{
    std::ifstream in (folder / "service.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long ServiceProcess::peakMemoryKb() const
{
    std::ifstream status ("/proc/" + std::to_string (processId) + "/status");
    std::string line;
    // A line such as "VmHWM: 5120 kB" gives 5120: six characters are cut off, and stol skips the
    // blanks and stops before the unit.
    while (std::getline (status, line))
        if (line.rfind ("VmHWM:", 0) == 0)
            return std::stol (line.substr (6));
    return -1;
}

int ServiceProcess::openFiles() const
{
    std::error_code failed;
    const std::filesystem::directory_iterator files ("/proc/" + std::to_string (processId) + "/fd", failed);
    // The handle that reads this directory belongs to the test's process, so it does not add to
    // the count.
    return failed ? -1 : (int) std::distance (files, std::filesystem::directory_iterator());
}

long ServiceProcess::openFileSoftLimit() const
{
    rlimit limit {};
    return prlimit (processId, RLIMIT_NOFILE, nullptr, &limit) == 0 ? (long) limit.rlim_cur : -1;
}

int ServiceProcess::stop()
{
    // Makes a second call harmless, such as the destructor's after a test's own. It also keeps -1
    // away from kill(), where it would mean every process the user may signal.
    if (processId <= 0)
        return -1;
    kill (processId, SIGTERM);
    int status = 0;
    // Reaps the child, after which the system may reuse its id. The status is the raw one: an exit
    // code of 1 arrives as 256, so callers need the WIFEXITED family of macros.
    waitpid (processId, &status, 0);
    processId = -1;
    return status;
}
