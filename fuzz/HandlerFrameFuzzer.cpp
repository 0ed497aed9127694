// What an editor and its MIDI port handler read from their pipe: any bytes, as a stream of
// frames of either connection and as one payload, are refused or read without reading past
// them or sizing anything from a claimed length; what reads as a tree writes back the same.
#include "Midi/ChildProcessMessages.h"
#include "Midi/HandlerFrames.h"
#include "Midi/HandlerLink.h"
#include "Midi/PipeServerMessages.h"
#include <cstdlib>

namespace
{
    void require (bool condition)
    {
        if (! condition)
            std::abort();
    }

    struct Dispatcher : HandlerLink::Owner
    {
        void midiFromHandler (const juce::MidiMessage& m) override { require (m.getRawDataSize() > 0); }
        void partialSysexFromHandler (int) override {}
        void handlerLost (const juce::StringArray&) override {}
        void answerArrivedLate (std::function<void()> handOver) override { handOver(); }
    };

    HandlerLink& linkIn (TransportMode mode)
    {
        static Dispatcher dispatcher;
        static auto make = [] (TransportMode m)
        {
            HandlerLink::Settings settings;
            settings.mode = m;
            return std::make_unique<HandlerLink> (settings, dispatcher);
        };
        static auto pipe = make (TransportMode::pipeConnection);
        static auto child = make (TransportMode::childProcess);
        return mode == TransportMode::pipeConnection ? *pipe : *child;
    }

    void readPayload (const juce::MemoryBlock& payload)
    {
        // As the pipe-server handler and the editor read it.
        const auto received = PipeServerMessages::split (payload);
        if (received.type >= 0)
        {
            PipeServerMessages::parseCommand (received.text());
            PipeServerMessages::parsePartialCount (received.text());
            if (auto m = PipeServerMessages::midiMessageFrom (received.data, received.size))
                require ((size_t) m->getRawDataSize() == received.size);
        }
        linkIn (TransportMode::pipeConnection).pipeMessageReceived (payload);

        // As the child handler and the editor read it.
        const auto tree = ChildProcessMessages::fromPayload (payload);
        if (tree.isValid())
        {
            require (tree.getNumChildren() == 0);
            require (ChildProcessMessages::fromPayload (ChildProcessMessages::toPayload (tree)).isEquivalentTo (tree));
            ChildProcessMessages::midiMessageFrom (tree, true);
        }
        linkIn (TransportMode::childProcess).childMessageReceived (payload);
    }
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    readPayload (juce::MemoryBlock (data, size));

    for (auto magic : { HandlerFrames::pipeServerMagic, HandlerFrames::childProcessMagic })
    {
        MemoryFrameSource source (data, size);
        const FrameReader reader (magic);
        for (;;)
        {
            juce::MemoryBlock payload;
            const auto result = reader.readNext (source, payload);
            if (result == FrameReader::Result::frame)
            {
                require (payload.getSize() <= HandlerFrames::maxPayloadSize);
                readPayload (payload);
            }
            else if (result != FrameReader::Result::empty)
            {
                require (payload.isEmpty());
                break;
            }
        }
    }
    return 0;
}
