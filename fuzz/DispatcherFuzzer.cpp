// Feeds arbitrary MIDI to the incoming-MIDI dispatcher, as an instrument (or a host standing in
// for one) might send it: SysEx of any length and content, controllers, program changes, pitch
// wheel, notes. The dispatcher must refuse what it cannot read and never crash.

#include "PluginProcessor.h"
#include "Protocol/PageLink.h"
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
    class SilentInput final : public MidiInputPort
    {
    public:
        juce::String getName() const override { return "Zorv Kolt 9"; }
        void start() override {}
        void stop() override {}
    };

    class SilentOutput final : public MidiOutputPort
    {
    public:
        juce::String getName() const override { return "Zorv Kolt 9"; }
        void sendMessageNow (const juce::MidiMessage&) override {}
    };

    class OneInstrument final : public MidiBackend
    {
    public:
        juce::StringArray getInputNames() override { return { "Zorv Kolt 9" }; }
        juce::StringArray getOutputNames() override { return { "Zorv Kolt 9" }; }
        std::unique_ptr<MidiInputPort> openInput (int, MidiPortListener&) override { return std::make_unique<SilentInput>(); }
        std::unique_ptr<MidiOutputPort> openOutput (int) override { return std::make_unique<SilentOutput>(); }
    };

    // An open editor, so that the paths for the pages run too.
    class OpenEditor final : public PageLink {};

    /** A thread that stands for a MIDI input: it delivers one input's messages at a time. */
    class MidiThread
    {
    public:
        explicit MidiThread (std::function<void (const juce::MidiMessage&)> d) : deliver (std::move (d)) {}

        ~MidiThread()
        {
            {
                std::scoped_lock guard (lock);
                quit = true;
            }
            changed.notify_all();
            thread.join();
        }

        void deliverAndWait (std::vector<juce::MidiMessage> messages)
        {
            std::unique_lock guard (lock);
            pending = std::move (messages);
            busy = true;
            changed.notify_all();
            changed.wait (guard, [this] { return ! busy; });
        }

    private:
        void run()
        {
            std::unique_lock guard (lock);
            for (;;)
            {
                changed.wait (guard, [this] { return quit || busy; });
                if (quit)
                    return;
                auto messages = std::move (pending);
                guard.unlock();
                for (auto& m : messages)
                    deliver (m);
                guard.lock();
                busy = false;
                changed.notify_all();
            }
        }

        std::function<void (const juce::MidiMessage&)> deliver;
        std::mutex lock;
        std::condition_variable changed;
        std::vector<juce::MidiMessage> pending;
        bool busy = false, quit = false;
        std::thread thread { [this] { run(); } };
    };

    struct Fixture
    {
        juce::ScopedJuceInitialiser_GUI juce;
        juce::File folder;
        OpenEditor pages;
        std::unique_ptr<PluginAudioProcessor> processor;
        std::unique_ptr<MidiThread> midiThread;
        int runs = 0;

        Fixture()
        {
            // The properties and slot files it writes stay in memory where the system allows.
            auto temp = juce::File ("/dev/shm").isDirectory() ? juce::File ("/dev/shm")
                                                              : juce::File::getSpecialLocation (juce::File::tempDirectory);
            folder = temp.getChildFile ("kolt9-dispatcher-fuzz-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
            folder.createDirectory();

            ProcessorEnvironment environment;
            environment.midi = std::make_unique<OneInstrument>();
            environment.host = HostKind::other;
            environment.applicationDataFolder = folder;
            processor = std::make_unique<PluginAudioProcessor> (std::move (environment));
            processor->setPageLink (&pages);
            midiThread = std::make_unique<MidiThread> ([this] (const juce::MidiMessage& m) { processor->handleIncomingMidiMessage (nullptr, m); });
        }

        ~Fixture()
        {
            midiThread.reset();
            processor->setPageLink (nullptr);
            processor.reset();
            folder.deleteRecursively();
        }
    };

    Fixture& fixture()
    {
        static Fixture f;
        return f;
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
    auto& f = fixture();
    auto messages = messagesFrom (data, size);

    // On a thread of its own, as a MIDI input delivers.
    f.midiThread->deliverAndWait (std::move (messages));

    // Let the message thread catch up now and then: host notifications and page calls.
    if (++f.runs % 200 == 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return 0;
}
