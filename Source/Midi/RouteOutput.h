#pragma once

#include "MidiPorts.h"
#include "OutgoingQueue.h"
#include <functional>

/** The outgoing queue's way to the route the instance's ports take now: its own ports, whose
    cable takes a long SysEx in pieces, or the MIDI port handler, which takes it whole and paces
    it itself. */
class RouteOutput final : public OutgoingQueue::Output
{
public:
    explicit RouteOutput (std::function<PortRoute&()> currentRoute) : route (std::move (currentRoute)) {}

    void sendMessage (const juce::MidiMessage& message) override { route().send (message); }
    bool takesSysexInPieces() override { return route().takesSysexInPieces(); }
    bool sendSysexPiece (const juce::uint8* data, int size) override { return route().sendSysexPiece (data, size); }

private:
    const std::function<PortRoute&()> route;
};
