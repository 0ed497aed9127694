#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

/** The service program started by a test with a settings file of the test's, in a folder of its
    own, its log kept in a file. Stopped with SIGTERM when the object goes. */
class ServiceProcess
{
public:
    /** settingsText: key = value lines; "port = 0" and the storage folder are added. With an
        openFileLimit, the program runs under that soft limit of open files, as under
        `ulimit -n`. */
    explicit ServiceProcess (const std::string& settingsText, long openFileLimit = 0);
    ~ServiceProcess();

    int port() const { return listeningPort; }
    pid_t pid() const { return processId; }
    std::filesystem::path storageFolder() const { return folder / "store"; }
    std::string log() const;

    /** The peak resident memory of the process so far (VmHWM), in kB. */
    long peakMemoryKb() const;

    /** The files the process has open now (its entries in /proc/<pid>/fd), and its soft limit. */
    int openFiles() const;
    long openFileSoftLimit() const;

    /** Sends SIGTERM and waits; the exit status as waitpid gives it. */
    int stop();

private:
    std::filesystem::path folder;
    pid_t processId = -1;
    int listeningPort = 0;
};
