/*
 * Tests the pieces of the MIDI port handler inside the test process: opening ports by role,
 * installing and starting the program file, framing messages on a pipe, and reading what a handler
 * sends. A simulated instrument takes the place of real MIDI devices, and small backends wrapped
 * around it add a busy port or a message that comes late. The file tests do start real processes,
 * with a system program in the handler's place. Callbacks from pipes can come on other threads, so
 * the recorders lock their lists and the tests poll for a result instead of expecting it at once.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include "ChildProcessHandler.h"
#include "HandlerPorts.h"
#include "HandlerTest.h"
#include "PipeServerHandler.h"
#include "Midi/ChildProcessMessages.h"
#include "Midi/PipeServerMessages.h"
#include "Storage/PrivateFolder.h"

namespace
{

    // The mask keeps the setuid, setgid and sticky bits as well as the nine permission bits, so a
    // comparison with 0700 also fails when one of those is set. The struct starts zeroed, so a
    // file that stat cannot find gives 0.
    int modeOf (const juce::File& file)
    {
        struct stat info {};
        stat (file.getFullPathName().toRawUTF8(), &info);
        return (int) (info.st_mode & 07777);
    }

    // Built from the block's own address and size, so the block must stay alive and keep its size
    // while the result is in use.
    HandlerProgram programOf (const juce::MemoryBlock& bytes) { return { bytes.getData(), bytes.getSize() }; }

    // The counters are atomic so that a callback on another thread can raise them while the test
    // reads them.
    struct CountingRelay : HandlerPorts::Relay
    {
        void relayMessage (const juce::MidiMessage&) override { ++messages; }
        void relayPartialSysex (int) override { ++partials; }
        std::atomic<int> messages { 0 }, partials { 0 };
    };

    /** A device that is listed but busy for its first few tries, as a port another program holds. */
    class BusyBackend : public MidiBackend
    {
    public:
        // Inputs and outputs draw on the same count of refusals. With 2, the first two calls to
        // either open method give null and the third reaches the inner backend.
        BusyBackend (std::unique_ptr<MidiBackend> b, int busy) : inner (std::move (b)), busyTries (busy) {}
        juce::StringArray getInputNames() override { return inner->getInputNames(); }
        juce::StringArray getOutputNames() override { return inner->getOutputNames(); }
        std::unique_ptr<MidiInputPort> openInput (int i, MidiPortListener& l) override { return busyTries-- > 0 ? nullptr : inner->openInput (i, l); }
        std::unique_ptr<MidiOutputPort> openOutput (int i) override { return busyTries-- > 0 ? nullptr : inner->openOutput (i); }

    private:
        std::unique_ptr<MidiBackend> inner;
        int busyTries;
    };
}

//==============================================================================
class HandlerPortRules : public testing::Test
{
protected:
    // The members are built before this body runs, so the ports already exist when the devices are
    // listed. The tests that change the list later rely on the same thing: names are looked up
    // when a port is opened.
    HandlerPortRules() { instrument.setDevices ({ kolt, "Keys" }, { kolt }); }

    SimulatedInstrument instrument;
    std::unique_ptr<MidiBackend> backend = instrument.backend();
    CountingRelay relay;
    // Holds on to the backend and the relay, so it is declared after both and destroyed before
    // them. The last argument is how long, in milliseconds, a failing open is retried; a short
    // time keeps the tests that expect a failure quick.
    HandlerPorts ports { *backend, relay, 30 };
};

TEST_F (HandlerPortRules, EachRoleOpensAndClosesOnlyItsOwnPort)
{
    ASSERT_TRUE (ports.openMidiInput (kolt, 1));
    ASSERT_TRUE (ports.openMidiInput ("Keys", 2));
    EXPECT_EQ (instrument.openInputNames(), (juce::StringArray { kolt, "Keys" }));

    // "None" in role 2 closes the keyboard controller's input and succeeds; in role 1 it is a
    // device like any other, which is not there: the old port is gone all the same.
    EXPECT_TRUE (ports.openMidiInput ("None", 2));
    EXPECT_EQ (instrument.openInputNames(), juce::StringArray { kolt });
    EXPECT_FALSE (ports.openMidiInput ("None", 1));
    EXPECT_TRUE (instrument.openInputNames().isEmpty());

    // A role that is neither changes nothing.
    ASSERT_TRUE (ports.openMidiInput ("Keys", 2));
    EXPECT_FALSE (ports.openMidiInput (kolt, 3));
    EXPECT_FALSE (ports.openMidiInput (kolt, 0));
    EXPECT_EQ (instrument.openInputNames(), juce::StringArray { "Keys" });
}

