#pragma once

#include "MidiBackend.h"
#include <atomic>
#include <functional>
#include <mutex>

/** Where the instrument's ports are opened and its messages sent: in this process (MidiPorts),
    or by the MIDI port handler on the editor's behalf (HandlerLink). */
class PortRoute
{
public:
    enum class Input
    {
        instrument = 1,
        keyboardController = 2
    };

    /** What an open knows when it returns: the port opened, it did not, or the answer is still
        to come (from a MIDI port handler that is still trying the device). */
    enum class Answer
    {
        opened,
        failed,
        toCome
    };
    /** Receives an answer that was still to come, on the message thread. */
    using LateAnswer = std::function<void (bool opened)>;

    virtual ~PortRoute() = default;

    /** Opens the device of that name in the slot, in place of the port it held. An answer still
        to come goes to lateAnswer when it arrives. */
    virtual Answer openInput (Input slot, const juce::String& name, LateAnswer lateAnswer) = 0;
    virtual Answer openOutput (const juce::String& name, LateAnswer lateAnswer) = 0;
    virtual void closeInput (Input slot) = 0;
    virtual void closeOutput() = 0;
    /** Before the device watch reopens the remembered ports. */
    virtual void closeAll() = 0;
    /** No more messages arrive from the slot's port after this returns, until it is opened again. */
    virtual void stopInput (Input slot) = 0;

    virtual bool isInputOpen (Input slot) const = 0;
    virtual bool isOutputOpen() const = 0;
    /** The name the slot's port was opened under (or is being opened under); empty when it holds none. */
    virtual juce::String getOpenInputName (Input slot) const = 0;
    virtual juce::String getOpenOutputName() const = 0;

    /** Sends on the open output; drops the message when none is open. Any thread. */
    virtual void send (const juce::MidiMessage& message) = 0;
    /** The same for a message of the close's own (what silences the instrument, the goodbye),
        which no backlog of other messages may drop. */
    virtual void sendEnding (const juce::MidiMessage& message) { send (message); }
    /** Told once whether a MIDI port handler's cable carried a message. */
    using Receipt = std::function<void (bool carried)>;
    /** For a route that feeds a handler's cable: sends the message, and tells the receipt once
        the handler has shown that its cable carried it, or once it no longer can. False when
        nothing was sent (no output open); the receipt is then never told. */
    virtual bool sendForReceipt (const juce::MidiMessage& message, Receipt receipt)
    {
        juce::ignoreUnused (message, receipt);
        return false;
    }
    /** Whether the output is a MIDI cable of this process, so that messages are paced on their
        way to it; a MIDI port handler paces its own. */
    virtual bool isCable() const { return false; }
    /** Whether everything for the output goes to a MIDI port handler, which plays it on a cable
        that it paces by the same rules. */
    virtual bool feedsAHandlersCable() const { return false; }
    /** Whether a long SysEx goes to the output in pieces (a MIDI cable of this process), or whole. */
    virtual bool takesSysexInPieces() const { return false; }
    /** One piece of a long SysEx; false when it was not written. */
    virtual bool sendSysexPiece (const juce::uint8* data, int size)
    {
        juce::ignoreUnused (data, size);
        return false;
    }
};

/** The instrument's three port slots (its input, a keyboard controller's input, its output) and
    the device lists they are opened from.

    Opening and closing run on the message thread. Sending is safe from any thread, also while
    the output is being replaced: a send and a replacement never overlap, so no message goes to a
    port that is being closed. The inputs' MIDI threads learn which slot a message came from by
    the port itself. */
class MidiPorts : public PortRoute
{
public:
    MidiPorts (MidiBackend& backend, MidiPortListener& listener);
    ~MidiPorts() override;

    /** Refreshes both device lists, each made unique (" 2", " 3", ... appended to repeats). */
    void rescan();
    juce::StringArray getInputNames() const;
    juce::StringArray getOutputNames() const;

    /** How many devices the system lists now. */
    int countInputDevices();
    int countOutputDevices();

    /** Opens and starts the device of that name in the slot, in place of the one it held; true
        when it is open. The slot is closed first, so when the opening fails it stays empty. The
        name is looked up in the device list as it stands now, so a device that moved in the
        system's order since the last rescan is still the one opened. */
    bool openInput (Input slot, const juce::String& name);
    bool openOutput (const juce::String& name);
    /** The same, answered at once. */
    Answer openInput (Input slot, const juce::String& name, LateAnswer) override { return openInput (slot, name) ? Answer::opened : Answer::failed; }
    Answer openOutput (const juce::String& name, LateAnswer) override { return openOutput (name) ? Answer::opened : Answer::failed; }
    void closeInput (Input slot) override;
    void closeOutput() override;
    void closeAll() override;
    /** No more messages arrive from the slot's port after this returns. */
    void stopInput (Input slot) override;

    bool isInputOpen (Input slot) const override;
    bool isOutputOpen() const override;
    /** The name the open port of a slot was opened under; empty when the slot is empty. Message thread. */
    juce::String getOpenInputName (Input slot) const override { return slot == Input::instrument ? instrumentInputName : keyboardInputName; }
    juce::String getOpenOutputName() const override { return outputName; }

    /** Which slot the port that delivered a message sits in; false for a port that is no
        longer in a slot (one that is being closed). Any thread. */
    bool findSlot (const MidiInputPort& port, Input& slot) const noexcept;

    void send (const juce::MidiMessage& message) override;
    bool isCable() const override { return outputIsCable; }
    bool takesSysexInPieces() const override { return outputTakesPieces; }
    /** A piece that continues a SysEx begun on an output that has closed since is refused: an
        output that closes in the middle of a SysEx ends it with F7 first, so the instrument
        drops it. So does a piece the output refuses: the SysEx ends there. */
    bool sendSysexPiece (const juce::uint8* data, int size) override;

    /** The unique-name rule: each later repeat of an entry gets a blank and 2, 3, ... */
    static juce::StringArray makeUnique (juce::StringArray names);

private:
    std::unique_ptr<MidiInputPort>& holder (Input slot) { return slot == Input::instrument ? instrumentInput : keyboardInput; }
    std::atomic<MidiInputPort*>& identity (Input slot) { return slot == Input::instrument ? instrumentIdentity : keyboardIdentity; }
    juce::String& inputNameOf (Input slot) { return slot == Input::instrument ? instrumentInputName : keyboardInputName; }

    MidiBackend& backend;
    MidiPortListener& listener;

    mutable std::mutex listLock;
    juce::StringArray inputNames, outputNames;

    std::unique_ptr<MidiInputPort> instrumentInput, keyboardInput;
    juce::String instrumentInputName, keyboardInputName, outputName;
    std::atomic<MidiInputPort*> instrumentIdentity { nullptr }, keyboardIdentity { nullptr };

    mutable std::mutex outputLock;
    std::unique_ptr<MidiOutputPort> output;
    std::atomic<bool> outputOpen { false }, outputIsCable { false }, outputTakesPieces { false };
    bool sysexUnfinished = false;   // a piece starting a SysEx went out, its last has not
};
