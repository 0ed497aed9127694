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
    // A bank on its way stops between two pieces, not after its minute; nothing the keyboard
    // controller plays after this goes unsilenced.
    ports.stopInput (PortRoute::Input::keyboardController);
    std::optional<juce::MidiMessage> lastWord;
    {
        std::scoped_lock guard (goodbyeLock);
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
    if (EndingMessages::isGoodbye (message))
    {
        std::scoped_lock guard (goodbyeLock);
        goodbye = message;
        return;
    }
    outgoing.send (message);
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
