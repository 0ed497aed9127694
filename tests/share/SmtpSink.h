#pragma once

#include "../support/Patience.h"
#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

/** A test's SMTP sink (the aiosmtpd script beside this file) on 127.0.0.1 at a free port,
    stopped when the object goes. */
class SmtpSink
{
public:
    struct Mail
    {
        std::map<std::string, std::string> headers;      // envelope-from, to, subject, ...
        std::string body;
        std::vector<std::pair<std::string, std::string>> attachments;   // name, bytes
    };

    SmtpSink();
    ~SmtpSink();

    int port() const { return listeningPort; }
    std::string url() const { return "smtp://127.0.0.1:" + std::to_string (listeningPort); }

    /** The mails received so far, in order. */
    std::vector<Mail> mails() const;
    /** Waits up to the time-out for the count of mails to reach n. */
    bool waitForMails (std::size_t n, int timeoutMs = Patience::ms) const;
    /** Forgets the mails received so far. */
    void clear();

private:
    std::filesystem::path folder;
    pid_t pid = -1;
    int listeningPort = 0;
    int cleared = 0;
};

/** A local port that nothing listens on (bound, then let go). */
int unusedLocalPort();
