// Feeds arbitrary MIDI to the incoming-MIDI dispatcher, as an instrument (or a host standing in
// for one) might send it: SysEx of any length and content, controllers, program changes, pitch
// wheel, notes. The dispatcher must refuse what it cannot read and never crash.
//
// The dispatcher runs on the engine alone: an instance model of its own stands for the processor,
// with an open editor (a page link, the bank dump receiver as the librarian's look), so that the
// paths for the pages run too.

#include "EngineInstance.h"
#include "Protocol/BankDumpReceiver.h"

namespace
{
    class OpenEditor final : public PageLink {};

    /** A folder of this run's own, removed when the run ends. The properties and slot files
        written there stay in memory where the system allows. */
    struct WorkFolder
    {
        WorkFolder()
        {
            const juce::File shm ("/dev/shm");
            auto base = shm.isDirectory() && shm.hasWriteAccess() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
            folder = base.getChildFile ("kolt9-dispatcher-fuzz-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
            folder.createDirectory();
        }

        ~WorkFolder() { folder.deleteRecursively(); }

        juce::File folder;
    };

    /** The engine's instance with an open editor and the librarian's look at bank dumps. */
    struct Instance
    {
        explicit Instance (const juce::File& folder) : engine (folder)
        {
            engine.pages.setLink (&editor);
            engine.librarian.set (&bankDumps);
        }

        juce::ScopedJuceInitialiser_GUI juce;
        EngineInstance engine;
        BankDumpReceiver bankDumps { engine.model };
        OpenEditor editor;
        int runs = 0;
    };

    Instance& instance()
    {
        static const WorkFolder work;
        // Never destroyed: JUCE's singletons that the runs create would go before it at exit.
        static auto& i = *new Instance (work.folder);
        return i;
    }

    /** Cuts the input into messages: a tag byte, then the message's bytes. */
    std::vector<juce::MidiMessage> messagesFrom (const uint8_t* data, size_t size)
    {
        std::vector<juce::MidiMessage> messages;
        size_t i = 0;
        while (i < size)
        {
            const auto tag = data[i++];
            if ((tag & 0x80) != 0)
            {
                // A channel message with this status byte.
                const auto status = (juce::uint8) (0x80 | (tag & 0x6f));
                const juce::uint8 d1 = i < size ? (juce::uint8) (data[i++] & 0x7f) : 0;
                const juce::uint8 d2 = i < size ? (juce::uint8) (data[i++] & 0x7f) : 0;
                const auto length = juce::MidiMessage::getMessageLengthFromFirstByte (status);
                const juce::uint8 bytes[] = { status, d1, d2 };
                messages.emplace_back (bytes, length);
                continue;
            }

            // A SysEx: the tag gives its length (a longer one every so often); the instrument's
            // header and the closing F7 are there or not as the input says.
            size_t length = tag;
            if (tag >= 0x7c && i + 1 < size)
            {
                length = ((size_t) data[i] << 8 | data[i + 1]);
                i += 2;
            }
            length = std::min (length, size - i);

            std::vector<juce::uint8> bytes { 0xf0 };
            if ((tag & 1) != 0)
                bytes.insert (bytes.end(), { 0x04, 0x0c });
            bytes.insert (bytes.end(), data + i, data + i + length);
            if ((tag & 2) == 0)
                bytes.push_back (0xf7);
            i += length;
            messages.emplace_back (bytes.data(), (int) bytes.size());
        }
        return messages;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& i = instance();
    for (auto& message : messagesFrom (data, size))
        i.engine.dispatcher.dispatch (message);

    // Let the message thread catch up now and then: the pages' calls and the mapping's tree.
    if (++i.runs % 200 == 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return 0;
}
