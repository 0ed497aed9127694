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

    std::size_t maxRequestBytes = 16 * 1024;
    int maxFilesPerMail = 32;
    int maxMailsPerClientPerHour = 10;
    int maxStoredFilesPerClient = 64;
    int maxStoredFiles = 5000;
    std::chrono::seconds uploadLifetime { 3600 };
    std::size_t maxSubjectBytes = 200;
    std::size_t maxBodyBytes = 5000;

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