TEST_F (HandlerPortRules, TheKeyboardControllerIsToldApartByItsPortNotItsName)
{
    ASSERT_TRUE (ports.openMidiOutput (kolt));
    ASSERT_TRUE (ports.openMidiInput ("Keys", 2));
    // The note goes out on the instrument's output inside the handler, and the relay, which is the
    // way to the editor, hears nothing of it.
    ASSERT_TRUE (instrument.sendFromDevice ("Keys", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90)));
    EXPECT_EQ (instrument.sentMessages().size(), 1u);
    EXPECT_EQ (relay.messages, 0);

    // Once it is let go of, the same device opened as the instrument's input reaches the editor.
    ASSERT_TRUE (ports.openMidiInput ("None", 2));
    ASSERT_TRUE (ports.openMidiInput ("Keys", 1));
    ASSERT_TRUE (instrument.sendFromDevice ("Keys", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90)));
    EXPECT_EQ (relay.messages, 1);
    EXPECT_EQ (instrument.sentMessages().size(), 1u);

    // The counts of a long message come from every input.
    ASSERT_TRUE (ports.openMidiInput (kolt, 2));
    // The instrument's port now sits in role 2, whose messages are not relayed, and yet its count
    // must come through. The 5000 zero bytes with F0 and F7 around them make 5002 bytes, which
    // give one count.
    juce::MemoryBlock longDump (5000, true);
    instrument.sendFromDevice (kolt, juce::MidiMessage::createSysExMessage (longDump.getData(), (int) longDump.getSize()));
    EXPECT_EQ (relay.partials, 1);
}

TEST_F (HandlerPortRules, ABusyDeviceIsTriedAgainForAWhile)
{
    // Two refusals and then success: the third try falls well within the 100 ms of patience.
    BusyBackend busy (instrument.backend(), 2);
    HandlerPorts patient (busy, relay, 100);
    EXPECT_TRUE (patient.openMidiOutput (kolt));

    // A thousand refusals are meant to outlast the 50 ms, so the open has to give up by time. Only
    // the lower bound is checked, because a loaded machine may take longer. The unsigned
    // subtraction stays right even if the millisecond counter wraps in between.
    BusyBackend stubborn (instrument.backend(), 1000);
    HandlerPorts giving (stubborn, relay, 50);
    const auto started = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (giving.openMidiOutput (kolt));
    EXPECT_GE (juce::Time::getMillisecondCounter() - started, 50u);
}

TEST_F (HandlerPortRules, ADeviceConnectedLaterAndRepeatedNamesOpenByTheEditorsNames)
{
    // The editor lists repeats as "USB MIDI 2"; the handler finds the same device by that name,
    // also one that came after it started.
    instrument.setDevices ({}, { kolt });
    // Opening a port first makes the handler look at the short list, so the next open shows that
    // it does not go on using that list.
    ASSERT_TRUE (ports.openMidiOutput (kolt));
    instrument.setDevices ({}, { kolt, "USB MIDI", "USB MIDI" });
    EXPECT_TRUE (ports.openMidiOutput ("USB MIDI 2"));
    // Both devices bear the same name, so only the index tells them apart: the instrument is 0,
    // the first "USB MIDI" is 1 and the second is 2.
    EXPECT_EQ (instrument.openOutputIndices(), juce::Array<int> { 2 });
}

