#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "ChildProcessConnection.h"
#include "FramedPipe.h"
#include "HandlerPrograms.h"
#include "MidiPorts.h"
#include <condition_variable>
#include <map>
#include <shared_mutex>

/** How an instance reaches the MIDI ports, chosen once from the property "pluginMIDIPort". */
enum class TransportMode
{
    directAccess = 0,    // the processor opens the ports itself
    childProcess = 1,    // "Kolt9 MidiPortHandlerChild", the instance's child, over the child-process connection
    pipeConnection = 2   // "Kolt 9 MidiPortHandler", over a pipe of the instance's own
};

/** An instance's link to its MIDI port handler: it writes and checks the handler program,
    starts it with a pipe of its own in the user's private folder, opens the ports through it,
    sends it every message for the instrument and hands what it relays to the owner, and tells
    it to quit at the end.

    An open request waits for the handler's answer, so a port the handler could not open is
    reported as failed. A handler that stops (it ended, was killed, or its pipe broke) is
    noticed at once: the ports count as closed and the owner is told once. */
class HandlerLink : public PortRoute,
                    private FramedPipe::Listener,
                    private ChildProcessConnection::Listener,
                    private juce::Thread
{
public:
    /** What the link needs from the instance that owns it. */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        /** A message from the instrument's input, on the connection's thread. */
        virtual void midiFromHandler (const juce::MidiMessage& message) = 0;
        /** Part of a SysEx message has arrived at the handler, on the connection's thread. */
        virtual void partialSysexFromHandler (int numBytesSoFar) = 0;
        /** The handler has gone; the ports named were open through it. Any thread, at most once. */
        virtual void handlerLost (const juce::StringArray& lostPorts) = 0;
    };

    static constexpr const char* propertyKey = "pluginMIDIPort";
    static constexpr const char* childIdentifier = "Kolt9EditorUID";

    /** The mode of a new instance. The standalone application always opens its ports itself and
        never reads the property; a plug-in without the property stores "directAccess", and
        "childProcess" gives the pipe connection in Ableton Live. */
    static TransportMode chooseMode (juce::PropertiesFile& properties, bool standalone, bool abletonLive);

    struct Settings
    {
        TransportMode mode = TransportMode::directAccess;
        juce::File dataFolder;
        HandlerPrograms programs;
        /** "MidiPortWarnings": whether a handler that cannot be reached is reported. */
        bool warnings = true;
        /** How long an open request waits for the handler's answer (the handler itself tries for about 1 s). */
        int replyTimeoutMs = 3000;
    };

    /** Writes the pipe-server program into the data folder unless an intact copy is there. */
    static bool installPipeServer (const juce::File& dataFolder, const HandlerPrograms& programs);

    HandlerLink (Settings settings, Owner& owner);
    /** Tells the handler to quit, closes the pipe and makes sure the process ends. */
    ~HandlerLink() override;

    /** Starts and connects the handler; false when it could not be reached (in the pipe mode
        with the alert the warnings allow). Message thread, once. */
    bool start();

    TransportMode getMode() const { return settings.mode; }
    juce::File getProgramFile() const;
    bool isConnected() const { return connected && ! lost; }

    //============================================================================== PortRoute
    bool openInput (Input slot, const juce::String& name) override;
    bool openOutput (const juce::String& name) override;
    void closeInput (Input slot) override;
    void closeOutput() override;
    /** Nothing on the wire: the device watch opens each remembered port again right after,
        and each open lets go of the port its role held. */
    void closeAll() override {}
    void stopInput (Input slot) override;
    bool isInputOpen (Input slot) const override;
    bool isOutputOpen() const override;
    void send (const juce::MidiMessage& message) override;

    //============================================================================== the wire
    /** Pipe connection: one frame of the type byte and the data; whether it was all written. */
    bool sendMessageToPipe (juce::uint8 type, const juce::MemoryBlock& data);
    /** Child process: the tree in its binary form. */
    bool sendMessageToPipe (const juce::ValueTree& tree);
    /** What arrived on the pipe connection (the connection's thread). */
    void pipeMessageReceived (const juce::MemoryBlock& payload);
    /** What arrived on the child-process connection (the connection's thread). */
    void childMessageReceived (const juce::MemoryBlock& payload);

private:
    bool startPipeServer();
    bool startChildProcess();
    void sendQuit();
    void endProcess (bool letItTakeItsLeave);

    bool sendOpenRequest (const juce::String& pipeText, const juce::ValueTree& childTree);
    bool sendText (const juce::String& text);
    /** Sends an open request and, unless fireAndForget, waits for the handler's answer. */
    bool request (const std::function<bool()>& sendIt, bool fireAndForget);
    void replyArrived (bool opened);
    /** Hands a message from the instrument's input on, unless that input is stopped. */
    void deliver (const std::function<void()>& handOn);
    void reportLost();

    // FramedPipe::Listener (pipe connection)
    void frameReceived (const juce::MemoryBlock& payload) override { pipeMessageReceived (payload); }
    void connectionBroken (const juce::String&) override { reportLost(); }
    // ChildProcessConnection::Listener
    void messageReceived (const juce::MemoryBlock& payload) override { childMessageReceived (payload); }
    void connectionLost() override { reportLost(); }
    // The process watch.
    void run() override;

    Settings settings;
    Owner& owner;
    juce::String pipePath;
    std::unique_ptr<juce::ChildProcess> process;
    FramedPipe pipe;
    ChildProcessConnection child;

    std::atomic<bool> connected { false }, lost { false }, ending { false };
    std::atomic<bool> inputOpen[2] {}, outputOpen { false }, inputStopped { false };
    mutable std::mutex namesLock;
    juce::String inputNames[2], outputName;

    std::shared_mutex deliveryLock;
    std::mutex requestLock, replyLock;
    std::condition_variable replyChanged;
    juce::uint64 requestsSent = 0, repliesReceived = 0;
    std::map<juce::uint64, bool> replies;

    JUCE_DECLARE_NON_COPYABLE (HandlerLink)
};
