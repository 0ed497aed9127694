/*
 * Matches answers that carry no number to the messages they vouch for. A map holds the receipts
 * still to be told and a queue the numbers of the written requests, oldest first; an answer takes
 * the front number and tells whatever receipt is left under it. Taking a receipt out of the map is
 * what keeps it from being told twice.
 */
#include "HandlerReceipts.h"
#include <algorithm>

HandlerReceipts::~HandlerReceipts()
{
    voidAll();
}

juce::uint64 HandlerReceipts::expect (Receipt receipt)
{
    std::scoped_lock guard (lock);
    const auto number = ++expected;
    toCome.emplace (number, std::move (receipt));
    return number;
}

void HandlerReceipts::requestWriting (juce::uint64 number)
{
    std::scoped_lock guard (lock);
    requestsOnTheWire.push_back (number);
}

void HandlerReceipts::requestNotWritten (juce::uint64 number)
{
    {
        std::scoped_lock guard (lock);
        // One writer writes the requests: the last of them is that one.
        const auto found = std::find (requestsOnTheWire.rbegin(), requestsOnTheWire.rend(), number);
        if (found != requestsOnTheWire.rend())
            requestsOnTheWire.erase (std::next (found).base());
    }
    notWritten (number);
}

void HandlerReceipts::notWritten (juce::uint64 number)
{
    std::unique_lock guard (lock);
    auto receipt = toCome.extract (number);
    guard.unlock();
    tell (std::move (receipt), false);
}

void HandlerReceipts::answerArrived()
{
    std::unique_lock guard (lock);
    if (requestsOnTheWire.empty())
        return;
    const auto number = requestsOnTheWire.front();
    requestsOnTheWire.pop_front();
    auto receipt = toCome.extract (number);
    // The mutex is not recursive: a receipt that calls back into this object would hang if told
    // under it.
    guard.unlock();
    tell (std::move (receipt), true);
}

void HandlerReceipts::voidAll()
{
    std::map<juce::uint64, Receipt> voided;
    {
        std::scoped_lock guard (lock);
        // The queue is left as it is, since answers to those requests may still come: with 4 and 5
        // written, then voided, and 6 written after them, two answers find no receipt and the
        // third tells 6.
        voided.swap (toCome);
    }
    for (auto& [number, receipt] : voided)
        if (receipt != nullptr)
            receipt (false);
}

size_t HandlerReceipts::numToCome() const
{
    std::scoped_lock guard (lock);
    return toCome.size();
}

void HandlerReceipts::tell (std::map<juce::uint64, Receipt>::node_type receipt, bool carried)
{
    if (! receipt.empty() && receipt.mapped() != nullptr)
        receipt.mapped() (carried);
}
