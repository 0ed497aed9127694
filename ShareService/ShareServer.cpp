/*
 * Runs the HTTP or HTTPS service that takes preset uploads and mails them on. A request is first
 * judged by its head in refusedByHead; an upload then goes into the store under its client's
 * address, and a later mail request names the files, passes the checks and the quota, and has them
 * sent and removed. Refusals of requests go through refuse, which answers the client and feeds the
 * refusal log. The handlers share the store, the quotas and the log across the server's threads.
 * start builds these parts in the order in which they depend on one another, and stop ends the
 * connections and the listener before it frees what they use.
 */
#include "ShareServer.h"
#include "BoundedServer.h"
#include "ClientAddress.h"
#include "CrossSiteRequests.h"
#include "RequestBody.h"
#include "RequestRules.h"
#include <httplib.h>
#include <cstdlib>
#include <sys/stat.h>

namespace
{
    // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable string,
    // and it creates the folder with access for its owner alone. An empty path reports failure.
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

    // Keeps repeated fields, as a form sends one "files[]" for each preset.
    std::vector<std::string> valuesOf (const httplib::Params& params, const std::string& key)
    {
        std::vector<std::string> values;
        const auto range = params.equal_range (key);
        for (auto it = range.first; it != range.second; ++it)
            values.push_back (it->second);
        return values;
    }

    // A missing field and an empty one both come out as an empty string, so the checks that follow
    // need not tell them apart.
    std::string valueOf (const httplib::Params& params, const std::string& key)
    {
        const auto it = params.find (key);
        return it == params.end() ? std::string() : it->second;
    }

    /** The request's Host as the log shows it, and how many more it has. */
    std::string hostForLog (const httplib::Request& request)
    {
        // Further Host headers are counted, not shown: three of them end in " and 2 more".
        const auto count = request.headers.count ("Host");
        const auto more = count > 1 ? " and " + std::to_string (count - 1) + " more" : std::string();
        return "Host " + RequestRules::shortenedForLog (request.get_header_value ("Host")) + more;
    }

    const char* const notOneUpload = "The upload must be one preset file in the field \"userfile\".";
    const char* const unreadable = "The request could not be read.";

    // What a connection may carry besides the body: the library takes a request line of up to
    // 8 KB and header lines of as much again; and the framing of a chunked or multipart body.
    std::size_t connectionBytesFor (std::size_t maxRequestBytes)
    {
        // With the default bound of 16384 bytes this is 32768 + 32768 = 65536 bytes for a
        // connection.
        return 32 * 1024 + 2 * maxRequestBytes;
    }
}

// The quotas read the member settings, not the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so settings has to be declared before
// them.
ShareServer::ShareServer (ServiceSettings s, std::unique_ptr<MailTransport> m, Log l)
    : settings (std::move (s)), mail (std::move (m)), log (std::move (l)),
      mailQuota ({ settings.maxMailsPerClientPerHour, settings.maxMailsPerRecipientPerHour, settings.maxMailsPerHour }),
      uploadCounts (settings.maxUploadsPerClientPerHour)
{
}

// Passes s on as a copy: the order in which arguments are evaluated is open, and moving s could
// empty it before the relay's fields are read.
ShareServer::ShareServer (ServiceSettings s, Log l)
    : ShareServer (s,
                   std::make_unique<SmtpMailTransport> (SmtpMailTransport::Relay {
                       s.smtpUrl, s.smtpUser, s.smtpPassword, s.smtpCaFile, s.senderAddress }),
                   std::move (l))
{
}

// A thread that is still joinable when destroyed ends the process, so the listener has to be
// joined first.
ShareServer::~ShareServer()
{
    stop();
}

