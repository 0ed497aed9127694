/*
 * Answers MIDI requests as an instrument would, behind a MidiBackend whose ports exist only in
 * memory. What a SimOutput sends goes into the KernelCable of its device, is carried as far as the
 * clock allows, and then changes the instrument's state through hear and receive. Answers wait in
 * `replies` until a thread of their own hands them to the running SimInputs. One State, shared by
 * the ports, the backend and the test's object, holds all this behind `lock`; where deliveryLock
 * is needed too, it is taken first. heardMessages and the getters like it go through settled(), so
 * that they see what was sent before.
 */
#include "SimulatedInstrument.h"
#include "BinaryData.h"
#include "KernelCable.h"
#include "Parameters/CsvValueTree.h"
#include "TestClocks.h"
#include <gtest/gtest.h>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
    // A preset dump is 23 header bytes, 244 words of three bytes each (732) and the closing 0xf7:
    // 756. In a bank dump the presets start 796 bytes apart, 64 more than their data takes, which
    // makes 23 + 256 * 796 + 1 = 203800.
    constexpr int presetDumpSize = 756, headerSize = 23, bankDumpSize = 203800, slotStride = 796;

    // Fills the 23 header bytes: the given start, then zeros, with two fixed bytes written last.
    // The start may therefore be no longer than the header, and whatever it holds at 14 or 22 is
    // overwritten. The caller provides the room and writes the closing 0xf7.
    void writeHeader (juce::uint8* out, std::initializer_list<juce::uint8> start)
    {
        std::fill (out, out + headerSize, (juce::uint8) 0);
        std::copy (start.begin(), start.end(), out);
        out[14] = 0x60;
        out[22] = 0x01;
    }

    // Spreads 16 bits over three bytes as 4, 6 and 6 bits, high bits first, because a byte inside
    // a SysEx must stay below 0x80. The first byte also carries 0x40. For example 0x1234 becomes
    // 0x41 0x08 0x34, and 0xffff becomes 0x4f 0x3f 0x3f.
    void encodeWord (juce::uint16 w, juce::uint8* out)
    {
        out[0] = (juce::uint8) (0x40 | (w >> 12));
        out[1] = (juce::uint8) ((w >> 6) & 0x3f);
        out[2] = (juce::uint8) (w & 0x3f);
    }

    // Wraps bytes that already have their 0xf0 and 0xf7; neither is added here.
    juce::MidiMessage sysex (const juce::MemoryBlock& bytes)
    {
        return juce::MidiMessage (bytes.getData(), (int) bytes.getSize());
    }

    // The overload for literal bytes gives a block, not a message, so a short reply is written as
    // sysex (sysex ({ ... })).
    juce::MemoryBlock sysex (std::initializer_list<juce::uint8> bytes)
    {
        return { bytes.begin(), bytes.size() };
    }

    std::array<juce::uint16, 244> presetWordsNamed (const juce::String& name)
    {
        // Words not set below stay zero. The last one is left to makePresetDump, which puts the
        // checksum there.
        std::array<juce::uint16, 244> words {};
        auto padded = name.paddedRight (' ', 24).substring (0, 24);
        // Two characters go into each word, the first in the high byte: "Slot 005" starts with 'S'
        // and 'l', so word 0 is 0x536c. Padding to 24 gives the twelve words a character for every
        // place, even for an empty name.
        for (int i = 0; i < 12; ++i)
            words[(size_t) i] = (juce::uint16) (((int) padded[2 * i] << 8) | (int) padded[2 * i + 1]);
        words[25] = 7;
        words[156] = 63 << 6;
        return words;
    }
}

//==============================================================================
struct SimulatedInstrument::State
{
    // Guards the fields below unless they are atomic. It is not recursive, so a method that runs
    // with it held must not call one that takes it.
    mutable std::mutex lock;
    juce::StringArray inputs, outputs;
    juce::StringArray busyDevices; // listed, but they do not open
    juce::String instrumentInput { defaultPortName }, instrumentOutput { defaultPortName };
    std::vector<Heard> heard;
    std::vector<juce::MidiMessage> unexpected;

    struct OpenInput
    {
        juce::String name;
        // The place in the list the backend last gave out, kept because two devices may share a
        // name.
        int index;
        // Neither pointer is owned. The port removes its entry in its destructor; the listener has
        // to live as long as the port does.
        MidiInputPort* port;
        MidiPortListener* listener;
        // An open port hears nothing until start() sets this.
        bool running = false;
    };
    std::vector<OpenInput> openInputs;
    // These two lists get one entry each per open output, so a device opened twice is named twice.
    // That is how a closing output knows whether it was the last.
    juce::StringArray openOutputs;
    juce::Array<int> openOutputIndices;

    // Held while a message is delivered, so that a port is never stopped or freed meanwhile.
    std::mutex deliveryLock;

    // The instrument's state.
    juce::MemoryBlock panelSound;
    std::vector<juce::MemoryBlock> slots;   // 732 data bytes each
    std::array<juce::uint16, numGlobalWords> globals {};
    // A number that was never set has no entry here and reads as 0.
    std::map<int, int> nrpnValues;          // msb * 128 + lsb -> value
    int selectedNrpnMsb = 0, selectedNrpnLsb = 0;
    std::map<int, int> mapping;
    juce::MemoryBlock sequence;
    int channel = 1;
    int bankSelectMsb = 0, bankSelectLsb = 0;
    // Counts requests that were understood and answered, including those whose reply is held back
    // because `answering` is off.
    int answered = 0;
    std::map<int, int> settingWordForSysexId;

