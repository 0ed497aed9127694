#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

/** Everything the share service is told from outside: where it listens, where the mail goes
    and the bounds that keep it from being used as an open relay. Read from a settings file of
    "key = value" lines, then from the environment (KOLT9_SHARE_ and the key in capitals), which
    wins. Nothing about the relay is built in. */
struct ServiceSettings
{
    std::string listenAddress = "127.0.0.1";
    int port = 8443;                          // 0: any free port

    std::string tlsCertificateFile;           // both set: the service speaks HTTPS
    std::string tlsPrivateKeyFile;

    std::filesystem::path storageFolder;      // empty: a private folder made at start

    std::string smtpUrl;                      // smtp://relay:587 (STARTTLS) or smtps://relay:465
    std::string smtpUser;
    std::string smtpPassword;                 // never logged
    std::string smtpCaFile;                   // extra certificate authority for the relay
    std::string senderAddress;                // the From of every mail

    // Requests: the body however it is framed, the connections served at once (in all and of one
    // client), the time from the connection to the request's head and to the whole request.
    std::size_t maxRequestBytes = 16 * 1024;
    int maxConnections = 32;
    int maxConnectionsPerClient = 4;
    std::chrono::seconds headTimeout { 5 };
    std::chrono::seconds requestTimeout { 20 };

    // The log: one client's refusals of one kind after the first are written as one line a window.
    std::chrono::seconds refusalSummaryTime { 60 };

    // Mails in any hour, counted per client (an IPv6 client by its /64), per recipient's mailbox
    // and for the whole service.
    int maxFilesPerMail = 32;
    int maxMailsPerClientPerHour = 10;
    int maxMailsPerRecipientPerHour = 20;
    int maxMailsPerHour = 200;
    std::size_t maxSubjectBytes = 200;
    std::size_t maxBodyBytes = 5000;

    // Uploads: per client in any hour, each client's share of the store, the store, and how long
    // an upload that is never mailed waits (a mailed one goes with its mail).
    int maxUploadsPerClientPerHour = 128;
    int maxStoredFilesPerClient = 32;
    int maxStoredFiles = 5000;
    std::chrono::seconds uploadLifetime { 600 };

    bool usesTls() const { return ! tlsCertificateFile.empty() || ! tlsPrivateKeyFile.empty(); }

    /** Why these settings cannot run a service, or nothing when they can. */
    std::optional<std::string> problem() const;

    /** Applies one "key = value" setting; false for an unknown key or a bad value. */
    bool set (const std::string& key, const std::string& value, std::string& error);

    using Environment = std::function<std::optional<std::string> (const std::string& name)>;

    /** The settings of a file (none when the path is empty) overridden by the environment. */
    static std::optional<ServiceSettings> load (const std::filesystem::path& file, const Environment& environment,
                                                std::string& error);

    /** The process's own environment. */
    static Environment processEnvironment();
};

/** True for 127.0.0.0/8, ::1 and "localhost". */
bool isLoopbackHost (const std::string& host);