// Returns once the server is accepting, or false with the reason in error. What a failed start has
// already made, the private folder included, stays until stop or the destructor clears it. Another
// start needs a stop in between, because assigning to a running thread ends the process.
bool ShareServer::start (std::string& error)
{
    if (auto problem = settings.problem())
    {
        error = *problem;
        return false;
    }
    // problem asks just whether the sender is set; its form is checked here, before anything is
    // created.
    if (! RequestRules::isAcceptableEmailAddress (settings.senderAddress))
    {
        error = "sender_address is not a plain e-mail address";
        return false;
    }

    auto folder = settings.storageFolder;
    if (folder.empty())
    {
        // Remembered apart from the configured folder because stop deletes this one with all it
        // holds, while a configured folder is kept.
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
        // Applies to a folder that existed before as well, so that other accounts cannot read the
        // stored uploads.
        chmod (folder.c_str(), 0700);
    }
    store = std::make_unique<UploadStore> (folder, UploadStore::Limits { settings.uploadLifetime,
                                                                         settings.maxStoredFilesPerClient,
                                                                         settings.maxStoredFiles });

    // Comes before the connections, whose callback uses it; the connections in turn come before
    // the server, which is given a reference to them.
    refusals = std::make_unique<RefusalLog> (settings.refusalSummaryTime, log);
    connections = std::make_unique<ConnectionBounds> (
        ConnectionBounds::Limits { connectionBytesFor (settings.maxRequestBytes), settings.requestTimeout,
                                   settings.headTimeout, std::chrono::seconds (10), settings.maxConnections,
                                   settings.maxConnectionsPerClient },
        [this] (const std::string& clientKey, const std::string& reason) { refusals->refused (clientKey, reason); });
    if (settings.usesTls())
        server = std::make_unique<BoundedTlsServer> (*connections, settings.tlsCertificateFile, settings.tlsPrivateKeyFile);
    else
        server = std::make_unique<BoundedServer> (*connections);

    if (! server->is_valid())
    {
        error = "cannot read the TLS certificate or private key";
        return false;
    }

    // Every request is judged by its head before the library reads a byte of its body; the
    // routes that take a body read it themselves, within the bound.
    server->set_payload_max_length (settings.maxRequestBytes);
    // Handled sends the response just as refusedByHead filled it; Unhandled lets the routes below
    // have the request.
    server->set_pre_routing_handler ([this] (const httplib::Request& q, httplib::Response& r)
    {
        return refusedByHead (q, r) ? httplib::Server::HandlerResponse::Handled : httplib::Server::HandlerResponse::Unhandled;
    });
    // A client that sends "Expect: 100-continue" holds its body back until it is answered. The
    // same check answers with the refusal's status in place of 100, so a refused body need not be
    // sent at all.
    server->set_expect_100_continue_handler ([this] (const httplib::Request& q, httplib::Response& r)
    {
        return refusedByHead (q, r) ? r.status : 100;
    });
    server->Post ("/upload.php", [this] (const httplib::Request& q, httplib::Response& r, const httplib::ContentReader& body)
    {
        handleUpload (q, r, body);
    });
    server->Post ("/sendEmail.php", [this] (const httplib::Request& q, httplib::Response& r, const httplib::ContentReader& body)
    {
        handleSendEmailForm (q, r, body);
    });
    server->Get ("/sendEmail.php", [this] (const httplib::Request& q, httplib::Response& r)
    {
        handleSendEmail (clientOf (q), q.params, r);
    });
    // Catches what a handler throws. The client and the log get fixed words, without the
    // exception's text.
    server->set_exception_handler ([this] (const httplib::Request&, httplib::Response& r, std::exception_ptr)
    {
        r.status = 500;
        r.set_content ("The share service failed.\n", "text/plain");
        log ("a request failed inside the service");
    });

    // Port 0 asks for any free port, so the number that counts from here on is the one returned.
    boundPort = bindWithRoomForBursts (*server, settings.listenAddress, settings.port);
    if (boundPort <= 0)
    {
        error = "cannot listen on " + settings.listenAddress + " port " + std::to_string (settings.port);
        return false;
    }

    // listen_after_bind blocks for as long as the server runs, hence the thread of its own.
    listener = std::thread ([this] { server->listen_after_bind(); });
    // httplib's stop has no effect on a server that is not running yet. Returning before that
    // would let an early stop pass unnoticed and then wait in join without end.
    while (! server->is_running())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    log ("listening on " + baseAddress());
    return true;
}