    // Replies waiting for the instrument's thread.
    std::deque<juce::MidiMessage> replies;
    std::condition_variable repliesChanged;
    // `busy` is set while a reply is out of the queue but not yet delivered, when an empty queue
    // alone would look idle.
    bool busy = false, quit = false, answering = true;
    // Atomic because deliver reads it without `lock`. 0 means that long messages arrive without
    // delay.
    std::atomic<int> wireBytesPerSecond { 0 };
    std::thread thread;

    // Long messages to the instrument that stay on the wire until released.

    // The outputs' cables, by device, and what came to them.
    std::shared_ptr<PacingClock> clock = std::make_shared<InstantClock>();
    bool clockIsManual = false;
    std::map<juce::String, KernelCable> cables;
    // `events` logs whatever was put on a cable, `pieces` only what was sent as a piece of a
    // SysEx, so a piece shows up in both.
    std::vector<SysexPiece> pieces, events;
    std::vector<juce::int64> closeWaits;
    int droppedSysex = 0;
    // Counts down with each call of sendSysexPiece; the one that brings it to 0 is refused. At 0
    // nothing is refused.
    int piecesUntilRefusal = 0;
    // Real milliseconds, not the time of `clock`: it measures how long the senders have been
    // quiet.
    juce::uint32 lastArrivalMs = 0;
    std::condition_variable cablesChanged;
    std::thread carrier;

    State()
    {
        panelSound = makePresetDump (0x04, 0, presetWordsNamed ("Simulated Panel"));
        for (int n = 0; n < numSlots; ++n)
        {
            // Each slot starts with a preset that names its number, so a test can tell which one
            // it got. Only the data is stored; the header, which carries the slot number, is built
            // again when the slot is dumped.
            auto dump = makePresetDump (0x02, n, presetWordsNamed ("Slot " + juce::String (n).paddedLeft ('0', 3)));
            slots.emplace_back (static_cast<const juce::uint8*> (dump.getData()) + headerSize, (size_t) presetDataSize);
        }
        globals[47] = 1;
        globals[48] = 1;
        globals[49] = 2;

        // Takes from the preferences table which global word a setting's SysEx number changes, for
        // command 0x23. Rows that lack either number are passed over, and if a number comes twice
        // the later row counts.
        auto table = CsvValueTree::parse (juce::String::fromUTF8 (BinaryData::PREFERENCES_csv, BinaryData::PREFERENCES_csvSize),
                                          "PREFERENCES", {});
        for (auto row : table)
            if (row["SysexID"].toString().isNotEmpty() && row["StructureID"].toString().isNotEmpty())
                settingWordForSysexId[row["SysexID"].toString().getIntValue()] = row["StructureID"].toString().getIntValue();

        // Started last, since both threads use the fields filled above as soon as they run.
        thread = std::thread ([this] { deliverReplies(); });
        carrier = std::thread ([this] { carryCables(); });
    }

    ~State()
    {
        {
            // Set under the lock, so that a thread between its check of `quit` and its wait cannot
            // miss the wake-up. The joins come after the lock is given back, because both threads
            // need it to leave their loops.
            std::scoped_lock guard (lock);
            quit = true;
        }
        repliesChanged.notify_all();
        cablesChanged.notify_all();
        thread.join();
        carrier.join();
    }

    //============================================================================== the cables
    // All of these are called with `lock` held.
    bool cablesAreEmpty() const
    {
        return std::all_of (cables.begin(), cables.end(), [] (auto& c) { return c.second.isEmpty(); });
    }

    // The time at which the slowest cable will have carried what it holds; 0 when there is no
    // cable yet.
    juce::int64 cablesEmptyAt() const
    {
        juce::int64 at = 0;
        for (auto& [name, cable] : cables)
            at = juce::jmax (at, cable.emptyAt());
        return at;
    }

    // Moves every cable up to the same moment and hands on what came out. The cables go in order
    // of name, so within one call the messages of two devices are not sorted by time; the time in
    // Heard tells that.
    void carryAll()
    {
        const auto now = clock->microsecondsNow();
        for (auto& [name, cable] : cables)
            for (auto& carried : cable.carryUntil (now))
                hear (name, carried);
    }

    // Sorts what a cable carried. Whole messages are logged for every device, but only those on
    // the instrument's own output reach it, so a test can see what went to another device without
    // the instrument reacting.
    void hear (const juce::String& output, const KernelCable::Carried& carried)
    {
        const auto isInstrument = output == instrumentOutput;
        switch (carried.form)
        {
            case KernelCable::Carried::Form::endedEarly:
                // A device drops a SysEx that ends before its time.
                ++droppedSysex;
                return;
            case KernelCable::Carried::Form::broken:
                unexpected.push_back (carried.message);
                return;
            case KernelCable::Carried::Form::whole:
                heard.push_back ({ output, carried.message, carried.microseconds });
                if (isInstrument)
                    receive (carried.message);
                return;
        }
    }

    // Puts one event on the device's cable, which is made on first use. What is due by now is
    // carried first, so that the instrument has taken in older messages before the new one joins
    // the cable.
    void arrive (const juce::String& output, const juce::uint8* data, int size, bool sysexEvent, juce::int64 time)
    {
        carryAll();
        events.push_back ({ output, time, juce::MemoryBlock (data, (size_t) size) });
        auto& cable = cables[output];
        if (sysexEvent)
            cable.takeSysexEvent (data, size, time);
        else
            cable.takeShortEvent (data, size, time);
        lastArrivalMs = juce::Time::getMillisecondCounter();
        // Wakes the carrier, which may be waiting without a time limit because the cables were
        // empty.
        cablesChanged.notify_all();
    }

