/*
 * Grants a mail only when client, mailbox and service are all below their caps, checked and
 * counted under one lock.
 */
#include "MailQuota.h"

std::optional<MailQuota::Refusal> MailQuota::tryTake (const std::string& client, const std::string& mailbox,
                                                      Clock::time_point now)
{
    static const std::string everyone;
    std::lock_guard<std::mutex> guard (lock);

    if (! clients.hasRoom (client, now))
        return Refusal::client;
    if (! mailboxes.hasRoom (mailbox, now))
        return Refusal::mailbox;
    if (! service.hasRoom (everyone, now))
        return Refusal::service;

    // Counting waits until all three checks have passed, so a refused mail uses up no cap.
    clients.count (client, now);
    mailboxes.count (mailbox, now);
    service.count (everyone, now);
    return std::nullopt;
}
