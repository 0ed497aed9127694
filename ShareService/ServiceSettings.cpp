/*
 * Gathers the service's settings in layers: the defaults of the struct, then the lines of a
 * settings file, then environment variables, each later layer overwriting the one before. Both
 * sources end in set, which turns text into a typed value and keeps each number within its range;
 * load puts the line or variable name before set's message. The first failure ends the loading, so
 * a caller gets a complete set of values or none. Whether the values fit together is a separate
 * question, which problem answers and load does not ask.
 */
#include "ServiceSettings.h"
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
    // Blanks inside the text stay: " a b \r\n" gives first 1 and last 3, so three characters from
    // 1, "a b". The "\r" in the set takes care of files with Windows line ends.
    std::string trimmed (const std::string& text)
    {
        const auto first = text.find_first_not_of (" \t\r\n");
        // Text of blanks alone must leave here, since substr throws when it starts at npos.
        if (first == std::string::npos)
            return {};
        const auto last = text.find_last_not_of (" \t\r\n");
        return text.substr (first, last - first + 1);
    }

    // Reads digits and nothing else: a sign, a blank or a decimal point gives no value, while
    // leading zeros pass, so "007" is 7. Both limits are allowed values.
    std::optional<long long> parseCount (const std::string& value, long long minimum, long long maximum)
    {
        if (value.empty() || ! std::all_of (value.begin(), value.end(), [] (unsigned char c) { return std::isdigit (c); }))
            return std::nullopt;
        // Twelve digits always fit a long long; without this bound a long row of digits would make
        // stoll throw instead of giving a plain refusal.
        if (value.size() > 12)
            return std::nullopt;
        const auto number = std::stoll (value);
        if (number < minimum || number > maximum)
            return std::nullopt;
        return number;
    }

    // An empty result is no sign of failure, because an empty file gives one too; what tells them
    // apart is the text in error. Trimming keeps the line end that editors add out of the
    // password.
    std::string readSecretFile (const std::string& path, std::string& error)
    {
        std::ifstream in (path, std::ios::binary);
        if (! in)
        {
            error = "cannot read the SMTP password file " + path;
            return {};
        }
        std::string secret ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        return trimmed (secret);
    }

    // The names the environment is searched for. A key that set knows but that is absent here
    // would work in the file and be ignored in the environment. The order counts as well:
    // smtp_password_file comes after smtp_password, so the file's password wins when both
    // variables are set.
    const char* const keys[] = {
        "listen_address", "port", "tls_certificate_file", "tls_private_key_file", "storage_folder",
        "smtp_url", "smtp_user", "smtp_password", "smtp_password_file", "smtp_ca_file", "sender_address",
        "max_request_bytes", "max_connections", "max_connections_per_client", "head_timeout_seconds",
        "request_timeout_seconds", "refusal_summary_seconds",
        "max_files_per_mail", "max_mails_per_client_per_hour", "max_mails_per_recipient_per_hour",
        "max_mails_per_hour", "max_subject_bytes", "max_body_bytes",
        "max_uploads_per_client_per_hour", "max_stored_files_per_client", "max_stored_files",
        "upload_lifetime_seconds"
    };
}