TEST_F (HandlerPortRules, ThePipeServerPlaysTypesOneAndTwoAlikeAndNothingElse)
{
    instrument.setDevices ({}, { "Synth" });
    PipeServerHandler handler (*backend, [] {});
    handler.messageReceived (PipeServerMessages::textPayload (PipeServerMessages::openOutputText ("Synth")));
    ASSERT_EQ (instrument.openOutputNames(), juce::StringArray { "Synth" });

    const char note[] = { '\x90', '\x3c', '\x64' };
    // Seven payloads, of which two are played: the whole note as type 1 and as type 2. The same
    // note as type 3, a note short of its last byte, an empty message, a text and a keep-alive all
    // leave the output untouched.
    for (auto& payload : { PipeServerMessages::payload (1, note, 3),
                           PipeServerMessages::payload (2, note, 3),
                           PipeServerMessages::payload (3, note, 3),
                           PipeServerMessages::payload (1, note, 2),
                           PipeServerMessages::payload (1, nullptr, 0),
                           PipeServerMessages::textPayload ("init"),
                           PipeServerMessages::keepAlivePayload() })
        handler.messageReceived (payload);

    EXPECT_EQ (instrument.sentMessages().size(), 2u);
}

//==============================================================================
/** A child handler in this process, at the end of a connection of the test's. */
class ChildHandlerShutdown : public TempDataFolderTest
{
protected:
    /** Its input ports hand one last message on as they are told to stop, as an input does whose
        MIDI thread was delivering when the handler began to end. */
    class LastWordBackend : public MidiBackend
    {
    public:
        explicit LastWordBackend (std::unique_ptr<MidiBackend> b) : inner (std::move (b)) {}
        juce::StringArray getInputNames() override { return inner->getInputNames(); }
        juce::StringArray getOutputNames() override { return inner->getOutputNames(); }
        std::unique_ptr<MidiOutputPort> openOutput (int i) override { return inner->openOutput (i); }
        // The listener goes both to the inner port, for ordinary messages, and to the wrapper, for
        // the extra one at the stop. A device that does not open stays null and is not wrapped.
        std::unique_ptr<MidiInputPort> openInput (int i, MidiPortListener& l) override
        {
            auto port = inner->openInput (i, l);
            return port != nullptr ? std::make_unique<Port> (std::move (port), l) : nullptr;
        }

    private:
        struct Port : MidiInputPort
        {
            Port (std::unique_ptr<MidiInputPort> p, MidiPortListener& l) : inner (std::move (p)), listener (l) {}
            juce::String getName() const override { return inner->getName(); }
            void start() override { inner->start(); }
            void stop() override
            {
                // Sent before the inner port stops, so the handler gets it in the middle of
                // closing its ports. The wrapper names itself as the source, since it is the port
                // object the handler was given.
                listener.midiPortMessage (*this, juce::MidiMessage::controllerEvent (1, 7, 99));
                inner->stop();
            }
            std::unique_ptr<MidiInputPort> inner;
            MidiPortListener& listener;
        };

        std::unique_ptr<MidiBackend> inner;
    };

    struct Editor : ChildProcessConnection::Listener
    {
        // Messages are stored as decoded trees under the lock, because the test polls received()
        // while the connection may still be delivering.
        void messageReceived (const juce::MemoryBlock& p) override { std::scoped_lock g (lock); trees.push_back (ChildProcessMessages::fromPayload (p)); }
        void connectionLost() override {}
        bool received (const juce::String& type)
        {
            std::scoped_lock g (lock);
            return std::any_of (trees.begin(), trees.end(), [&] (auto& t) { return t.hasType (type); });
        }
        std::mutex lock;
        std::vector<juce::ValueTree> trees;
    };

    static bool waitFor (const std::function<bool()>& condition) { return Patience::sleepUntil (condition); }

    SimulatedInstrument instrument;
};

