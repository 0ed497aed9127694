#include "ShareServer.h"
#include "RequestRules.h"
#include <httplib.h>
#include <cstdlib>
#include <sys/stat.h>

namespace
{
    std::filesystem::path makePrivateFolder (std::string& error)
    {
        auto pattern = (std::filesystem::temp_directory_path() / "kolt9-share-XXXXXX").string();
        if (mkdtemp (pattern.data()) == nullptr)
        {
            error = "cannot make a storage folder in " + std::filesystem::temp_directory_path().string();
            return {};
        }
        return pattern;
    }

    std::vector<std::string> valuesOf (const httplib::Request& request, const std::string& key)
    {
        std::vector<std::string> values;
        const auto range = request.params.equal_range (key);
        for (auto it = range.first; it != range.second; ++it)
            values.push_back (it->second);
        return values;
    }
}

ShareServer::ShareServer (ServiceSettings s, std::unique_ptr<MailTransport> m, Log l)
    : settings (std::move (s)), mail (std::move (m)), log (std::move (l)),
      mailRate (settings.maxMailsPerClientPerHour)
{
}

ShareServer::ShareServer (ServiceSettings s, Log l)
    : ShareServer (s,
                   std::make_unique<SmtpMailTransport> (SmtpMailTransport::Relay {
                       s.smtpUrl, s.smtpUser, s.smtpPassword, s.smtpCaFile, s.senderAddress }),
                   std::move (l))
{
}

ShareServer::~ShareServer()
{
    stop();
}

bool ShareServer::start (std::string& error)
{
    if (auto problem = settings.problem())
    {
        error = *problem;
        return false;
    }
    if (! RequestRules::isAcceptableEmailAddress (settings.senderAddress))
    {
        error = "sender_address is not a plain e-mail address";
        return false;
    }

    auto folder = settings.storageFolder;
    if (folder.empty())
    {
        folder = ownStorageFolder = makePrivateFolder (error);
        if (folder.empty())
            return false;
    }
    else
    {
        std::error_code failed;
        std::filesystem::create_directories (folder, failed);
        if (failed || ! std::filesystem::is_directory (folder))
        {
            error = "cannot make the storage folder " + folder.string();
            return false;
        }
        chmod (folder.c_str(), 0700);
    }
    store = std::make_unique<UploadStore> (folder, UploadStore::Limits { settings.uploadLifetime,
                                                                         settings.maxStoredFilesPerClient,
                                                                         settings.maxStoredFiles });

    if (settings.usesTls())
        server = std::make_unique<httplib::SSLServer> (settings.tlsCertificateFile.c_str(),
                                                       settings.tlsPrivateKeyFile.c_str());
    else
        server = std::make_unique<httplib::Server>();

    if (! server->is_valid())
    {
        error = "cannot read the TLS certificate or private key";
        return false;
    }

    server->set_payload_max_length (settings.maxRequestBytes);
    server->set_read_timeout (10, 0);
    server->set_write_timeout (10, 0);
    server->Post ("/upload.php", [this] (const httplib::Request& q, httplib::Response& r) { handleUpload (q, r); });
    server->Get ("/sendEmail.php", [this] (const httplib::Request& q, httplib::Response& r) { handleSendEmail (q, r); });
    server->Post ("/sendEmail.php", [this] (const httplib::Request& q, httplib::Response& r) { handleSendEmail (q, r); });
    server->set_exception_handler ([this] (const httplib::Request&, httplib::Response& r, std::exception_ptr)
    {
        r.status = 500;
        r.set_content ("The share service failed.\n", "text/plain");
        log ("a request failed inside the service");
    });

    boundPort = settings.port == 0 ? server->bind_to_any_port (settings.listenAddress)
                                   : (server->bind_to_port (settings.listenAddress, settings.port) ? settings.port : -1);
    if (boundPort <= 0)
    {
        error = "cannot listen on " + settings.listenAddress + " port " + std::to_string (settings.port);
        return false;
    }

    listener = std::thread ([this] { server->listen_after_bind(); });
    while (! server->is_running())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    log ("listening on " + baseAddress());
    return true;
}

