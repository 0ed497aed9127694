#pragma once

#include <string>
#include <vector>

/** One mail as the service sends it: always from the service's own address. */
struct OutgoingMail
{
    struct Attachment
    {
        std::string fileName;
        std::string bytes;
    };

    std::string to;
    std::string replyTo;
    std::string subject;
    std::string body;
    std::vector<Attachment> attachments;
};

/** Where the service's mails go; the SMTP relay in use, a recording one in tests. */
class MailTransport
{
public:
    virtual ~MailTransport() = default;
    /** False, with a reason fit for the log (never a password), when the mail was not taken. */
    virtual bool send (const OutgoingMail& mail, std::string& error) = 0;
};

/** The relay named in the settings, reached with libcurl: STARTTLS (or smtps://) is required
    unless the relay is on this machine. */
class SmtpMailTransport : public MailTransport
{
public:
    struct Relay
    {
        std::string url, user, password, caFile, senderAddress;
    };

    explicit SmtpMailTransport (Relay relay);
    bool send (const OutgoingMail& mail, std::string& error) override;

    /** The mail's header lines, without the MIME ones that libcurl adds. */
    static std::vector<std::string> headerLines (const OutgoingMail& mail, const std::string& senderAddress);

    /** A header text as an RFC 2047 encoded word when it is not plain ASCII. */
    static std::string encodedHeaderText (const std::string& text);

private:
    Relay relay;
};