    /** Lets the cables carry what they hold once nothing has come for a moment, as far as the
        clock lets a wait move it. */
    void carryCables()
    {
        std::unique_lock guard (lock);
        while (! quit)
        {
            carryAll();
            // waitUntilIdle waits on this condition too, and the cables may just have become
            // empty.
            repliesChanged.notify_all();
            if (cablesAreEmpty())
                cablesChanged.wait (guard);
            else if (juce::Time::getMillisecondCounter() - lastArrivalMs >= 2)
                clock->waitUntil (guard, cablesChanged, cablesEmptyAt());
            else
                cablesChanged.wait_for (guard, std::chrono::milliseconds (1));
        }
    }

    /** What reads the instrument looks once the cables have carried what they hold now (when
        the clock moves by itself). */
    void settleCables (std::unique_lock<std::mutex>& guard)
    {
        if (! clockIsManual)
        {
            // Fixed before the waiting starts, so that messages sent meanwhile do not keep a
            // reader here. The deadline of ten real seconds ends the wait if the clock never gets
            // there.
            const auto target = cablesEmptyAt();
            const auto deadline = juce::Time::getMillisecondCounter() + 10000;
            while (clock->microsecondsNow() < target && juce::Time::getMillisecondCounter() < deadline)
                clock->waitUntil (guard, cablesChanged, target);
        }
        // On a manual clock this is the only step: the reader sees what is due at the time the
        // test has set, and the rest stays on the cable.
        carryAll();
    }

    // Called with `lock` held.
    void queue (const juce::MidiMessage& m)
    {
        if (! answering)
            return;
        replies.push_back (m);
        repliesChanged.notify_all();
    }

    // Hands a message to the running ports with that name, on the caller's thread, and says
    // whether there was one. The listeners are called without `lock`, so they can send from the
    // callback. deliveryLock stays held throughout, so they must not stop or delete an input
    // there.
    bool deliver (const juce::String& inputName, const juce::MidiMessage& message)
    {
        // Every program that opened the device hears it, as a real device's messages go to all.
        std::scoped_lock delivering (deliveryLock);
        std::vector<std::pair<MidiInputPort*, MidiPortListener*>> receivers;
        {
            std::scoped_lock guard (lock);
            for (auto& i : openInputs)
                if (i.name == inputName && i.running)
                    receivers.emplace_back (i.port, i.listener);
        }

        for (auto [port, listener] : receivers)
        {
            // A long dump arrives in parts, as it does on a real cable, and as slowly when asked.
            if (message.isSysEx() && message.getRawDataSize() > 4096)
                for (int count = 4096; count < message.getRawDataSize(); count += 4096)
                {
                    // The time one part takes at that speed: 4096 bytes at 3125 a second make 1310
                    // ms. The bytes after the last full part add no wait.
                    if (auto speed = wireBytesPerSecond.load(); speed > 0)
                        std::this_thread::sleep_for (std::chrono::milliseconds (4096 * 1000 / speed));
                    listener->midiPortPartialSysex (*port, message.getRawData(), count, 0.0);
                }

            listener->midiPortMessage (*port, message);
        }
        return ! receivers.empty();
    }

    // The instrument's own thread: one reply at a time, in the order queued, so a listener never
    // hears two of them at once.
    void deliverReplies()
    {
        std::unique_lock guard (lock);
        for (;;)
        {
            repliesChanged.wait (guard, [this] { return quit || ! replies.empty(); });
            if (quit)
                return;

            // The port name is copied with the message, since the lock is given up for the
            // delivery and a test may change the ports then. Holding it would block a listener
            // that sends something in answer.
            auto message = replies.front();
            replies.pop_front();
            busy = true;
            auto input = instrumentInput;
            guard.unlock();
            deliver (input, message);
            guard.lock();
            busy = false;
            repliesChanged.notify_all();
        }
    }

    //============================================================================== the instrument
    // Called with `lock` held, for every message on the instrument's output.
    void receive (const juce::MidiMessage& m)
    {
        auto* b = m.getRawData();
        const int n = m.getRawDataSize();

        if (! m.isSysEx())
        {
            if (n >= 1 && b[0] >= 0x80 && b[0] < 0xf0)
            {
                followProgramChange (m); // channel messages: notes, controllers, program changes, pitch wheel
                return;
            }
            unexpected.push_back (m);
            return;
        }

        // Between the first byte and the last, a byte above 0x7f is no SysEx data.
        for (int i = 1; i + 1 < n; ++i)
            if (b[i] > 0x7f)
            {
                unexpected.push_back (m);
                return;
            }

        // Has to come before the next check, which would refuse it: its third byte is 0x08, not
        // 0x0c. It is accepted without any effect here.
        if (n == 5 && b[1] == 0x04 && b[2] == 0x08 && b[3] == 0x28)
            return; // cancel

        // At least five bytes from here on, so handleCommand may read b[3] and b[4] before it has
        // looked at the length.
        if (n < 5 || b[1] != 0x04 || b[2] != 0x0c)
        {
            unexpected.push_back (m);
            return;
        }

        if (! handleCommand (b, n))
            unexpected.push_back (m);
    }