// Each step asks first whether there is something to end, so this works after a start that failed
// halfway and does nothing the second time.
void ShareServer::stop()
{
    if (connections != nullptr)
        connections->interrupt();
    if (server != nullptr)
        server->stop();
    if (listener.joinable())
        listener.join();
    connections = nullptr;          // its workers are the last to use the server
    server = nullptr;
    // Freed after the connections, because their callback writes to it.
    refusals = nullptr;
    store = nullptr;

    if (! ownStorageFolder.empty())
    {
        // With an error code remove_all reports failure without throwing, which matters as the
        // destructor comes through here.
        std::error_code ignored;
        std::filesystem::remove_all (ownStorageFolder, ignored);
        ownStorageFolder.clear();
    }
}

// Has the real port after start has bound it. An IPv6 address needs brackets to keep its colons
// apart from the port: "::1" with port 8443 gives "[::1]:8443".
std::string ShareServer::baseAddress() const
{
    const auto host = settings.listenAddress.find (':') != std::string::npos ? "[" + settings.listenAddress + "]"
                                                                              : settings.listenAddress;
    return std::string (settings.usesTls() ? "https://" : "http://") + host + ":" + std::to_string (boundPort) + "/";
}

// The two parts serve different ends: stored files are found by the full address, while quotas and
// refusals are counted by the key.
ShareServer::Client ShareServer::clientOf (const httplib::Request& request)
{
    return { request.remote_addr, ClientAddress::countingKey (request.remote_addr) };
}

// The reason goes to the client and the log alike, the detail to the log alone, so figures and
// Host values that should not reach the client belong in the detail.
void ShareServer::refuse (httplib::Response& response, int status, const std::string& clientKey,
                          const std::string& reason, const std::string& detailForLog)
{
    response.status = status;
    response.set_content (reason + "\n", "text/plain");
    refusals->refused (clientKey, reason, detailForLog);
}

// True means that the response is complete and no handler may run. Nothing is recorded for a
// request that passes, so it can be checked more than once.
bool ShareServer::refusedByHead (const httplib::Request& request, httplib::Response& response)
{
    const auto key = clientOf (request).key;
    const bool upload = request.path == "/upload.php", sendEmail = request.path == "/sendEmail.php";

    if (! upload && ! sendEmail)
        refuse (response, 404, key, "The share service has nothing at this address.");
    else if (CrossSiteRequests::namesAnotherComputer (request, settings.usesTls()))
        refuse (response, 403, key, "The share service takes plain HTTP only for a Host that names this computer.",
                hostForLog (request));
    else if (CrossSiteRequests::isFromAnotherSite (request, settings.usesTls()))
        refuse (response, 403, key, "The share service takes no requests from web pages.");
    else if (sendEmail && request.method == "GET")
        return false;               // a GET's body, if it has one, is never read
    else if (request.method != "POST")
        refuse (response, 405, key, "The share service does not take this method here.");
    else if (auto refusal = RequestBody::refusalOfFraming (request, settings.maxRequestBytes))
        refuse (response, refusal->status, key, refusal->reason);
    else
        return false;
    return true;
}

