#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "ChildProcessConnection.h"
#include "FramedPipe.h"
#include "HandlerPrograms.h"
#include "HandlerReceipts.h"
#include "MidiPorts.h"
#include "PipeWriter.h"
#include <condition_variable>
#include <map>
#include <optional>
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

    An open request waits a moment for the handler's answer, so a port the handler could not
    open is reported as failed. The handler tries a busy device for about a second, and
    answers its requests in order: an answer that does not come within the moment (or that
    waits behind another one) goes to the requester later, on the message thread, so no caller
    waits long. Everything for the handler is written by a thread of the link's own, so no
    caller waits for a handler that has stopped reading. A handler that stops (it ended, was
    killed, or its pipe broke) is noticed at once: the ports count as closed and the owner is
    told once. */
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
        /** Runs an open's answer that came after its requester stopped waiting, on the message
            thread (not at all once the owner has gone). Called on the connection's thread. */
        virtual void answerArrivedLate (std::function<void()> handOver) = 0;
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
        /** How long an open request waits for the handler's answer before it leaves the answer
            to come later (the handler itself tries a busy device for about 1 s). */
        int replyWaitMs = 100;
    };

    /** Writes the pipe-server program into the data folder unless an intact copy is there. */
    static bool installPipeServer (const juce::File& dataFolder, const HandlerPrograms& programs);

    HandlerLink (Settings settings, Owner& owner);
    /** Ends the link as end() does, within a second, unless it was ended already. */
    ~HandlerLink() override;

    /** The instance closes: tells the handler to quit (behind what it has been sent, which it
        plays first), ends the process if it has not gone by that time (the millisecond counter),
        and closes the pipe. Once. */
    void end (juce::uint32 goneBy);

    /** Starts and connects the handler; false when it could not be reached (in the pipe mode
        with the alert the warnings allow). Message thread, once. */
    bool start();

    TransportMode getMode() const { return settings.mode; }
    juce::File getProgramFile() const;
    bool isConnected() const { return connected && ! lost; }
    /** Whether an answer of the handler is still to come, or has come and is on its way to its
        requester on the message thread. */
    bool hasAnswersToCome() const;

    //============================================================================== PortRoute
    Answer openInput (Input slot, const juce::String& name, LateAnswer lateAnswer) override;
    Answer openOutput (const juce::String& name, LateAnswer lateAnswer) override;
    void closeInput (Input slot) override;
    /** The handler lets go of its output too: an open request that names no device. */
    void closeOutput() override;
    /** Nothing on the wire: the device watch opens each remembered port again right after,
        and each open lets go of the port its role held. */
    void closeAll() override {}
    /** The instrument's input: what it relays is dropped here. The keyboard controller's input
        plays on the handler's output without passing here, so the handler lets go of it. */
    void stopInput (Input slot) override;
    bool isInputOpen (Input slot) const override;
    bool isOutputOpen() const override;
    juce::String getOpenInputName (Input slot) const override;
    juce::String getOpenOutputName() const override;
    void send (const juce::MidiMessage& message) override;
    /** Never dropped for the writer's backlog, as the handler's own messages are not. */
    void sendEnding (const juce::MidiMessage& message) override;
    /** The message, and right behind it in the same write the request for its receipt (see
        HandlerReceipts). A write to the handler that fails, the handler's loss, and a request for
        the output (the handler lets go of its output first) void the receipts still to come. */
    bool sendForReceipt (const juce::MidiMessage& message, Receipt receipt) override;
    bool feedsAHandlersCable() const override { return true; }

    //============================================================================== the wire
    /** Pipe connection: one frame of the type byte and the data, handed to the link's writer;
        false when the link cannot write it at all (another mode, or the handler is gone). */
    bool sendMessageToPipe (juce::uint8 type, const juce::MemoryBlock& data);
    /** Child process: the tree in its binary form, handed to the writer as above. */
    bool sendMessageToPipe (const juce::ValueTree& tree);
    /** What arrived on the pipe connection (the connection's thread). */
    void pipeMessageReceived (const juce::MemoryBlock& payload);
    /** What arrived on the child-process connection (the connection's thread). */
    void childMessageReceived (const juce::MemoryBlock& payload);