TEST_F (ChildHandlerShutdown, AMessageArrivingAsThePortsCloseStillReachesTheEditor)
{
    instrument.setDevices ({ kolt }, { kolt });
    LastWordBackend backend (instrument.backend());
    const auto folder = PrivateFolder::at (data.home().getChildFile ("pipes").getFullPathName());
    ASSERT_NE (folder, juce::File());
    const auto path = folder.getChildFile ("c").getFullPathName();

    Editor editor;
    ChildProcessConnection connection (editor);
    // The editor's side makes the pipe, so this must come before the handler is started with the
    // path as part of its argument. Only then can startWorker find a handler to talk to.
    ASSERT_TRUE (connection.create (path));
    auto handler = std::make_unique<ChildProcessHandler> (backend, [] {});
    ASSERT_TRUE (handler->start (ChildProcessConnection::commandLineArgument (ChildProcessHandler::identifier, path)));
    ASSERT_TRUE (connection.startWorker ({}));
    ASSERT_TRUE (connection.send (ChildProcessMessages::openInput (kolt, 1)));
    ASSERT_TRUE (waitFor ([&] { return editor.received ("SLAVE"); }));

    // Destroying the handler stops its input port, and that stop produces the controller message.
    // The handler is gone by the time the message is looked for, so it passes only if the message
    // went out before the connection was closed.
    handler.reset();
    EXPECT_TRUE (waitFor ([&] { return editor.received ("MidiMessage"); }));
}

//==============================================================================
class HandlerFileRules : public TempDataFolderTest
{
protected:
    HandlerFileRules() { folder.createDirectory(); }

    // A program that cannot be read leaves the block empty. The tests then fail at their first
    // install, since install refuses a program without bytes.
    static juce::MemoryBlock programBytes (const char* path)
    {
        juce::MemoryBlock bytes;
        juce::File (path).loadFileAsData (bytes);
        return bytes;
    }

    // The order of these members matters: they are initialised from top to bottom, and the path of
    // the file is worked out from the folder.
    juce::File folder = data.folders().dataFolder;
    juce::File file = HandlerFiles::pipeServerFile (folder);
    // A real program stands in for the handler: it makes the file its one argument names.
    juce::MemoryBlock bytes = programBytes ("/usr/bin/touch");
};

TEST_F (HandlerFileRules, TheCopyIsTheUsersAloneAndExactlyTheCarriedBytes)
{
    ASSERT_TRUE (HandlerFiles::install (file, programOf (bytes)));
    EXPECT_EQ (modeOf (file), 0700);
    EXPECT_TRUE (HandlerFiles::isIntact (file, programOf (bytes)));
    EXPECT_EQ (file.getFileName(), "Kolt 9 MidiPortHandler(x64)");

    // An intact copy is left as it is.
    const auto written = file.getLastModificationTime();
    // Long enough for a second write to show as a later modification time. Without the pause a
    // needless rewrite could carry the same time and go unnoticed.
    juce::Thread::sleep (20);
    ASSERT_TRUE (HandlerFiles::install (file, programOf (bytes)));
    EXPECT_EQ (file.getLastModificationTime(), written);

    // A copy that is not the carried program, however much it looks like it, is replaced.
    struct Case { const char* what; std::function<void()> spoil; };
    // Each entry damages the installed file in one way. The changed byte keeps the length, so
    // comparing sizes is not enough to find it, and the link leads to a file with the right bytes
    // and mode 0700, so checking what lies behind the name is not enough either.
    for (auto& c : std::vector<Case> {
             { "a byte changed", [&] { auto other = bytes; other[20] = 'X'; file.replaceWithData (other.getData(), other.getSize()); } },
             { "cut short", [&] { file.replaceWithData (bytes.getData(), bytes.getSize() - 1); } },
             { "writable by others", [&] { chmod (file.getFullPathName().toRawUTF8(), 0777); } },
             { "not executable", [&] { chmod (file.getFullPathName().toRawUTF8(), 0600); } },
             { "a link to the program", [&] {
                   const auto real = folder.getChildFile ("real");
                   real.replaceWithData (bytes.getData(), bytes.getSize());
                   chmod (real.getFullPathName().toRawUTF8(), 0700);
                   file.deleteFile();
                   real.createSymbolicLink (file, true); } },
         })
    {
        // Every round starts from an intact copy, so the refusals that follow come from this
        // round's damage and not from an earlier one.
        ASSERT_TRUE (HandlerFiles::install (file, programOf (bytes))) << c.what;
        c.spoil();
        EXPECT_FALSE (HandlerFiles::isIntact (file, programOf (bytes))) << c.what;
        EXPECT_EQ (HandlerFiles::start (file, programOf (bytes), "touch", {}), nullptr) << c.what << ": never started";
        ASSERT_TRUE (HandlerFiles::install (file, programOf (bytes))) << c.what;
        EXPECT_TRUE (HandlerFiles::isIntact (file, programOf (bytes))) << c.what;
        // The link itself has to give way to a regular file; writing through it would leave the
        // name pointing elsewhere.
        EXPECT_FALSE (file.isSymbolicLink()) << c.what;
    }

    EXPECT_FALSE (HandlerFiles::install (file, {}));
}