void ShareServer::stop()
{
    if (server != nullptr)
        server->stop();
    if (listener.joinable())
        listener.join();
    store = nullptr;

    if (! ownStorageFolder.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all (ownStorageFolder, ignored);
        ownStorageFolder.clear();
    }
}

std::string ShareServer::baseAddress() const
{
    const auto host = settings.listenAddress.find (':') != std::string::npos ? "[" + settings.listenAddress + "]"
                                                                              : settings.listenAddress;
    return std::string (settings.usesTls() ? "https://" : "http://") + host + ":" + std::to_string (boundPort) + "/";
}

void ShareServer::refuse (httplib::Response& response, int status, const std::string& client, const std::string& reason)
{
    response.status = status;
    response.set_content (reason + "\n", "text/plain");
    log ("refused " + client + ": " + reason);
}

void ShareServer::handleUpload (const httplib::Request& request, httplib::Response& response)
{
    const auto& client = request.remote_addr;

    if (! request.is_multipart_form_data() || ! request.has_file ("userfile") || request.files.size() != 1)
        return refuse (response, 400, client, "The upload must be one preset file in the field \"userfile\".");

    const auto file = request.get_file_value ("userfile");
    if (! RequestRules::isAcceptableUploadName (file.filename))
        return refuse (response, 400, client, "The file name is not acceptable.");
    if (! RequestRules::isPresetDump (file.content))
        return refuse (response, 415, client, "The file is no Kolt 9 preset.");

    switch (store->store (client, file.filename, file.content))
    {
        case UploadStore::StoreResult::stored:
            response.set_content (uploadSucceeded, "text/plain");
            return;
        case UploadStore::StoreResult::full:
            return refuse (response, 429, client, "Too many presets are waiting to be sent. Please try again later.");
        case UploadStore::StoreResult::failed:
            break;
    }
    refuse (response, 500, client, "The share service could not store the preset.");
}

void ShareServer::handleSendEmail (const httplib::Request& request, httplib::Response& response)
{
    const auto& client = request.remote_addr;
    const auto names = valuesOf (request, "files[]");
    const auto destination = request.get_param_value ("destEmail");
    const auto sender = request.get_param_value ("userEmail");
    const auto subject = request.get_param_value ("Subject");
    const auto body = request.get_param_value ("emailBody");

    if (! RequestRules::isAcceptableEmailAddress (destination))
        return refuse (response, 400, client, "The recipient's e-mail address is not valid.");
    if (! RequestRules::isAcceptableEmailAddress (sender))
        return refuse (response, 400, client, "The sender's e-mail address is not valid.");
    if (names.empty())
        return refuse (response, 400, client, "There are no presets to send.");
    if ((int) names.size() > settings.maxFilesPerMail)
        return refuse (response, 413, client, "Too many presets for one e-mail (at most "
                                              + std::to_string (settings.maxFilesPerMail) + ").");
    if (subject.size() > settings.maxSubjectBytes || body.size() > settings.maxBodyBytes)
        return refuse (response, 413, client, "The subject or the message is too long.");
    if (! RequestRules::isUtf8 (subject) || ! RequestRules::isUtf8 (body))
        return refuse (response, 400, client, "The subject or the message is not valid text.");

    const auto files = store->find (client, names);
    if (! files)
        return refuse (response, 403, client, "The presets to send were not found. Please share them again.");

    if (! mailRate.tryTake (client))
        return refuse (response, 429, client, "Too many e-mails were sent from this computer. Please try again later.");

    OutgoingMail outgoing;
    outgoing.to = destination;
    outgoing.replyTo = sender;
    outgoing.subject = RequestRules::singleLine (subject.empty() ? std::string ("Kolt 9 presets") : subject,
                                                 settings.maxSubjectBytes);
    outgoing.body = body;
    for (const auto& file : *files)
        outgoing.attachments.push_back ({ file.name, file.bytes });

    std::string error;
    if (! mail->send (outgoing, error))
    {
        log ("mail for " + client + " failed: " + error);
        response.status = 502;
        response.set_content ("The e-mail could not be sent. Please try again later.\n", "text/plain");
        return;
    }

    store->remove (client, *files);
    log ("mail for " + client + " sent with " + std::to_string (files->size()) + " presets");
    response.set_content (emailSent, "text/plain");
}
