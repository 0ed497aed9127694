#pragma once

#include "MailRate.h"
#include "MailTransport.h"
#include "ServiceSettings.h"
#include "UploadStore.h"
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib { class Server; struct Request; struct Response; }

/** The share service: "upload.php" keeps a client's preset files for a while, "sendEmail.php"
    mails the ones it names to one recipient from the service's own address. Each refusal
    answers with an HTTP error status and one line saying why; success answers "uploadSucceed"
    or "emailSent". */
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
    void handleUpload (const httplib::Request&, httplib::Response&);
    void handleSendEmail (const httplib::Request&, httplib::Response&);
    void refuse (httplib::Response&, int status, const std::string& client, const std::string& reason);

    ServiceSettings settings;
    std::unique_ptr<MailTransport> mail;
    Log log;
    std::unique_ptr<httplib::Server> server;
    std::unique_ptr<UploadStore> store;
    MailRate mailRate;
    std::filesystem::path ownStorageFolder;
    std::thread listener;
    int boundPort = 0;
};
