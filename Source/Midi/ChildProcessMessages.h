#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <optional>

/** The payloads of the child-process connection: three 8-byte control messages, and trees
    without children in JUCE's binary ValueTree form, holding only integer and text properties. */
namespace ChildProcessMessages
{
    constexpr size_t controlMessageSize = 8;
    constexpr const char* startMessage = "__ipc_st";
    constexpr const char* pingMessage = "__ipc_p_";
    constexpr const char* killMessage = "__ipc_k_";

    bool isControlMessage (const juce::MemoryBlock& payload, const char* which);
    juce::MemoryBlock controlMessage (const char* which);

    /** A tree in JUCE's binary stream form. */
    juce::MemoryBlock toPayload (const juce::ValueTree& tree);
    /** The tree of a payload when it is one well-formed tree of the kind this connection
        carries (a type, integer and text properties, no children, nothing after it); an
        invalid tree otherwise. Lengths and counts are checked against the payload before
        anything is allocated, which JUCE's own reader does not do. */
    juce::ValueTree fromPayload (const juce::MemoryBlock& payload);

    //============================================================================== the trees
    constexpr const char* openInputPrefix = "openMidiIn::";
    constexpr const char* openOutputPrefix = "openMidiOut::";

    constexpr const char* slaveConnectedType = "SlaveConnected";
    /** The answer to each start message. */
    juce::ValueTree slaveConnected();
    juce::ValueTree quit();
    /** "MidiMessage": the bytes as base-64 text in "MidiData", with the message's channel in
        "Channel" (0 for a system message) when withChannel. */
    juce::ValueTree midiMessage (const juce::MidiMessage& message, bool withChannel);
    juce::ValueTree partialSysex (int numBytesSoFar);
    juce::ValueTree openInput (const juce::String& deviceName, int which);
    juce::ValueTree openOutput (const juce::String& deviceName);
    juce::ValueTree reply (const juce::String& typeText);

    /** "openMidiIn-" + role + "-OK", "openMidiIn-FAIL", "openMidiOut-OK", "openMidiOut-FAIL". */
    juce::String inputReplyText (bool opened, int role);
    juce::String outputReplyText (bool opened);

    /** The message of a "MidiMessage" tree, when "MidiData" holds one whole MIDI message. With
        applyChannel, a channel message takes the channel of "Channel" when that is 1 to 16. */
    std::optional<juce::MidiMessage> midiMessageFrom (const juce::ValueTree& tree, bool applyChannel);

    /** The bytes of JUCE's base-64 text form ("count.chars"), when the text is exactly that for
        a count within the connection's limit. */
    std::optional<juce::MemoryBlock> fromBase64 (const juce::String& text);
}