// Checks the form, the name and the content before it touches the hourly count, so a malformed
// upload costs the client none of its allowance.
void ShareServer::handleUpload (const httplib::Request& request, httplib::Response& response,
                                const httplib::ContentReader& body)
{
    const auto client = clientOf (request);
    if (! request.is_multipart_form_data())
        return refuse (response, 400, client.key, notOneUpload);

    std::vector<httplib::MultipartFormData> parts;
    switch (RequestBody::readParts (body, settings.maxRequestBytes, parts))
    {
        case RequestBody::Outcome::tooLarge:   return refuse (response, 413, client.key, RequestBody::tooLargeReason (settings.maxRequestBytes));
        case RequestBody::Outcome::unreadable: return refuse (response, 400, client.key, unreadable);
        case RequestBody::Outcome::read:       break;
    }

    // Exactly one part is taken; a second field of any name refuses the whole upload.
    if (parts.size() != 1 || parts[0].name != "userfile")
        return refuse (response, 400, client.key, notOneUpload);
    const auto& file = parts[0];
    if (! RequestRules::isAcceptableUploadName (file.filename))
        return refuse (response, 400, client.key, "The file name is not acceptable.");
    if (! RequestRules::isPresetDump (file.content))
        return refuse (response, 415, client.key, "The file is no Kolt 9 preset.");

    {
        // Request threads share the counts. The block ends the lock before the store is called, so
        // no one waits for it while a file is being stored. The count is taken first, and an
        // upload that the store then turns down has used one.
        std::lock_guard<std::mutex> guard (uploadCountLock);
        if (! uploadCounts.tryTake (client.key, HourlyCounts::Clock::now()))
            return refuse (response, 429, client.key, "Too many presets were shared from this computer. Please try again later.",
                           "at most " + std::to_string (uploadCounts.cap) + " uploads an hour");
    }

    switch (store->store ({ client.address, client.key }, file.filename, file.content))
    {
        case UploadStore::StoreResult::storedInPlaceOfAnother:
            // The client is answered as for any other stored upload; that an older one had to give
            // way is told to the log alone.
            log ("the store is full: an upload of " + ClientAddress::forLog (client.key)
                 + " took the place of the oldest of the fullest share");
            [[fallthrough]];
        case UploadStore::StoreResult::stored:
            response.set_content (uploadSucceeded, "text/plain");
            return;
        case UploadStore::StoreResult::clientFull:
            return refuse (response, 429, client.key, "Too many presets from this computer are waiting to be sent. Please try again later.",
                           "its share of the store is full");
        case UploadStore::StoreResult::storeFull:
            return refuse (response, 429, client.key, "Too many presets are waiting to be sent. Please try again later.",
                           "the store is full");
        case UploadStore::StoreResult::failed:
            // Leaves the switch for the 500 below, the one way to reach it.
            break;
    }
    refuse (response, 500, client.key, "The share service could not store the preset.");
}

// Turns a POST into the same parameters that a GET carries in its address, then hands over to
// handleSendEmail.
void ShareServer::handleSendEmailForm (const httplib::Request& request, httplib::Response& response,
                                       const httplib::ContentReader& body)
{
    const auto client = clientOf (request);
    // Starts from the fields in the address; those of the form are added, so "files[]" given in
    // both places are put together.
    auto params = request.params;
    if (request.is_multipart_form_data())
        return refuse (response, 415, client.key, "The e-mail request must be a URL-encoded form.");

    std::string form;
    switch (RequestBody::readAll (body, settings.maxRequestBytes, form))
    {
        case RequestBody::Outcome::tooLarge:   return refuse (response, 413, client.key, RequestBody::tooLargeReason (settings.maxRequestBytes));
        case RequestBody::Outcome::unreadable: return refuse (response, 400, client.key, unreadable);
        case RequestBody::Outcome::read:       break;
    }
    // Comparing the beginning lets "; charset=UTF-8" follow. A body of another type has been read
    // within the bound but adds no fields, which leaves those of the address.
    if (request.get_header_value ("Content-Type").rfind ("application/x-www-form-urlencoded", 0) == 0)
        httplib::detail::parse_query_text (form, params);

    handleSendEmail (client, params, response);
}

