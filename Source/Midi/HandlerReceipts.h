#pragma once

#include <juce_core/juce_core.h>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

/** The editor's account of what a MIDI port handler has shown its cable to have carried.

    A message sent for a receipt is followed on the wire by a request that the handler answers
    once its cable has carried everything it took before the request: the handler's own cable,
    whatever else it plays there (a keyboard controller) and however long it was held up. The
    requests and answers are messages the protocol has anyway ("init" and the keep-alive to and
    from a pipe server, the start message and "SlaveConnected" to and from a child); they carry
    no number, so each answer stands for the oldest request written and not yet answered.

    A receipt is told once: yes when its answer comes, no when that can no longer show the
    message carried (it was not written, the handler went or stopped taking what it is sent, or
    it let go of its output first). Any thread; receipts are told outside the lock. */
class HandlerReceipts
{
public:
    using Receipt = std::function<void (bool carried)>;

    ~HandlerReceipts();

    /** A message is to be sent for that receipt: the number of the request that follows it. */
    juce::uint64 expect (Receipt receipt);

    /** The request of that number is about to be written, after its message (0: a request that
        stands for no message, such as a connection's first). Its answer may come at once. */
    void requestWriting (juce::uint64 number);
    /** Nothing of that request was written after all. */
    void requestNotWritten (juce::uint64 number);
    /** The message of that number, or its request, could not be written: its receipt says no. */
    void notWritten (juce::uint64 number);

    /** The handler answered its oldest request still open. */
    void answerArrived();

    /** No answer will show anything carried that was sent until now: every receipt still to be
        told says no, and the answers to their requests count for nothing. */
    void voidAll();

    /** How many receipts are still to be told. */
    size_t numToCome() const;

private:
    void tell (std::map<juce::uint64, Receipt>::node_type receipt, bool carried);

    mutable std::mutex lock;
    juce::uint64 expected = 0;
    std::map<juce::uint64, Receipt> toCome;
    std::deque<juce::uint64> requestsOnTheWire;
};
