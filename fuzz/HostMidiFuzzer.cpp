// The host's MIDI, as any host may hand it over in a block: events of any length and content
// (truncated channel messages, SysEx without an end, bytes without a status), more than the
// queue holds. The host-MIDI thread hands on every event that was not dropped, in order, with
// its own bytes and the routing of its block, and catches up.
#include "Midi/HostMidiInput.h"
#include <cstdlib>
#include <mutex>

namespace
{
    void require (bool condition)
    {
        if (! condition)
            std::abort();
    }

    struct Received
    {
        juce::MidiMessage message;
        bool dispatch, echo;
    };

    struct Fixture
    {
        std::mutex lock;
        std::vector<Received> received;
        // A small queue, so that it wraps round and fills up.
        HostMidiInput input { [this] (const juce::MidiMessage& m, bool dispatch, bool echo)
                              {
                                  std::scoped_lock guard (lock);
                                  received.push_back ({ m, dispatch, echo });
                              },
                              1024 };
    };

    Fixture& fixture()
    {
        static Fixture f;
        return f;
    }

    bool sameBytes (const juce::MidiMessage& a, const juce::uint8* data, int size)
    {
        return a.getRawDataSize() == size && std::equal (data, data + size, a.getRawData());
    }
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& f = fixture();
    const bool dispatch = (data[0] & 1) != 0, echo = (data[0] & 2) != 0;
    f.input.setRouting (dispatch, echo);

    // Events: a length byte (a longer one every so often), then that many bytes.
    juce::MidiBuffer block;
    for (size_t i = 1, sample = 0; i < size; ++sample)
    {
        size_t length = data[i++];
        if (length >= 0xf0 && i < size)
            length = (length - 0xf0) * 256 + data[i++];
        length = std::min (length, size - i);
        if (length > 0)
            block.addEvent (data + i, (int) length, (int) sample);
        i += length;
    }

    const auto droppedBefore = f.input.getNumDroppedEvents();
    f.input.processHostMidi (block);
    require (f.input.waitUntilIdle (10000));
    const auto dropped = f.input.getNumDroppedEvents() - droppedBefore;

    std::vector<Received> received;
    {
        std::scoped_lock guard (f.lock);
        received.swap (f.received);
    }

    if (! dispatch && ! echo)
    {
        require (received.empty() && dropped == 0);
        return 0;
    }

    // What arrived is the block's events in order, less the dropped ones.
    require ((juce::int64) received.size() + dropped == (juce::int64) block.getNumEvents());
    auto next = received.begin();
    for (const auto event : block)
        if (next != received.end() && sameBytes (next->message, event.data, event.numBytes))
            ++next;
    require (next == received.end());
    for (auto& r : received)
        require (r.dispatch == dispatch && r.echo == echo);
    return 0;
}