TEST_F (HandlerFileRules, APathWithBlanksIsOneArgument)
{
    // Makes sure that the folder's path has a blank in it, as the test would otherwise say less
    // about the program's own path.
    ASSERT_TRUE (folder.getFullPathName().contains (" "));
    ASSERT_TRUE (HandlerFiles::install (file, programOf (bytes)));

    const auto made = folder.getChildFile ("a pipe with blanks");
    // Were the argument split at its blanks, touch would make several files with other names and
    // the one looked for below would not exist.
    auto process = HandlerFiles::start (file, programOf (bytes), "touch", { made.getFullPathName() });
    ASSERT_NE (process, nullptr);
    EXPECT_TRUE (process->waitForProcessToFinish (5000));
    EXPECT_TRUE (made.existsAsFile());
}

TEST_F (HandlerFileRules, WhatStartsIsTheProgramThatWasChecked)
{
    // Another program keeps taking the handler's name and giving it back while the handler is
    // started again and again: each start runs the checked program or nothing, never the other.
    ASSERT_TRUE (HandlerFiles::install (file, programOf (bytes)));
    const auto impostor = folder.getChildFile ("impostor"), original = folder.getChildFile ("original");
    // touch makes a file and mkdir makes a directory from the same single argument, so what
    // appears at the path tells which of the two programs ran.
    const auto mkdirBytes = programBytes ("/usr/bin/mkdir");
    ASSERT_TRUE (impostor.replaceWithData (mkdirBytes.getData(), mkdirBytes.getSize()));
    chmod (impostor.getFullPathName().toRawUTF8(), 0700);

    std::atomic<bool> swapping { true };
    std::thread swapper ([&]
    {
        // One round moves the checked program aside, puts the other in its place, and then undoes
        // both steps. Between the renames there are moments when nothing bears the handler's name,
        // and a start that falls into one may give null.
        while (swapping)
        {
            ::rename (file.getFullPathName().toRawUTF8(), original.getFullPathName().toRawUTF8());
            ::rename (impostor.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8());
            ::rename (file.getFullPathName().toRawUTF8(), impostor.getFullPathName().toRawUTF8());
            ::rename (original.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8());
        }
    });

    int started = 0;
    for (int i = 0; i < 300; ++i)
    {
        const auto made = folder.getChildFile ("made " + juce::String (i));
        if (auto process = HandlerFiles::start (file, programOf (bytes), "touch", { made.getFullPathName() }))
        {
            // Counted so that the test cannot pass by refusing every start; at least one of the
            // 300 has to succeed.
            ++started;
            ASSERT_TRUE (process->waitForProcessToFinish (5000));
            EXPECT_FALSE (made.isDirectory()) << "the other program ran in the handler's place";
        }
    }
    // The swapping thread loops until this is cleared, so it has to come before the join.
    swapping = false;
    swapper.join();
    EXPECT_GT (started, 0);
}

TEST_F (HandlerFileRules, AFolderEveryUserMayChangeStartsNoHandler)
{
    ASSERT_TRUE (HandlerFiles::install (file, programOf (bytes)));

    // The group's write (umask 002) changes nothing of what runs; everyone's does not start.
    struct Case { mode_t mode; bool starts; };
    // What decides is the write bit for others, the 2 in the last digit. 0775 ends in 5, read and
    // enter, and starts; 0757 ends in 7, which includes the 2, and does not. The sticky bit in
    // 01777 makes no difference.
    for (auto c : { Case { 0755, true }, Case { 0775, true }, Case { 0770, true }, Case { 0700, true },
                    Case { 0757, false }, Case { 0777, false }, Case { 01777, false } })
    {
        const auto what = juce::String::formatted ("mode %o", (unsigned) c.mode);
        const auto made = folder.getChildFile ("made " + what);
        chmod (folder.getFullPathName().toRawUTF8(), c.mode);
        auto process = HandlerFiles::start (file, programOf (bytes), "touch", { made.getFullPathName() });
        const auto problem = HandlerFiles::folderProblem (folder);
        // Put back before any check, so that the next round and the removal of the folder find it
        // in its usual mode. Both the start and folderProblem have to come before this line to see
        // the mode under test.
        chmod (folder.getFullPathName().toRawUTF8(), 0755);

        EXPECT_EQ (process != nullptr, c.starts) << what;
        EXPECT_EQ (problem.contains ("may be changed by other users"), ! c.starts) << what;
        if (process != nullptr)
        {
            EXPECT_TRUE (process->waitForProcessToFinish (5000)) << what;
        }
        EXPECT_EQ (made.existsAsFile(), c.starts) << what;
    }
}