    // Called with `lock` held. A bank select and a program change make a slot the panel's sound,
    // on any channel.
    void followProgramChange (const juce::MidiMessage& m)
    {
        if (m.isControllerOfType (0))
            bankSelectMsb = m.getControllerValue();
        else if (m.isControllerOfType (32))
            bankSelectLsb = m.getControllerValue();
        else if (m.isProgramChange())
            playSlot (bankSelectMsb * 16384 + bankSelectLsb * 128 + m.getProgramChangeNumber());
    }

    // Called with `lock` held.
    void playSlot (int slot)
    {
        if (juce::isPositiveAndBelow (slot, numSlots))
            panelSound = dumpOfSlot (slot, { 0xf0, 0x04, 0x0c, 0x04, 0x07 });
    }

    // Called with `lock` held. A 756-byte dump of the slot's preset under the header given.
    juce::MemoryBlock dumpOfSlot (int slot, std::initializer_list<juce::uint8> header) const
    {
        juce::MemoryBlock dump ((size_t) presetDumpSize, true);
        auto* out = static_cast<juce::uint8*> (dump.getData());
        writeHeader (out, header);
        dump.copyFrom (slots[(size_t) slot].getData(), headerSize, (size_t) presetDataSize);
        out[presetDumpSize - 1] = 0xf7;
        return dump;
    }

    // Carries out one command and says whether its form was right; on false the caller files the
    // message as unexpected. Each case checks the length before it reads past b[4]. Numbers up to
    // 16383 come as two 7-bit bytes, high one first: 1 and 5 mean 133.
    bool handleCommand (const juce::uint8* b, int n)
    {
        const int command = b[3];
        switch (command)
        {
            case 0x06:
                if (n != 17) return false;
                switch (b[4])
                {
                    case 0x00: answerPanelSound(); return true;
                    case 0x01: return answerSlot (b[5] * 128 + b[6]);
                    case 0x03: answerBank(); return true;
                    case 0x04: answerGlobals(); return true;
                    case 0x09: answerNrpn (b[5], b[6]); return true;
                    default: return false;
                }

            case 0x32:
                if (n != 17) return false;
                // Answers with the number that was last selected, by a test or by command 0x37;
                // its value is not part of the reply.
                ++answered;
                queue (sysex (sysex ({ 0xf0, 0x04, 0x0c, 0x32, (juce::uint8) selectedNrpnMsb, (juce::uint8) selectedNrpnLsb, 0xf7 })));
                return true;

            case 0x18:
                if (b[4] == 0x01 && n == 24) { answerMapping(); return true; }
                if (b[4] == 0x7d && n == 17) { mapping.clear(); return true; }
                // Sixteen bytes, any number of triples and the 0xf7. The new mapping replaces the
                // old one whole: 23 bytes bring two triples, at 16 and 19, and 17 bring none and
                // leave it empty. A controller that comes twice keeps its last value.
                if (b[4] == 0x00 && n >= 17 && (n - 17) % 3 == 0)
                {
                    mapping.clear();
                    for (int i = 16; i + 3 <= n - 1; i += 3)
                        mapping[b[i]] = b[i + 1] * 128 + b[i + 2];
                    return true;
                }
                return false;

            case 0x23:
                if (n != 9) return false;
                // A setting number that the table does not know is still a valid message, so it is
                // accepted and changes nothing. The range check keeps a word number from the table
                // inside `globals`.
                if (auto found = settingWordForSysexId.find (b[4]); found != settingWordForSysexId.end()
                                                                    && juce::isPositiveAndBelow (found->second, numGlobalWords))
                    globals[(size_t) found->second] = (juce::uint16) (b[5] * 128 + b[6]);
                return true;

            case 0x37:
                if (n != 10 || b[4] != 0x01) return false;
                // Setting a value also selects its number, so a later 0x32 request names this one.
                selectedNrpnMsb = b[5];
                selectedNrpnLsb = b[6];
                nrpnValues[b[5] * 128 + b[6]] = b[7] * 128 + b[8];
                return true;

            case 0x04:
                if (n != presetDumpSize || b[4] != 0x05) return false;
                // Kept with its header, unlike a slot, so answerPanelSound has to set the command
                // byte again.
                panelSound = juce::MemoryBlock (b, (size_t) n);
                return true;

            case 0x05:
            {
                if (n != presetDumpSize || b[4] != 0x01) return false;
                auto slot = b[5] * 128 + b[6];
                // Two 7-bit bytes can name more slots than there are.
                if (slot >= numSlots) return false;
                slots[(size_t) slot] = juce::MemoryBlock (b + headerSize, (size_t) presetDataSize);
                return true;
            }

            case 0x08:
                if (n != 414) return false;
                sequence = juce::MemoryBlock (b, (size_t) n);
                return true;

            case 0x01:
                // Once the length is right, all slots are replaced, each from its own place 796
                // bytes after the one before; the bytes between presets are not looked at.
                if (n != bankDumpSize) return false;
                for (int slot = 0; slot < numSlots; ++slot)
                    slots[(size_t) slot] = juce::MemoryBlock (b + headerSize + slot * slotStride, (size_t) presetDataSize);
                return true;

            // These are accepted when their length is right and have no effect on the state.
            case 0x12: return n == 7;
            case 0x13:
            case 0x1d:
            case 0x35: return n == 5;
            default: return false;
        }
    }

    void answerPanelSound()
    {
        ++answered;
        // Changes a copy. A test may have set a dump with another command byte, and the reply must
        // still be one of the panel's sound.
        auto dump = panelSound;
        static_cast<juce::uint8*> (dump.getData())[3] = 0x04;
        queue (sysex (dump));
    }

