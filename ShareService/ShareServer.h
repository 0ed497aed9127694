#pragma once

#include "HourlyCounts.h"
#include "MailQuota.h"
#include "MailTransport.h"
#include "RefusalLog.h"
#include "ServiceSettings.h"
#include "UploadStore.h"
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib { class Server; class ContentReader; struct Request; struct Response; }
class ConnectionBounds;

/** The share service: "upload.php" keeps a client's preset files for a while, "sendEmail.php"
    mails the ones it names to one recipient from the service's own address. Each refusal
    answers with an HTTP error status and one line saying why, and is logged with its reason
    (through RefusalLog, which counts a flood in place of writing it); success answers
    "uploadSucceed" or "emailSent". The log names clients and recipients only in
    part and never shows a subject or a message. */
class ShareServer
{
public:
    static constexpr const char* uploadSucceeded = "uploadSucceed";
    static constexpr const char* emailSent = "emailSent";

    using Log = std::function<void (const std::string& line)>;

    ShareServer (ServiceSettings settings, std::unique_ptr<MailTransport> mail, Log log);
    /** The same with the SMTP relay of the settings. */
    ShareServer (ServiceSettings settings, Log log);
    ~ShareServer();

    /** Binds and starts serving on a thread of its own; false with a reason when it cannot. */
    bool start (std::string& error);
    void stop();
    int port() const { return boundPort; }
    std::string baseAddress() const;

private:
    /** A request's sender: the address its uploads are filed under, the key its bounds count. */
    struct Client
    {
        std::string address, key;
    };
    static Client clientOf (const httplib::Request&);

    bool refusedByHead (const httplib::Request&, httplib::Response&);
    void handleUpload (const httplib::Request&, httplib::Response&, const httplib::ContentReader&);
    void handleSendEmailForm (const httplib::Request&, httplib::Response&, const httplib::ContentReader&);
    void handleSendEmail (const Client&, const std::multimap<std::string, std::string>& params, httplib::Response&);
    void refuse (httplib::Response&, int status, const std::string& clientKey, const std::string& reason,
                 const std::string& detailForLog = {});

    ServiceSettings settings;
    std::unique_ptr<MailTransport> mail;
    Log log;
    std::unique_ptr<RefusalLog> refusals;
    std::unique_ptr<httplib::Server> server;
    std::unique_ptr<ConnectionBounds> connections;      // its workers end before the server goes
    std::unique_ptr<UploadStore> store;
    MailQuota mailQuota;
    std::mutex uploadCountLock;
    HourlyCounts uploadCounts;
    std::filesystem::path ownStorageFolder;
    std::thread listener;
    int boundPort = 0;
};