//==============================================================================
class FramedPipeEnds : public TempDataFolderTest
{
protected:
    struct Recorder : FramedPipe::Listener
    {
        void frameReceived (const juce::MemoryBlock& p) override { std::scoped_lock g (lock); frames.push_back (p); }
        void connectionBroken (const juce::String& why) override { std::scoped_lock g (lock); brokenBecause = why; }
        // Taken under the same lock as the writes, so a test can poll it while frames are still
        // coming in.
        size_t count() { std::scoped_lock g (lock); return frames.size(); }
        juce::String why() { std::scoped_lock g (lock); return brokenBecause; }
        std::mutex lock;
        std::vector<juce::MemoryBlock> frames;
        juce::String brokenBecause;
    };

    FramedPipeEnds()
    {
        folder = data.home().getChildFile ("pipes");
        folder.createDirectory();
        // createDirectory leaves the mode to the umask, so it is set here to the owner's alone.
        chmod (folder.getFullPathName().toRawUTF8(), 0700);
        path = folder.getChildFile ("p").getFullPathName();
    }

    static bool waitFor (const std::function<bool()>& condition) { return Patience::sleepUntil (condition); }

    juce::File folder;
    juce::String path;
    Recorder server, client;
};

TEST_F (FramedPipeEnds, FramesArriveWholeAndInOrderFromManyThreads)
{
    FramedPipe a (HandlerFrames::pipeServerMagic, 1000, server), b (HandlerFrames::pipeServerMagic, 1000, client);
    ASSERT_TRUE (a.create (path));
    ASSERT_TRUE (b.connect (path));

    // A pipe that stays quiet for a while is still there afterwards.
    juce::Thread::sleep (200);

    // The payloads run from 1 to 6001 bytes in steps of 1000. Linux keeps a write to a pipe in one
    // piece only up to 4096 bytes, so the largest could mix if the senders were not kept apart.
    // Filling each with its thread's number makes a mixture visible.
    constexpr int threads = 4, perThread = 200;
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t)
        senders.emplace_back ([&, t]
        {
            for (int i = 0; i < perThread; ++i)
            {
                juce::MemoryBlock payload ((size_t) (1 + (i % 7) * 1000), false);
                payload.fillWith ((juce::uint8) t);
                b.send (payload);
            }
        });
    for (auto& s : senders)
        s.join();

    ASSERT_TRUE (waitFor ([&] { return server.count() == threads * perThread; }));
    // Read without the lock: all 800 frames have been counted and the senders have been joined, so
    // nothing is added any more.
    for (auto& frame : server.frames)
    {
        const auto* bytes = static_cast<const juce::uint8*> (frame.getData());
        EXPECT_TRUE (std::all_of (bytes, bytes + frame.getSize(), [&] (auto v) { return v == bytes[0]; })) << "frames never interleave";
    }
    EXPECT_TRUE (server.why().isEmpty());
}