    // False for a slot that does not exist, which gets no reply and is not counted as answered.
    bool answerSlot (int slot)
    {
        if (slot >= numSlots)
            return false;
        ++answered;
        queue (sysex (dumpOfSlot (slot, { 0xf0, 0x04, 0x0c, 0x02, 0x00, (juce::uint8) (slot / 128), (juce::uint8) (slot % 128) })));
        return true;
    }

    void answerBank()
    {
        ++answered;
        // Starts out all zero, so the gaps between the presets are zeros in the reply.
        juce::MemoryBlock dump ((size_t) bankDumpSize, true);
        auto* out = static_cast<juce::uint8*> (dump.getData());
        writeHeader (out, { 0xf0, 0x04, 0x0c, 0x01, 0x06 });
        for (int slot = 0; slot < numSlots; ++slot)
            dump.copyFrom (slots[(size_t) slot].getData(), headerSize + slot * slotStride, (size_t) presetDataSize);
        out[bankDumpSize - 1] = 0xf7;
        queue (sysex (dump));
    }

    void answerGlobals()
    {
        ++answered;
        queue (sysex (makeGlobalsDump (globals)));
    }

    // Replies with four controller messages, number first and then value, each in a high and a low
    // half: a value of 300 goes out as 2 on controller 6 and 44 on controller 38. Asking does not
    // change which number is selected.
    void answerNrpn (int msb, int lsb)
    {
        ++answered;
        auto found = nrpnValues.find (msb * 128 + lsb);
        auto value = found != nrpnValues.end() ? found->second : 0;
        queue (juce::MidiMessage::controllerEvent (channel, 99, msb));
        queue (juce::MidiMessage::controllerEvent (channel, 98, lsb));
        queue (juce::MidiMessage::controllerEvent (channel, 6, (value >> 7) & 0x7f));
        queue (juce::MidiMessage::controllerEvent (channel, 38, value & 0x7f));
    }

    void answerMapping()
    {
        ++answered;
        // Has the layout that command 0x18 reads, sixteen bytes before the triples, so a mapping
        // sent to the instrument comes back the same. The map sorts the triples by controller,
        // whatever order they were sent in.
        juce::MemoryBlock dump;
        for (auto b : { 0xf0, 0x04, 0x0c, 0x18, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0 })
            dump.append (&b, 1);
        for (auto [controller, value] : mapping)
        {
            juce::uint8 triple[] = { (juce::uint8) controller, (juce::uint8) (value / 128), (juce::uint8) (value % 128) };
            dump.append (triple, 3);
        }
        juce::uint8 end = 0xf7;
        dump.append (&end, 1);
        queue (sysex (dump));
    }
};

//==============================================================================
namespace
{
    using State = SimulatedInstrument::State;

    class SimInput final : public MidiInputPort
    {
    public:
        SimInput (std::shared_ptr<State> s, juce::String n, int index, MidiPortListener& l) : state (std::move (s)), name (std::move (n))
        {
            // Entered as not running, so nothing reaches the listener before start().
            std::scoped_lock guard (state->lock);
            state->openInputs.push_back ({ name, index, this, &l, false });
        }

        ~SimInput() override
        {
            // Waits for a delivery under way, which may hold a pointer to this port, before the
            // entry goes. The order of the two locks is that of deliver; the other way round the
            // two could block each other.
            std::scoped_lock delivering (state->deliveryLock);
            std::scoped_lock guard (state->lock);
            std::erase_if (state->openInputs, [this] (auto& i) { return i.port == this; });
        }

        juce::String getName() const override { return name; }
        void start() override { setRunning (true); }
        void stop() override
        {
            // Once this returns, no callback is running and none will follow until the next
            // start().
            std::scoped_lock delivering (state->deliveryLock);
            setRunning (false);
        }

    private:
        void setRunning (bool running)
        {
            std::scoped_lock guard (state->lock);
            for (auto& i : state->openInputs)
                if (i.port == this)
                    i.running = running;
        }

        std::shared_ptr<State> state;
        juce::String name;
    };

    class SimOutput final : public MidiOutputPort, public TimedMidiOutput
    {
    public:
        SimOutput (std::shared_ptr<State> s, juce::String n, int i) : state (std::move (s)), name (std::move (n)), index (i)
        {
            // Listed from construction to destruction, which is what openOutputNames shows.
            std::scoped_lock guard (state->lock);
            state->openOutputs.add (name);
            state->openOutputIndices.add (index);
        }

        ~SimOutput() override
        {
            // Records how long closing would have to wait, without waiting. What is due is carried
            // first, so that only the time still ahead counts; an empty cable gives 0. While
            // another output to the same device is open, nothing is recorded.
            std::scoped_lock guard (state->lock);
            state->openOutputs.remove (state->openOutputs.indexOf (name));
            state->openOutputIndices.removeFirstMatchingValue (index);

            // The kernel drains the cable's buffer when the device's last connection closes,
            // and the closing call waits for that.
            if (! state->openOutputs.contains (name))
            {
                state->carryAll();
                const auto& cable = state->cables[name];
                state->closeWaits.push_back (cable.isEmpty() ? 0 : juce::jmax ((juce::int64) 0, cable.emptyAt() - state->clock->microsecondsNow()));
            }
        }

        juce::String getName() const override { return name; }

        void sendMessageNow (const juce::MidiMessage& m) override
        {
            // A negative time stands for now.
            sendMessageAt (m, -1);
        }