// The steps run from cheap to costly: the fields, the stored files, the quota, the relay. A
// request with a mistake in it is therefore refused before it uses up any quota.
void ShareServer::handleSendEmail (const Client& client, const httplib::Params& params, httplib::Response& response)
{
    const auto names = valuesOf (params, "files[]");
    const auto destination = valueOf (params, "destEmail");
    const auto sender = valueOf (params, "userEmail");
    const auto subject = valueOf (params, "Subject");
    const auto body = valueOf (params, "emailBody");

    if (! RequestRules::isAcceptableEmailAddress (destination))
        return refuse (response, 400, client.key, "The recipient's e-mail address is not valid.");
    if (! RequestRules::isAcceptableEmailAddress (sender))
        return refuse (response, 400, client.key, "The sender's e-mail address is not valid.");
    if (names.empty())
        return refuse (response, 400, client.key, "There are no presets to send.");
    // Repeated names count each time: with the default of 32, a list of 33 is refused even if it
    // names one file throughout.
    if ((int) names.size() > settings.maxFilesPerMail)
        return refuse (response, 413, client.key, "Too many presets for one e-mail (at most "
                                                  + std::to_string (settings.maxFilesPerMail) + ").");
    // Both sizes are in bytes, so a letter such as "ä" counts as two in UTF-8.
    if (subject.size() > settings.maxSubjectBytes || body.size() > settings.maxBodyBytes)
        return refuse (response, 413, client.key, "The subject or the message is too long.");
    if (! RequestRules::isUtf8 (subject) || ! RequestRules::isUtf8 (body))
        return refuse (response, 400, client.key, "The subject or the message is not valid text.");

    // Searches under the client's full address, not its counting key. No result refuses the whole
    // mail, so a mail does not go out with part of its presets.
    const auto files = store->find (client.address, names);
    if (! files)
        return refuse (response, 403, client.key, "The presets to send were not found. Please share them again.");

    // Made before the quota is asked, because a refusal for the mailbox names the recipient in the
    // log, as does the line about the mail itself.
    const auto recipient = RequestRules::maskedEmailAddress (destination);
    const auto caps = mailQuota.caps();
    if (const auto refusal = mailQuota.tryTake (client.key, RequestRules::mailboxOf (destination)))
    {
        switch (*refusal)
        {
            case MailQuota::Refusal::client:
                return refuse (response, 429, client.key, "Too many e-mails were sent from this computer. Please try again later.",
                               "at most " + std::to_string (caps.perClient) + " mails an hour from one client");
            case MailQuota::Refusal::mailbox:
                return refuse (response, 429, client.key, "Too many e-mails were sent to this recipient. Please try again later.",
                               "at most " + std::to_string (caps.perMailbox) + " mails an hour to " + recipient);
            case MailQuota::Refusal::service:
                return refuse (response, 429, client.key, "The share service has sent all the e-mails it may send for now. Please try again later.",
                               "at most " + std::to_string (caps.total) + " mails an hour in all");
        }
    }

    OutgoingMail outgoing;
    outgoing.to = destination;
    outgoing.replyTo = sender;
    // The subject becomes a header line, where a line break in it could begin another header. The
    // body is no header and keeps its line breaks.
    outgoing.subject = RequestRules::singleLine (subject.empty() ? std::string ("Kolt 9 presets") : subject,
                                                 settings.maxSubjectBytes);
    outgoing.body = body;
    for (const auto& file : *files)
        outgoing.attachments.push_back ({ file.name, file.bytes });

    const auto who = ClientAddress::forLog (client.key) + " to " + recipient;
    std::string error;
    // A failure here is the relay's and not the client's, so it bypasses refuse and is logged
    // directly. The files stay in the store, and the client can try again without a new upload
    // while they last.
    if (! mail->send (outgoing, error))
    {
        log ("mail from " + who + " failed: " + error);
        response.status = 502;
        response.set_content ("The e-mail could not be sent. Please try again later.\n", "text/plain");
        return;
    }

    // Comes after the sending has succeeded, since removing the files earlier would lose them with
    // a failed mail. It also frees the client's share of the store for further uploads.
    store->remove (client.address, *files);
    log ("mail from " + who + " sent with " + std::to_string (files->size()) + " presets");
    response.set_content (emailSent, "text/plain");
}
