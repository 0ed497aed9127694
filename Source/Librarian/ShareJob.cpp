/*
 * Uploads the copies one after another and then asks the service to mail them. run() blocks while
 * request() does each step, and the first outcome other than sent ends it, so the mail is
 * requested only after every upload was confirmed. cancel() can come from another thread; it
 * shares cancelled and current with request() under the lock. The flag stays set, so requests that
 * have not started give up too.
 */
#include "ShareJob.h"

namespace
{
    // The service reads request lines of up to 8 KB.
    constexpr int maxRequestLength = 8000;
    // Limits how much of a reply is held in memory; anything beyond it is not read.
    constexpr int maxReplyBytes = 4096;

    /** The service's one-line reason, made safe to show: printable, short. */
    juce::String reasonFrom (const juce::String& reply)
    {
        auto line = reply.upToFirstOccurrenceOf ("\n", false, false).trim();
        line = line.retainCharacters (" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`abcdefghijklmnopqrstuvwxyz{|}~");
        return line.substring (0, 160);
    }
}

juce::String ShareOutcome::message() const
{
    switch (kind)
    {
        case Kind::noConnection:
            return "Failed to share presets. Please check your Internet connection and try again.";
        case Kind::errorStatus:
            return reason.isNotEmpty() ? "Failed to share presets: " + reason + " (error " + juce::String (status) + ")"
                                       : "Failed to share presets: the share service answered with error "
                                             + juce::String (status) + ". Please try again later.";
        case Kind::unexpectedReply:
            return "Failed to share presets: the share service gave an unexpected answer. "
                   "Please check the address of the share service.";
        // These have no text, so the caller gets an empty string. Without a default case, a
        // compiler can warn when a new kind is not handled.
        case Kind::sent:
        case Kind::cancelled:
            break;
    }
    return {};
}

ShareJob::ShareJob (juce::URL address, juce::StringArray paths, Mail m)
    : serviceAddress (std::move (address)), copyPaths (std::move (paths)), mail (std::move (m))
{
}

juce::URL ShareJob::uploadRequest (const juce::File& copy) const
{
    return serviceAddress.getChildURL ("upload.php").withFileToUpload ("userfile", copy, "text/plain");
}

juce::URL ShareJob::emailRequest() const
{
    auto url = serviceAddress.getChildURL ("sendEmail.php");
    // Adds one "files[]" parameter for each copy, with the bare file name and not its path on this
    // computer.
    for (auto& path : copyPaths)
        url = url.withParameter ("files[]", juce::File (path).getFileName());
    if (mail.subject.isNotEmpty())
        url = url.withParameter ("Subject", mail.subject);
    if (mail.body.isNotEmpty())
        url = url.withParameter ("emailBody", mail.body);
    return url.withParameter ("userEmail", mail.senderEmail)
              .withParameter ("destEmail", mail.recipientEmail);
}

bool ShareJob::emailRequestFits() const
{
    // Measures the address with its parameters escaped, as it is sent: one "é" in the mail text
    // counts as six characters, "%C3%A9".
    return emailRequest().toString (true).length() <= maxRequestLength;
}

ShareOutcome ShareJob::run (const std::function<void (double)>& progress)
{
    for (int i = 0; i < copyPaths.size(); ++i)
    {
        // With true the file travels in the request body. The mail request passes false and keeps
        // its parameters in the address, hence the limit in emailRequestFits().
        auto outcome = request (uploadRequest (juce::File (copyPaths[i])), true, uploadReply);
        if (outcome.kind != ShareOutcome::Kind::sent)
            return outcome;
        // Three copies report about 0.33, 0.67 and 1.0; at 1.0 the mail request is still to come.
        if (progress)
            progress ((double) (i + 1) / (double) copyPaths.size());
    }
    return request (emailRequest(), false, emailReply);
}

void ShareJob::cancel()
{
    std::lock_guard<std::mutex> guard (lock);
    cancelled = true;
    // The stream lives on the stack of request(), which clears current under this lock before the
    // stream ends.
    if (current != nullptr)
        current->cancel();
}

ShareOutcome ShareJob::request (const juce::URL& url, bool post, const char* expectedReply)
{
    juce::WebInputStream stream (url, post);
    // No redirects: one could carry the addresses to a plain-HTTP or other host.
    stream.withConnectionTimeout (timeoutMs).withNumRedirectsToFollow (0);

    {
        std::lock_guard<std::mutex> guard (lock);
        // Testing the flag and setting current under one lock leaves no gap: cancel() is either
        // seen here or finds the stream to stop.
        if (cancelled)
            return { ShareOutcome::Kind::cancelled };
        current = &stream;
    }

    const bool connected = stream.connect (nullptr);
    juce::MemoryOutputStream reply;
    if (connected)
        reply.writeFromInputStream (stream, maxReplyBytes);

    {
        std::lock_guard<std::mutex> guard (lock);
        current = nullptr;
        // A cancelled stream ends early, which would otherwise be reported as a lost connection or
        // an odd reply.
        if (cancelled)
            return { ShareOutcome::Kind::cancelled };
    }

    const auto status = stream.getStatusCode();
    if (status == 0)
        return { ShareOutcome::Kind::noConnection };

    const auto text = reply.toString();
    // A redirect is not followed, so a 302 ends here as an error status.
    if (status != 200)
        return { ShareOutcome::Kind::errorStatus, status, reasonFrom (text) };
    // Trimmed first, so a line break after the expected word does not matter.
    if (text.trim() != expectedReply)
        return { ShareOutcome::Kind::unexpectedReply, status };
    return { ShareOutcome::Kind::sent, status };
}
