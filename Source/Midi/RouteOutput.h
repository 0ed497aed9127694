#pragma once

#include "MidiPorts.h"
#include "OutgoingQueue.h"
#include <functional>

/** The outgoing queue's way to the route the instance's ports take now: its own ports, whose
    cable is paced here and takes a long SysEx in pieces, or the MIDI port handler, which takes
    a long SysEx whole and paces its own cable. */
class RouteOutput final : public OutgoingQueue::Output
{
public:
    explicit RouteOutput (std::function<PortRoute&()> currentRoute) : route (std::move (currentRoute)) {}

    bool sendMessage (const juce::MidiMessage& message) override { return hand (message, false); }
    bool sendEndingMessage (const juce::MidiMessage& message) override { return hand (message, true); }
    bool sendForReceipt (const juce::MidiMessage& message, Receipt receipt) override
    {
        auto& r = route();
        return r.isOutputOpen() && r.sendForReceipt (message, std::move (receipt));
    }
    bool isCable() override { return route().isCable(); }
    bool feedsAHandlersCable() override { return route().feedsAHandlersCable(); }
    bool takesSysexInPieces() override { return route().takesSysexInPieces(); }
    bool sendSysexPiece (const juce::uint8* data, int size) override { return route().sendSysexPiece (data, size); }

private:
    bool hand (const juce::MidiMessage& message, bool ending)
    {
        auto& r = route();
        if (! r.isOutputOpen())
            return false;
        if (ending)
            r.sendEnding (message);
        else
            r.send (message);
        return true;
    }

    const std::function<PortRoute&()> route;
};
