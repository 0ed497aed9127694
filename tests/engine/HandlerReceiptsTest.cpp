#include <gtest/gtest.h>
#include "Midi/HandlerReceipts.h"
#include <map>

// The answers of a MIDI port handler carry no number: each stands for the oldest request on the
// wire. A request that never went out takes no answer, a receipt is told once, and what voids
// the receipts leaves the count of answers in step.

namespace
{
    /** Receipts that write down what they were told: 1 carried, 0 not. */
    struct Told
    {
        HandlerReceipts::Receipt receipt (int name)
        {
            return [this, name] (bool carried) { told[name].push_back (carried ? 1 : 0); };
        }
        std::map<int, std::vector<int>> told;
    };
}

TEST (HandlerReceipts, EachAnswerStandsForTheOldestRequestWrittenAndIsToldOnce)
{
    HandlerReceipts receipts;
    Told t;

    // The connection's first request stands for no message.
    receipts.requestWriting (0);
    const auto a = receipts.expect (t.receipt (1));
    const auto b = receipts.expect (t.receipt (2));
    const auto c = receipts.expect (t.receipt (3));
    receipts.requestWriting (a);
    receipts.requestWriting (b);
    receipts.requestNotWritten (b);   // nothing of it went: the handler never answers it
    receipts.requestWriting (c);

    receipts.answerArrived();   // the first request's
    EXPECT_TRUE (t.told.count (1) == 0);
    receipts.answerArrived();
    receipts.answerArrived();
    receipts.answerArrived();   // none is open: it counts for nothing
    EXPECT_EQ (t.told, (std::map<int, std::vector<int>> { { 1, { 1 } }, { 2, { 0 } }, { 3, { 1 } } }));
    EXPECT_EQ (receipts.numToCome(), 0u);
}

TEST (HandlerReceipts, VoidedReceiptsSayNoAndTheAnswersToTheirRequestsCountForNothing)
{
    HandlerReceipts receipts;
    Told t;
    const auto a = receipts.expect (t.receipt (1));
    receipts.requestWriting (a);
    const auto b = receipts.expect (t.receipt (2));   // its request is still to be written

    // The handler lets go of its output: what it held then is not shown carried by any answer.
    receipts.voidAll();
    receipts.requestWriting (b);
    const auto c = receipts.expect (t.receipt (3));
    receipts.requestWriting (c);

    receipts.answerArrived();   // a's, void
    receipts.answerArrived();   // b's, void
    EXPECT_EQ (t.told, (std::map<int, std::vector<int>> { { 1, { 0 } }, { 2, { 0 } } }));
    receipts.answerArrived();
    EXPECT_EQ (t.told[3], std::vector<int> { 1 });

    // A receipt whose message was not written says no once, however it is told again.
    const auto d = receipts.expect (t.receipt (4));
    receipts.notWritten (d);
    receipts.notWritten (d);
    receipts.voidAll();
    EXPECT_EQ (t.told[4], std::vector<int> { 0 });
}
