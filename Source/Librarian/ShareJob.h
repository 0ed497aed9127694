#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <mutex>

/** How a share ended. */
struct ShareOutcome
{
    enum class Kind
    {
        sent,
        cancelled,
        noConnection,      // no reply at all
        errorStatus,       // an HTTP error; reason holds the service's one line, if any
        unexpectedReply    // a reply that is not the service's
    };

    ShareOutcome() = default;
    ShareOutcome (Kind k, int httpStatus = 0, juce::String why = {}) : kind (k), status (httpStatus), reason (std::move (why)) {}

    Kind kind = Kind::sent;
    int status = 0;
    juce::String reason;

    /** The text the user is shown for a failure. */
    juce::String message() const;
};

/** The network side of a share, on whichever thread runs it: each copy to "upload.php" as a
    multipart upload, then one request to "sendEmail.php" naming the uploaded copies. Every
    request must answer 200 with the service's word ("uploadSucceed", "emailSent"), or the share
    stops there with the failure. cancel() from any thread ends a request under way. */
class ShareJob
{
public:
    struct Mail
    {
        juce::String subject, body, senderEmail, recipientEmail;
    };

    static constexpr int timeoutMs = 10000;
    static constexpr const char* uploadReply = "uploadSucceed";
    static constexpr const char* emailReply = "emailSent";

    ShareJob (juce::URL serviceAddress, juce::StringArray copyPaths, Mail mail);

    /** Uploads every copy (progress after each, the last one giving exactly 1), then asks for
        the mail. */
    ShareOutcome run (const std::function<void (double)>& progress);

    void cancel();

    /** The e-mail request: "files[]" per copy, "Subject" and "emailBody" when not empty, then
        "userEmail" and "destEmail". */
    juce::URL emailRequest() const;
    juce::URL uploadRequest (const juce::File& copy) const;

    /** Whether the e-mail request is short enough for the service to read it. */
    bool emailRequestFits() const;

private:
    ShareOutcome request (const juce::URL& url, bool post, const char* expectedReply);

    const juce::URL serviceAddress;
    const juce::StringArray copyPaths;
    const Mail mail;

    std::mutex lock;
    bool cancelled = false;
    juce::WebInputStream* current = nullptr;
};