        void sendMessageAt (const juce::MidiMessage& m, juce::int64 microseconds) override
        {
            std::scoped_lock guard (state->lock);
            // The framework's output makes a SysEx one event of variable length, anything else a short one.
            state->arrive (name, m.getRawData(), m.getRawDataSize(), m.isSysEx(), timeOf (microseconds));
        }

        bool isCable() const override { return true; }
        bool takesSysexInPieces() const override { return true; }

        bool sendSysexPiece (const juce::uint8* data, int size) override
        {
            {
                // The sequencer refuses the event: nothing of it reaches the cable.
                std::scoped_lock guard (state->lock);
                // A count of 3 lets two pieces through, refuses the third and is then used up. The
                // lock is given back before the piece is sent, since sendSysexPieceAt takes it
                // again. A refused piece is in neither log.
                if (state->piecesUntilRefusal > 0 && --state->piecesUntilRefusal == 0)
                    return false;
            }
            sendSysexPieceAt (data, size, -1);
            return size > 0;
        }

        void sendSysexPieceAt (const juce::uint8* data, int size, juce::int64 microseconds) override
        {
            if (size <= 0)
                return;
            std::scoped_lock guard (state->lock);
            const auto time = timeOf (microseconds);
            state->pieces.push_back ({ name, time, juce::MemoryBlock (data, (size_t) size) });
            state->arrive (name, data, size, true, time);
        }

    private:
        // Called with the state's lock held: now, or the sender's time when it is not later.
        juce::int64 timeOf (juce::int64 microseconds) const
        {
            // A time in the past is kept, as the sender meant it; one in the future is cut to now.
            const auto now = state->clock->microsecondsNow();
            return microseconds < 0 ? now : juce::jmin (microseconds, now);
        }

        std::shared_ptr<State> state;
        juce::String name;
        int index;
    };

    class SimBackend final : public MidiBackend
    {
    public:
        explicit SimBackend (std::shared_ptr<State> s) : state (std::move (s)) {}

        juce::StringArray getInputNames() override
        {
            std::scoped_lock guard (state->lock);
            // The list is remembered because openInput gets an index into it. If the devices
            // change in between, the index still means the name that the caller saw.
            return listedInputs = state->inputs;
        }

        juce::StringArray getOutputNames() override
        {
            std::scoped_lock guard (state->lock);
            return listedOutputs = state->outputs;
        }

        std::unique_ptr<MidiInputPort> openInput (int index, MidiPortListener& listener) override
        {
            // Null for an index outside the last list, so also before getInputNames was ever
            // called, and for a busy device. Whether the device is still plugged in is not asked.
            if (! juce::isPositiveAndBelow (index, listedInputs.size()) || isBusy (listedInputs[index]))
                return nullptr;
            return std::make_unique<SimInput> (state, listedInputs[index], index, listener);
        }

        std::unique_ptr<MidiOutputPort> openOutput (int index) override
        {
            if (! juce::isPositiveAndBelow (index, listedOutputs.size()) || isBusy (listedOutputs[index]))
                return nullptr;
            return std::make_unique<SimOutput> (state, listedOutputs[index], index);
        }

    private:
        // Takes the lock for this look alone; the port's constructor takes it again.
        bool isBusy (const juce::String& name) const
        {
            std::scoped_lock guard (state->lock);
            return state->busyDevices.contains (name);
        }

        std::shared_ptr<State> state;
        juce::StringArray listedInputs, listedOutputs;
    };
}

//==============================================================================
SimulatedInstrument::SimulatedInstrument() : state (std::make_shared<State>()) {}

SimulatedInstrument::~SimulatedInstrument()
{
    // Gives messages still on their way up to a second to arrive, so that their drops count as
    // well. A test that overfills a cable on purpose sets cableDropsExpected; otherwise lost bytes
    // make it fail here. The State lives on while a port or backend holds it.
    waitUntilIdle (1000);
    std::scoped_lock guard (state->lock);
    int dropped = 0;
    for (auto& [name, cable] : state->cables)
        dropped += cable.droppedBytes();
    if (dropped > 0 && ! cableDropsExpected)
        ADD_FAILURE() << "a MIDI cable dropped " << dropped << " bytes: more was sent than it carries";
}

// Brings the instrument up to date and returns with the lock held, so the caller reads exactly the
// state that was reached. The sender's queue comes first, as its messages are not on a cable yet,
// and without the lock, which sending needs. On a manual clock that step is left out.
std::unique_lock<std::mutex> SimulatedInstrument::settled() const
{
    if (sendersQueue != nullptr && ! state->clockIsManual)
        sendersQueue();
    std::unique_lock guard (state->lock);
    state->settleCables (guard);
    return guard;
}

void SimulatedInstrument::setDevices (juce::StringArray inputs, juce::StringArray outputs)
{
    std::scoped_lock guard (state->lock);
    state->inputs = std::move (inputs);
    state->outputs = std::move (outputs);
}

void SimulatedInstrument::setBusyDevices (juce::StringArray names)
{
    std::scoped_lock guard (state->lock);
    state->busyDevices = std::move (names);
}

// Names the ports the instrument itself sits on. Messages to other outputs are logged but not
// acted on, and replies go to this input alone.
void SimulatedInstrument::setInstrumentPorts (const juce::String& inputName, const juce::String& outputName)
{
    std::scoped_lock guard (state->lock);
    state->instrumentInput = inputName;
    state->instrumentOutput = outputName;
}

std::unique_ptr<MidiBackend> SimulatedInstrument::backend()
{
    return std::make_unique<SimBackend> (state);
}

