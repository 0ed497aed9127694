#pragma once

#include "HourlyCounts.h"
#include <mutex>
#include <optional>

/** The mails the service may send in any hour: so many per client, so many to one mailbox
    and so many in all, whoever asks. */
class MailQuota
{
public:
    using Clock = HourlyCounts::Clock;

    struct Caps
    {
        int perClient = 10, perMailbox = 20, total = 200;
    };

    enum class Refusal { client, mailbox, service };

    explicit MailQuota (Caps caps) : clients (caps.perClient), mailboxes (caps.perMailbox), service (caps.total) {}

    /** Counts one mail from the client to the mailbox, or says which cap it would pass (and
        counts nothing). */
    std::optional<Refusal> tryTake (const std::string& client, const std::string& mailbox,
                                    Clock::time_point now = Clock::now());

    Caps caps() const { return { clients.cap, mailboxes.cap, service.cap }; }

private:
    std::mutex lock;
    HourlyCounts clients, mailboxes, service;
};