bool isLoopbackHost (const std::string& host)
{
    auto h = host;
    std::transform (h.begin(), h.end(), h.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    if (h == "localhost" || h == "::1" || h == "[::1]")
        return true;

    // 127.a.b.c with four decimal parts.
    std::istringstream parts (h);
    std::string part;
    int count = 0;
    bool first127 = false;
    while (std::getline (parts, part, '.'))
    {
        if (! parseCount (part, 0, 255))
            return false;
        if (count == 0)
            first127 = part == "127";
        ++count;
    }
    return count == 4 && first127;
}

// The field keeps its earlier value when a number is refused. Text values are taken as they come,
// even empty; problem and the server's start look at some of them later.
bool ServiceSettings::set (const std::string& key, const std::string& value, std::string& error)
{
    // Does the range check and writes the message for every numeric key, so each branch below has
    // just to leave on an empty result. The limits also keep the later casts to int and size_t
    // from losing anything.
    auto count = [&] (long long minimum, long long maximum) -> std::optional<long long>
    {
        auto n = parseCount (value, minimum, maximum);
        if (! n)
            error = "the setting " + key + " needs a whole number from " + std::to_string (minimum)
                    + " to " + std::to_string (maximum);
        return n;
    };

    if (key == "listen_address")              listenAddress = value;
    else if (key == "tls_certificate_file")   tlsCertificateFile = value;
    else if (key == "tls_private_key_file")   tlsPrivateKeyFile = value;
    else if (key == "storage_folder")         storageFolder = value;
    else if (key == "smtp_url")               smtpUrl = value;
    else if (key == "smtp_user")              smtpUser = value;
    else if (key == "smtp_password")          smtpPassword = value;
    else if (key == "smtp_ca_file")           smtpCaFile = value;
    else if (key == "sender_address")         senderAddress = value;
    else if (key == "smtp_password_file")
    {
        // Success is read from error, so the caller has to hand it in empty; text left from an
        // earlier failure would make a readable file count as failed.
        smtpPassword = readSecretFile (value, error);
        return error.empty();
    }
    else if (key == "port")                   { auto n = count (0, 65535);        if (! n) return false; port = (int) *n; }
    else if (key == "max_request_bytes")      { auto n = count (1024, 1 << 24);   if (! n) return false; maxRequestBytes = (std::size_t) *n; }
    else if (key == "max_connections")        { auto n = count (1, 10000);        if (! n) return false; maxConnections = (int) *n; }
    else if (key == "max_connections_per_client") { auto n = count (1, 10000);   if (! n) return false; maxConnectionsPerClient = (int) *n; }
    else if (key == "head_timeout_seconds")   { auto n = count (1, 3600);         if (! n) return false; headTimeout = std::chrono::seconds (*n); }
    else if (key == "request_timeout_seconds") { auto n = count (1, 3600);        if (! n) return false; requestTimeout = std::chrono::seconds (*n); }
    else if (key == "refusal_summary_seconds") { auto n = count (1, 3600);        if (! n) return false; refusalSummaryTime = std::chrono::seconds (*n); }
    else if (key == "max_mails_per_recipient_per_hour") { auto n = count (1, 100000); if (! n) return false; maxMailsPerRecipientPerHour = (int) *n; }
    else if (key == "max_mails_per_hour")     { auto n = count (1, 1000000);      if (! n) return false; maxMailsPerHour = (int) *n; }
    else if (key == "max_uploads_per_client_per_hour") { auto n = count (1, 1000000); if (! n) return false; maxUploadsPerClientPerHour = (int) *n; }
    else if (key == "max_files_per_mail")     { auto n = count (1, 1000);         if (! n) return false; maxFilesPerMail = (int) *n; }
    else if (key == "max_mails_per_client_per_hour") { auto n = count (1, 100000); if (! n) return false; maxMailsPerClientPerHour = (int) *n; }
    else if (key == "max_stored_files_per_client")   { auto n = count (1, 100000); if (! n) return false; maxStoredFilesPerClient = (int) *n; }
    else if (key == "max_stored_files")       { auto n = count (1, 10000000);     if (! n) return false; maxStoredFiles = (int) *n; }
    else if (key == "upload_lifetime_seconds") { auto n = count (1, 7 * 86400);   if (! n) return false; uploadLifetime = std::chrono::seconds (*n); }
    else if (key == "max_subject_bytes")      { auto n = count (1, 1000);         if (! n) return false; maxSubjectBytes = (std::size_t) *n; }
    else if (key == "max_body_bytes")         { auto n = count (1, 100000);       if (! n) return false; maxBodyBytes = (std::size_t) *n; }
    else
    {
        error = "unknown setting " + key;
        return false;
    }
    return true;
}

// Gives the first obstacle it finds, in the words shown to whoever starts the service.
std::optional<std::string> ServiceSettings::problem() const
{
    if (smtpUrl.rfind ("smtp://", 0) != 0 && smtpUrl.rfind ("smtps://", 0) != 0)
        return "smtp_url must name the mail relay as smtp://host:port or smtps://host:port";
    if (senderAddress.empty())
        return "sender_address (the address the mails come from) is not set";
    if (tlsCertificateFile.empty() != tlsPrivateKeyFile.empty())
        return "tls_certificate_file and tls_private_key_file go together";
    if (! usesTls() && ! isLoopbackHost (listenAddress))
        return "without tls_certificate_file and tls_private_key_file the service listens on a loopback address only";
    return std::nullopt;
}

std::optional<ServiceSettings> ServiceSettings::load (const std::filesystem::path& file,
                                                      const Environment& environment, std::string& error)
{
    ServiceSettings settings;

    if (! file.empty())
    {
        std::ifstream in (file);
        if (! in)
        {
            error = "cannot read the settings file " + file.string();
            return std::nullopt;
        }

        std::string line;
        int lineNumber = 0;
        while (std::getline (in, line))
        {
            ++lineNumber;
            const auto text = trimmed (line);
            // A "#" starts a comment at the beginning of a line; further on it belongs to the
            // value.
            if (text.empty() || text[0] == '#')
                continue;

            // The first "=" divides the line, so a value may hold more of them: "smtp_user = a=b"
            // sets "a=b".
            const auto equals = text.find ('=');
            if (equals == std::string::npos)
            {
                error = file.string() + ":" + std::to_string (lineNumber) + ": expected key = value";
                return std::nullopt;
            }
            if (! settings.set (trimmed (text.substr (0, equals)), trimmed (text.substr (equals + 1)), error))
            {
                error = file.string() + ":" + std::to_string (lineNumber) + ": " + error;
                return std::nullopt;
            }
        }
    }

    // Runs after the file so that the environment wins; "port" is looked up as KOLT9_SHARE_PORT. A
    // variable that is set but empty still counts: it clears a text setting and is an error for a
    // number.
    for (const std::string key : keys)
    {
        auto name = "KOLT9_SHARE_" + key;
        std::transform (name.begin(), name.end(), name.begin(), [] (unsigned char c) { return (char) std::toupper (c); });
        if (auto value = environment (name))
            if (! settings.set (key, *value, error))
            {
                error = name + ": " + error;
                return std::nullopt;
            }
    }

    return settings;
}

// Wrapping getenv in a function lets load take its variables from any other source. The value is
// copied at once, since getenv's pointer may not outlive a later change of the environment.
ServiceSettings::Environment ServiceSettings::processEnvironment()
{
    return [] (const std::string& name) -> std::optional<std::string>
    {
        if (const char* value = std::getenv (name.c_str()))
            return std::string (value);
        return std::nullopt;
    };
}