private:
    /** The three ports the handler holds for the instance, by index. */
    enum Port { instrumentInput = 0, keyboardInput = 1, output = 2 };
    static Port portOf (Input slot) { return slot == Input::instrument ? instrumentInput : keyboardInput; }

    /** What the instance knows of one of the handler's ports. */
    struct PortState
    {
        juce::String name;
        bool opening = false, open = false;
        juce::uint64 latestRequest = 0;   // only the answer to the latest request sets the state
    };

    /** One request the handler has still to answer. */
    struct Request
    {
        Port port;
        juce::String name;
        bool closes = false;        // a request that only lets go of the port
        LateAnswer lateAnswer;
        bool requesterWaits = true;
        std::optional<bool> answer;
    };

    bool startPipeServer();
    bool startChildProcess();
    /** The plain reasons a handler is not started at all; false (after telling the user, when
        the warnings allow it) when one holds. */
    bool canStartHandler (const juce::File& program);
    void warn (const juce::String& title, const juce::String& text) const;
    /** Hands the writer the goodbye: "quit", and in the child mode the kill message after it. */
    void sayGoodbye();
    /** Gives the handler that long to end by itself, then ends it, and waits until it has gone. */
    void endProcess (int waitMs);
    void removePipeFiles();

    /** The write of one request, in the form of the link's mode. */
    PipeWriter::Write openRequest (const juce::String& pipeText, const juce::ValueTree& childTree);
    bool writeText (const juce::String& text);
    bool writePayload (juce::uint8 type, const void* data, size_t size);
    bool writeTree (const juce::ValueTree& tree);
    /** A MIDI message for the handler's output; a handler that does not take it is taken for
        stopped. */
    bool writeMidi (const juce::MidiMessage& message);
    /** The message, then the request for its receipt. */
    bool writeForReceipt (const juce::MidiMessage& message, juce::uint64 receipt);
    /** "init" to a pipe server, the start message to a child: what the handler answers once its
        cable has carried what came before. */
    bool writeReceiptRequest();
    /** Sends a request for a port and, for an open that waits behind no other answer or write,
        waits a moment for its answer. */
    Answer request (Port port, const juce::String& name, bool closes, PipeWriter::Write sendIt, LateAnswer lateAnswer);
    void replyArrived (bool opened);
    /** A request that could not be written fails as if the handler had said so. */
    void requestNotWritten (juce::uint64 number);
    /** Hands an answer to its requester: the one waiting, or later on the message thread. Called with replyLock held. */
    void answer (std::map<juce::uint64, Request>::iterator found, bool opened);
    void setPortState (Port port, juce::uint64 number, const juce::String& name, bool opening, bool open);
    /** Whether a message for the instrument is to go to the handler now. */
    bool outputTakesMessages() const;
    PipeWriter::Write messageWrite (const juce::MidiMessage& message);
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
    std::unique_ptr<StartedHandler> process;
    FramedPipe pipe;
    ChildProcessConnection child;

    std::atomic<bool> connected { false }, lost { false }, ending { false };
    std::atomic<bool> inputStopped { false };
    mutable std::mutex stateLock;
    PortState ports[3];

    std::shared_mutex deliveryLock;
    std::mutex requestLock;
    mutable std::mutex replyLock;
    std::condition_variable replyChanged;
    juce::uint64 requestsSent = 0;
    std::map<juce::uint64, Request> requests;
    std::atomic<int> lateAnswersOnTheirWay { 0 };

    HandlerReceipts receipts;

    // Last, so it is gone before anything it writes to.
    PipeWriter writer;

    JUCE_DECLARE_NON_COPYABLE (HandlerLink)
};