// Delivers on the caller's thread, so the listeners have heard it when this returns. False when no
// running input has that name.
bool SimulatedInstrument::sendFromDevice (const juce::String& inputName, const juce::MidiMessage& message)
{
    return state->deliver (inputName, message);
}

// Joins the queue behind replies already waiting and returns at once; waitUntilIdle tells when it
// was delivered.
void SimulatedInstrument::sendFromInstrument (const juce::MidiMessage& message)
{
    std::scoped_lock guard (state->lock);
    state->replies.push_back (message);
    state->repliesChanged.notify_all();
}

// Changes the sound and tells the computer, as turning a knob on the panel would. Slot 133 sends 0
// on controller 0, 1 on controller 32 and program 5. This happens even with answering off.
void SimulatedInstrument::selectSlotOnItsPanel (int slot)
{
    std::scoped_lock guard (state->lock);
    state->playSlot (slot);
    for (auto& m : { juce::MidiMessage::controllerEvent (state->channel, 0, slot / 16384),
                     juce::MidiMessage::controllerEvent (state->channel, 32, (slot / 128) % 128),
                     juce::MidiMessage::programChange (state->channel, slot % 128) })
        state->replies.push_back (m);
    state->repliesChanged.notify_all();
}

void SimulatedInstrument::setWireSpeed (int bytesPerSecond)
{
    state->wireBytesPerSecond = bytesPerSecond;
}

void SimulatedInstrument::setCableClock (std::shared_ptr<PacingClock> clock)
{
    std::scoped_lock guard (state->lock);
    // Remembered because only a test moves a manual clock: waiting for it to advance would hold up
    // settled() and waitUntilIdle.
    state->clockIsManual = dynamic_cast<ManualClock*> (clock.get()) != nullptr;
    state->clock = std::move (clock);
}

void SimulatedInstrument::waitFirstFor (std::function<void()> queue)
{
    sendersQueue = std::move (queue);
}

std::shared_ptr<PacingClock> SimulatedInstrument::getCableClock() const
{
    std::scoped_lock guard (state->lock);
    return state->clock;
}

void SimulatedInstrument::refuseSysexPiece (int count)
{
    std::scoped_lock guard (state->lock);
    state->piecesUntilRefusal = count;
}

int SimulatedInstrument::cableDroppedBytes() const
{
    std::scoped_lock guard (state->lock);
    int dropped = 0;
    for (auto& [name, cable] : state->cables)
        dropped += cable.droppedBytes();
    return dropped;
}

int SimulatedInstrument::mostBytesHeldByACable() const
{
    std::scoped_lock guard (state->lock);
    int most = 0;
    for (auto& [name, cable] : state->cables)
        most = juce::jmax (most, cable.mostBytesHeld());
    return most;
}

// One entry for each time a device's last output closed, in microseconds of the cable clock.
std::vector<juce::int64> SimulatedInstrument::closeWaits() const
{
    std::scoped_lock guard (state->lock);
    return state->closeWaits;
}

std::vector<SimulatedInstrument::Heard> SimulatedInstrument::heardMessages() const
{
    auto guard = settled();
    return state->heard;
}

// Neither this nor cableEvents settles the cables: both logs are written at the moment of sending.
std::vector<SimulatedInstrument::SysexPiece> SimulatedInstrument::sysexPieces() const
{
    std::scoped_lock guard (state->lock);
    return state->pieces;
}

std::vector<SimulatedInstrument::SysexPiece> SimulatedInstrument::cableEvents() const
{
    std::scoped_lock guard (state->lock);
    return state->events;
}

int SimulatedInstrument::droppedSysexCount() const
{
    auto guard = settled();
    return state->droppedSysex;
}

void SimulatedInstrument::setAnswering (bool shouldAnswer)
{
    std::scoped_lock guard (state->lock);
    state->answering = shouldAnswer;
}

// True once no reply is queued or being delivered and the cables are empty; false when the time
// ran out first. Both threads signal repliesChanged after each step, so the condition is looked at
// again whenever it may have changed.
bool SimulatedInstrument::waitUntilIdle (int timeoutMs)
{
    // On a clock of the test's own, what a cable holds waits for the test to move it.
    std::unique_lock guard (state->lock);
    return state->repliesChanged.wait_for (guard, std::chrono::milliseconds (timeoutMs), [this]
    {
        return state->replies.empty() && ! state->busy && (state->clockIsManual || state->cablesAreEmpty());
    });
}

std::vector<juce::MidiMessage> SimulatedInstrument::sentMessages() const
{
    auto guard = settled();
    std::vector<juce::MidiMessage> messages;
    for (auto& h : state->heard)
        messages.push_back (h.message);
    return messages;
}

std::vector<juce::MidiMessage> SimulatedInstrument::unexpectedMessages() const
{
    auto guard = settled();
    return state->unexpected;
}

// Settles first, so that messages sent before the call are cleared too and do not turn up
// afterwards. The instrument's state and the logs of pieces and events stay.
void SimulatedInstrument::clearSentMessages()
{
    auto guard = settled();
    state->heard.clear();
    state->unexpected.clear();
}

juce::StringArray SimulatedInstrument::openInputNames() const
{
    std::scoped_lock guard (state->lock);
    juce::StringArray names;
    for (auto& i : state->openInputs)
        names.add (i.name);
    return names;
}

juce::StringArray SimulatedInstrument::openOutputNames() const
{
    std::scoped_lock guard (state->lock);
    return state->openOutputs;
}

juce::Array<int> SimulatedInstrument::openInputIndices() const
{
    std::scoped_lock guard (state->lock);
    juce::Array<int> indices;
    for (auto& i : state->openInputs)
        indices.add (i.index);
    return indices;
}