TEST_F (FramedPipeEnds, AMalformedFrameBreaksTheConnectionCleanly)
{
    struct Case { const char* what; juce::uint32 magic, length; const char* why; };
    // The last entry is one byte over the limit and so tests the boundary itself, where the 4 GB
    // length is far beyond it.
    for (auto& c : std::vector<Case> {
             { "another magic", HandlerFrames::childProcessMagic, 4, "wrong magic" },
             { "a length of 4 GB", HandlerFrames::pipeServerMagic, 0xffffffff, "longer than any message" },
             { "a length just too long", HandlerFrames::pipeServerMagic, HandlerFrames::maxPayloadSize + 1, "longer than any message" },
         })
    {
        // A listener for each round keeps one round's frames and reason out of the next. It is
        // declared before the pipe that reports to it and so outlives it.
        Recorder listener;
        FramedPipe end (HandlerFrames::pipeServerMagic, 100, listener);
        ASSERT_TRUE (end.create (path)) << c.what;

        juce::NamedPipe peer;
        ASSERT_TRUE (peer.openExisting (path));
        const juce::uint32 header[2] = { c.magic, c.length };
        // Eight bytes of header and no payload: the connection has to break on the header alone,
        // without waiting for the bytes it announces.
        ASSERT_EQ (peer.write (header, sizeof (header), 100), (int) sizeof (header));

        EXPECT_TRUE (waitFor ([&] { return listener.why().isNotEmpty(); })) << c.what;
        EXPECT_TRUE (listener.why().contains (c.why)) << c.what << ": " << listener.why();
        EXPECT_EQ (listener.count(), 0u) << c.what;
        EXPECT_FALSE (end.isOpen());
        EXPECT_FALSE (end.send (PipeServerMessages::textPayload ("quit"))) << "nothing more goes out";
        // Gives the path back, because the next round creates its pipe under the same name and
        // create fails on a pipe that exists.
        end.close();
    }
}

TEST_F (FramedPipeEnds, APipeThatExistsBelongsToItsMaker)
{
    FramedPipe first (HandlerFrames::pipeServerMagic, 50, server), second (HandlerFrames::pipeServerMagic, 50, client);
    ASSERT_TRUE (first.create (path));
    EXPECT_FALSE (second.create (path)) << "a second handler never takes over an editor's pipe";
    EXPECT_TRUE (first.isOpen());

    // A send with nobody at the other end fails in time, without breaking anything.
    EXPECT_FALSE (first.send (PipeServerMessages::textPayload ("x")));
    EXPECT_TRUE (first.isOpen());
}

//==============================================================================
/** The editor's reading of what its handler sends, without a handler. */
class HandlerLinkReceiver : public testing::Test, protected HandlerLink::Owner
{
protected:
    // MIDI, counts and a loss all go into one list as text, so a single comparison covers what
    // arrived, in what order, and that nothing else did.
    void midiFromHandler (const juce::MidiMessage& m) override { received.add (juce::String::toHexString (m.getRawData(), m.getRawDataSize(), 0)); }
    void partialSysexFromHandler (int count) override { received.add ("count " + juce::String (count)); }
    void handlerLost (const juce::StringArray&) override { received.add ("lost"); }
    // Runs the hand-over at once on the calling thread; there is no message loop here to pass it
    // to.
    void answerArrivedLate (std::function<void()> handOver) override { handOver(); }

    juce::StringArray received;
};

TEST_F (HandlerLinkReceiver, OnlyMidiAndCountsReachTheDispatcher)
{
    HandlerLink::Settings settings;
    settings.mode = TransportMode::pipeConnection;
    HandlerLink link (settings, *this);

    const auto note = PipeServerMessages::midiPayload (juce::MidiMessage (0x90, 0x3c, 0x64));
    // Three of the nine get through. The count without a number is read as 0 and still passed on.
    // The type 2 note is dropped here, although the handler plays that type when the editor sends
    // it, and so is the note that lacks its last byte.
    for (auto& payload : { note,
                           PipeServerMessages::textPayload ("numBytesSoFar::4096"),
                           PipeServerMessages::textPayload ("numBytesSoFar::"),
                           PipeServerMessages::keepAlivePayload(),
                           PipeServerMessages::textPayload ("openMidiIn-OK"),
                           PipeServerMessages::textPayload ("something else"),
                           PipeServerMessages::payload (2, "\x90\x3c\x64", 3),
                           PipeServerMessages::payload (1, "\x90\x3c", 2),
                           juce::MemoryBlock() })
        link.pipeMessageReceived (payload);

    EXPECT_EQ (received, (juce::StringArray { "903c64", "count 4096", "count 0" }));
}
