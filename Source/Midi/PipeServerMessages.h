#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <optional>

/** The payloads of the pipe-server connection: a type byte, then UTF-8 text (type 0) or the raw
    bytes of one MIDI message (types 1 and 2). Commands and replies are texts. */
namespace PipeServerMessages
{
    enum Type : juce::uint8
    {
        text = 0,
        midi = 1,
        midiAlso = 2   // played like type 1; the editor itself sends type 1
    };

    /** Sent by the handler with no type byte, in answer to each "init", once its cable has
        carried what came before that. */
    constexpr const char* keepAliveText = "Kolt9MidiPortHandlerApplication : activeSense";
    constexpr const char* initText = "init";
    constexpr const char* quitText = "quit";

    juce::MemoryBlock payload (juce::uint8 type, const void* data, size_t size);
    juce::MemoryBlock textPayload (const juce::String& text);
    juce::MemoryBlock midiPayload (const juce::MidiMessage& message);
    juce::MemoryBlock keepAlivePayload();
    bool isKeepAlive (const juce::MemoryBlock& payload);

    //============================================================================== editor to handler
    /** "openMidiIn::" + name + "::" + which; which 1 is the instrument input, 2 the keyboard
        controller's ("None" in role 2 closes it). */
    juce::String openInputText (const juce::String& deviceName, int which);
    /** "openMidiOut::" + name. */
    juce::String openOutputText (const juce::String& deviceName);

    struct Command
    {
        enum class Kind { ignored, quit, init, openOutput, openInput };
        Kind kind = Kind::ignored;
        juce::String deviceName;
        int role = 0;
    };

    /** The handler's reading of a text: exactly "quit"; exactly "init"; "openMidiOut::" and the
        name; "openMidiIn::" with the name up to the last "::" and the role after it (read like
        String::getIntValue, 0 without digits). Anything else is ignored. */
    Command parseCommand (const juce::String& text);

    //============================================================================== handler to editor
    enum class Reply { none, inputOpened, inputFailed, outputOpened, outputFailed };
    juce::String replyText (Reply reply);
    Reply parseReply (const juce::String& text);

    /** "numBytesSoFar::" + the count: part of a SysEx message has arrived. */
    juce::String partialCountText (int numBytesSoFar);
    /** The count of such a text (0 when no digits follow the prefix); nothing for other texts. */
    std::optional<int> parsePartialCount (const juce::String& text);

    /** A received payload split into its type byte and its data. */
    struct Received
    {
        int type = -1;   // -1: an empty payload
        const juce::uint8* data = nullptr;
        size_t size = 0;

        juce::String text() const { return juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size); }
    };
    Received split (const juce::MemoryBlock& payload);

    /** The bytes as one MIDI message when they are exactly one complete, well-formed message
        (a status byte, its data bytes, a SysEx message from F0 to F7); nothing otherwise. */
    std::optional<juce::MidiMessage> midiMessageFrom (const juce::uint8* data, size_t size);
}