juce::Array<int> SimulatedInstrument::openOutputIndices() const
{
    std::scoped_lock guard (state->lock);
    return state->openOutputIndices;
}

//==============================================================================
juce::MemoryBlock SimulatedInstrument::makePresetDump (int command, int slot, const std::array<juce::uint16, 244>& packedWords)
{
    auto words = packedWords;
    juce::uint32 sum = 0;
    for (size_t i = 0; i < 243; ++i)
        sum += words[i];
    // Makes all 244 words add up to a multiple of 65536. A sum of 70000 leaves 4464, so the word
    // is 61072; the outer remainder turns 65536 into 0 when the sum already fits. Whatever the
    // caller had in this word is replaced.
    words[243] = (juce::uint16) ((65536u - (sum % 65536u)) % 65536u);

    juce::MemoryBlock dump ((size_t) presetDumpSize, true);
    auto* out = static_cast<juce::uint8*> (dump.getData());
    // Only a dump of a stored slot carries its number, 200 as 1 and 72; for other commands the
    // slot is ignored.
    if (command == 0x02)
        writeHeader (out, { 0xf0, 0x04, 0x0c, 0x02, 0x00, (juce::uint8) (slot / 128), (juce::uint8) (slot % 128) });
    else
        writeHeader (out, { 0xf0, 0x04, 0x0c, (juce::uint8) command, 0x07 });
    for (size_t i = 0; i < words.size(); ++i)
        encodeWord (words[i], out + headerSize + 3 * i);
    out[presetDumpSize - 1] = 0xf7;
    return dump;
}

juce::MemoryBlock SimulatedInstrument::makeGlobalsDump (const std::array<juce::uint16, numGlobalWords>& words)
{
    juce::MemoryBlock dump ((size_t) (headerSize + 3 * numGlobalWords + 1), true);
    auto* out = static_cast<juce::uint8*> (dump.getData());
    writeHeader (out, { 0xf0, 0x04, 0x0c, 0x07, 0x07 });
    for (size_t i = 0; i < words.size(); ++i)
        encodeWord (words[i], out + headerSize + 3 * i);
    out[dump.getSize() - 1] = 0xf7;
    return dump;
}

// Keeps the dump as it is, header included; answerPanelSound writes to its fourth byte, so it must
// not be shorter.
void SimulatedInstrument::setPanelSound (const juce::MemoryBlock& dump)
{
    std::scoped_lock guard (state->lock);
    state->panelSound = dump;
}

juce::MemoryBlock SimulatedInstrument::getPanelSound() const
{
    auto guard = settled();
    return state->panelSound;
}

void SimulatedInstrument::setBankSlot (int slot, const juce::MemoryBlock& presetDump)
{
    // The checks are for debug builds; the copy below relies on both. The header is dropped, so
    // the dump may name another slot than the one it is stored in.
    jassert (juce::isPositiveAndBelow (slot, numSlots) && presetDump.getSize() == (size_t) presetDumpSize);
    std::scoped_lock guard (state->lock);
    state->slots[(size_t) slot] = juce::MemoryBlock (static_cast<const juce::uint8*> (presetDump.getData()) + headerSize,
                                                     (size_t) presetDataSize);
}

juce::MemoryBlock SimulatedInstrument::getBankSlotDump (int slot) const
{
    auto guard = settled();
    return state->dumpOfSlot (slot, { 0xf0, 0x04, 0x0c, 0x02, 0x00, (juce::uint8) (slot / 128), (juce::uint8) (slot % 128) });
}

// The index is not checked and must be below numGlobalWords. Only the low 16 bits of the value are
// kept.
void SimulatedInstrument::setGlobalWord (int index, int value)
{
    std::scoped_lock guard (state->lock);
    state->globals[(size_t) index] = (juce::uint16) value;
}

int SimulatedInstrument::getGlobalWord (int index) const
{
    auto guard = settled();
    return state->globals[(size_t) index];
}

void SimulatedInstrument::setNrpnValue (int msb, int lsb, int value)
{
    std::scoped_lock guard (state->lock);
    state->nrpnValues[msb * 128 + lsb] = value;
}

int SimulatedInstrument::getNrpnValue (int msb, int lsb) const
{
    auto guard = settled();
    auto found = state->nrpnValues.find (msb * 128 + lsb);
    return found != state->nrpnValues.end() ? found->second : 0;
}

void SimulatedInstrument::setSelectedNrpn (int msb, int lsb)
{
    std::scoped_lock guard (state->lock);
    state->selectedNrpnMsb = msb;
    state->selectedNrpnLsb = lsb;
}

void SimulatedInstrument::setMapping (std::map<int, int> controllerToValue)
{
    std::scoped_lock guard (state->lock);
    state->mapping = std::move (controllerToValue);
}

std::map<int, int> SimulatedInstrument::getMapping() const
{
    auto guard = settled();
    return state->mapping;
}

juce::MemoryBlock SimulatedInstrument::getSequenceDump() const
{
    auto guard = settled();
    return state->sequence;
}

// The channel for what the instrument sends on its own or as NRPN answers; it listens on all
// channels.
void SimulatedInstrument::setChannel (int channel)
{
    std::scoped_lock guard (state->lock);
    state->channel = channel;
}

// Does not settle the cables, so a request that is still on its way is not counted yet.
int SimulatedInstrument::getNumAnswered() const
{
    std::scoped_lock guard (state->lock);
    return state->answered;
}
