/*
 * Routes MIDI between the editor, the keyboard controller and the instrument. The editor's
 * messages are numbered, queued in outgoing and struck off onTheirWay as their deliveries end,
 * which releases the answers waiting on them. Input messages arrive through the listener callbacks
 * and join the same queue or go to the relay. At the end, finish drops waiting answers, stops the
 * controller, empties the queue and only then closes the ports.
 */
#include "HandlerPorts.h"
#include "Midi/EndingMessages.h"

HandlerPorts::HandlerPorts (MidiBackend& backend, Relay& r, int budget, std::shared_ptr<PacingClock> clock)
    : relay (r), retryBudgetMs (budget), ports (backend, *this), outgoing (static_cast<OutgoingQueue::Output&> (*this), std::move (clock))
{
}

HandlerPorts::~HandlerPorts()
{
    finish();
}

void HandlerPorts::finish (int timeoutMs)
{
    {
        std::scoped_lock guard (carriedLock);
        // Comes before the queue is finished: messages dropped there also reach carried, and would
        // otherwise release answers for them.
        answering = false;
        answers.clear();
    }
    // A bank on its way stops between two pieces, not after its minute; nothing the keyboard
    // controller plays after this goes unsilenced.
    ports.stopInput (PortRoute::Input::keyboardController);
    std::optional<juce::MidiMessage> lastWord;
    {
        std::scoped_lock guard (goodbyeLock);
        // Taken out, so a second finish, such as the destructor's, has no goodbye to send again.
        lastWord = std::exchange (goodbye, std::nullopt);
    }
    outgoing.finish (timeoutMs, std::move (lastWord));
    closeAll();
}

void HandlerPorts::closeAll()
{
    ports.closeAll();
}

bool HandlerPorts::tryForAWhile (const std::function<bool()>& open) const
{
    for (int waited = 0;; waited += 10)
    {
        if (open())
            return true;
        // Counts only the sleeps, not the time open takes: a budget of 1000 gives 101 tries, one
        // below 10 a single try.
        if (waited + 10 > retryBudgetMs)
            return false;
        juce::Thread::sleep (10);
    }
}

bool HandlerPorts::openMidiInput (const juce::String& deviceName, int role)
{
    if (role == 1)
    {
        ports.closeInput (PortRoute::Input::instrument);
        return tryForAWhile ([&] { return ports.openInput (PortRoute::Input::instrument, deviceName); });
    }

    if (role == 2)
    {
        ports.closeInput (PortRoute::Input::keyboardController);
        if (deviceName == "None")
            return true;
        return tryForAWhile ([&] { return ports.openInput (PortRoute::Input::keyboardController, deviceName); });
    }

    return false;
}

bool HandlerPorts::openMidiOutput (const juce::String& deviceName)
{
    ports.closeOutput();
    return tryForAWhile ([&] { return ports.openOutput (deviceName); });
}

void HandlerPorts::sendToOutput (const juce::MidiMessage& message)
{
    // A goodbye gets no number, so no answer waits for it; a later one replaces it.
    if (EndingMessages::isGoodbye (message))
    {
        std::scoped_lock guard (goodbyeLock);
        goodbye = message;
        return;
    }

    juce::uint64 number;
    {
        std::scoped_lock guard (carriedLock);
        number = ++takenFromTheEditor;
        // Entered before the send, so a delivery that ends at once finds its number to erase.
        onTheirWay.insert (number);
    }
    using Delivery = OutgoingQueue::Delivery;
    outgoing.send (message, std::make_shared<Delivery> ([this, number] (Delivery::State state)
    {
        if (state != Delivery::State::handedOn)
            carried (number);
    }, Delivery::Until::carried));
}

void HandlerPorts::whenCarried (std::function<void()> answer)
{
    {
        std::scoped_lock guard (carriedLock);
        if (! answering)
            return;
        if (! onTheirWay.empty())
        {
            // With 5, 6 and 7 on their way the answer is stored with 7; it goes once the lowest
            // number left is 8 or more, or none is left.
            answers.emplace_back (takenFromTheEditor, std::move (answer));
            return;
        }
    }
    answer();
}

void HandlerPorts::carried (juce::uint64 number)
{
    // Collected under the lock but called after it is released, so an answer may call whenCarried
    // without deadlock.
    std::vector<std::function<void()>> due;
    {
        std::scoped_lock guard (carriedLock);
        onTheirWay.erase (number);
        // A state that a newer one replaced is done before what went ahead of it: an answer
        // waits until nothing up to its last message is on its way.
        while (! answers.empty() && (onTheirWay.empty() || *onTheirWay.begin() > answers.front().first))
        {
            due.push_back (std::move (answers.front().second));
            answers.pop_front();
        }
        if (! answering)
            due.clear();
    }
    for (auto& answer : due)
        answer();
}

void HandlerPorts::closeInstrumentInputAndOutput()
{
    ports.closeInput (PortRoute::Input::instrument);
    ports.closeOutput();
}

void HandlerPorts::midiPortMessage (MidiInputPort& source, const juce::MidiMessage& message)
{
    // Told apart by the port itself, so one device open in both roles still reaches the editor.
    PortRoute::Input slot;
    // A message from a port that holds no slot is dropped.
    if (! ports.findSlot (source, slot))
        return;

    if (slot == PortRoute::Input::keyboardController)
        outgoing.send (message);
    else
        relay.relayMessage (message);
}

void HandlerPorts::midiPortPartialSysex (MidiInputPort& source, const juce::uint8*, int numBytesSoFar, double)
{
    PortRoute::Input slot;
    if (ports.findSlot (source, slot))
        relay.relayPartialSysex (numBytesSoFar);
}
