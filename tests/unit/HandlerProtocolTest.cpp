/*
 * Pins the byte formats and texts that the editor and its MIDI port handler exchange, over a pipe
 * connection and over a child-process connection. Small helpers build blocks of bytes by hand, and
 * results are compared as hex, so a failure prints the bytes that differ. The tests go from whole
 * frames, through the trees and commands those frames carry, to the MIDI messages taken from them.
 * Malformed streams and trees follow at the end, where a refusal is the expected result. The tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>
#include "JucePrinters.h"
#include "Midi/ChildProcessMessages.h"
#include "Midi/HandlerFrames.h"
#include "Midi/PipeServerMessages.h"

namespace
{
    // Takes ints so that values above 0x7f, such as 0x90, can be listed without a cast; each is
    // narrowed to one byte. An empty list gives an empty block, which stands for a message or
    // payload of no bytes.
    juce::MemoryBlock bytes (std::initializer_list<int> values)
    {
        juce::MemoryBlock block;
        for (auto v : values)
        {
            const auto b = (char) v;
            block.append (&b, 1);
        }
        return block;
    }

    // The terminating zero is not copied. Where a format has one, the expected bytes add it with
    // bytes ({ 0 }), so it stays visible in the test.
    juce::MemoryBlock text (const char* t) { return { t, std::strlen (t) }; }

    juce::MemoryBlock join (std::initializer_list<juce::MemoryBlock> parts)
    {
        juce::MemoryBlock all;
        for (auto& p : parts)
            all.append (p.getData(), p.getSize());
        return all;
    }

    // A group size of 0 puts no spaces between the bytes, and upper case matches the literals
    // below: the note-on reads "903C64".
    juce::String hex (const juce::MemoryBlock& block)
    {
        return juce::String::toHexString (block.getData(), (int) block.getSize(), 0).toUpperCase();
    }

    juce::MidiMessage noteOn() { return juce::MidiMessage (0x90, 0x3c, 0x64); }
}

TEST (HandlerFrames, EveryFormatComesOutByteForByte)
{
    using namespace HandlerFrames;
    // A header is four magic bytes and a four-byte length, low byte first. This helper fills just
    // the lowest length byte, so it serves payloads of up to 255 bytes.
    const auto pipeHeader = [] (int length) { return bytes ({ 0x2c, 0x9e, 0xb4, 0xf2, length, 0, 0, 0 }); };
    const auto childHeader = [] (int length) { return bytes ({ 0x04, 0xaf, 0x2b, 0x71, length, 0, 0, 0 }); };

    struct Case { const char* what; juce::MemoryBlock frame, expected; };
    // The length counts the payload without the eight header bytes. On the pipe, a text or MIDI
    // payload starts with a kind byte, 0 or 1: "quit" is 1 + 4 = 5 bytes and the note-on 1 + 3 =
    // 4. The keep-alive has no kind byte, so its 45 characters give 0x2d. In a tree, a property's
    // size covers its type marker: 8 for "3.PxCY" is the marker, six characters and a zero, and 5
    // for the channel is the marker and a four-byte integer.
    const std::vector<Case> cases {
        { "pipe: quit", encode (pipeServerMagic, PipeServerMessages::textPayload ("quit")),
          bytes ({ 0x2c, 0x9e, 0xb4, 0xf2, 0x05, 0, 0, 0, 0x00, 0x71, 0x75, 0x69, 0x74 }) },
        { "pipe: note-on", encode (pipeServerMagic, PipeServerMessages::midiPayload (noteOn())),
          bytes ({ 0x2c, 0x9e, 0xb4, 0xf2, 0x04, 0, 0, 0, 0x01, 0x90, 0x3c, 0x64 }) },
        { "pipe: partial count", encode (pipeServerMagic, PipeServerMessages::textPayload (PipeServerMessages::partialCountText (256))),
          join ({ pipeHeader (0x13), bytes ({ 0 }), text ("numBytesSoFar::256") }) },
        { "pipe: keep-alive", encode (pipeServerMagic, PipeServerMessages::keepAlivePayload()),
          join ({ pipeHeader (0x2d), text ("Kolt9MidiPortHandlerApplication : activeSense") }) },
        { "pipe: open input", encode (pipeServerMagic, PipeServerMessages::textPayload (PipeServerMessages::openInputText ("Zorv Kolt 9", 2))),
          join ({ pipeHeader (27), bytes ({ 0 }), text ("openMidiIn::Zorv Kolt 9::2") }) },
        { "child: ping", encode (childProcessMagic, ChildProcessMessages::controlMessage (ChildProcessMessages::pingMessage)),
          bytes ({ 0x04, 0xaf, 0x2b, 0x71, 0x08, 0, 0, 0, 0x5f, 0x5f, 0x69, 0x70, 0x63, 0x5f, 0x70, 0x5f }) },
        { "child: SlaveConnected", encode (childProcessMagic, ChildProcessMessages::toPayload (ChildProcessMessages::slaveConnected())),
          join ({ childHeader (0x11), text ("SlaveConnected"), bytes ({ 0, 0, 0 }) }) },
        { "child: MidiMessage from the editor", encode (childProcessMagic, ChildProcessMessages::toPayload (ChildProcessMessages::midiMessage (noteOn(), true))),
          join ({ childHeader (49), text ("MidiMessage"), bytes ({ 0, 0x01, 0x02 }), text ("MidiData"), bytes ({ 0, 0x01, 0x08, 0x05 }),
                  text ("3.PxCY"), bytes ({ 0 }), text ("Channel"), bytes ({ 0, 0x01, 0x05, 0x01, 0x01, 0, 0, 0, 0 }) }) },
        { "child: MidiMessagePartial", encode (childProcessMagic, ChildProcessMessages::toPayload (ChildProcessMessages::partialSysex (256))),
          join ({ childHeader (43), text ("MidiMessagePartial"), bytes ({ 0, 0x01, 0x01 }), text ("numBytesSoFar"),
                  bytes ({ 0, 0x01, 0x05, 0x01, 0x00, 0x01, 0, 0, 0 }) }) },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (hex (c.frame), hex (c.expected)) << c.what;

        // And each reads back whole, as the payload it carries.
        const auto magic = juce::ByteOrder::littleEndianInt (c.frame.getData());
        // The magic comes from the frame itself, so this half proves that the frame can be read
        // back; a wrong magic shows in the hex comparison above.
        MemoryFrameSource source (c.frame.getData(), c.frame.getSize());
        juce::MemoryBlock payload;
        // Asserted rather than expected, because the payload means nothing if no frame was read.
        ASSERT_EQ (FrameReader (magic).readNext (source, payload), FrameReader::Result::frame) << c.what;
        // Skips the eight header bytes: the 12-byte note-on frame must give back its last 4.
        EXPECT_EQ (hex (payload), hex (juce::MemoryBlock (static_cast<const char*> (c.frame.getData()) + 8, c.frame.getSize() - 8))) << c.what;
    }
}

TEST (HandlerFrames, TreesReadBackAsTheyWereWritten)
{
    // Reading back makes a new tree, so the comparison is by content and not by identity. "A::B"
    // has the separator of the text commands inside a device name, and -5 checks that a count
    // keeps its sign.
    for (auto& tree : { ChildProcessMessages::slaveConnected(), ChildProcessMessages::midiMessage (noteOn(), true),
                        ChildProcessMessages::openInput ("A::B", 2), ChildProcessMessages::openOutput ("USB MIDI 2"),
                        ChildProcessMessages::reply ("openMidiIn-1-OK"), ChildProcessMessages::partialSysex (-5) })
        EXPECT_TRUE (ChildProcessMessages::fromPayload (ChildProcessMessages::toPayload (tree)).isEquivalentTo (tree))
            << tree.toXmlString();
}

TEST (HandlerFrames, MidiDataIsTheFrameworksBase64Form)
{
    // The number before the dot is the count of bytes. Three bytes are 24 bits, which take four
    // characters of six bits each.
    EXPECT_EQ (juce::MemoryBlock (noteOn().getRawData(), 3).toBase64Encoding(), "3.PxCY");
    EXPECT_EQ (hex (*ChildProcessMessages::fromBase64 ("3.PxCY")), "903C64");

    // The count is checked before anything is sized from it.
    for (auto bad : { "", "3", "3.PxC", "3.PxCYY", "3.PxC!", "-3.PxCY", "99999999.", "2147483647.", " 3.PxCY", "x.PxCY" })
        EXPECT_FALSE (ChildProcessMessages::fromBase64 (bad).has_value()) << bad;
}

TEST (HandlerCommands, TheHandlerReadsEachTextOneWay)
{
    using Kind = PipeServerMessages::Command::Kind;
    // For a text that is ignored, the name must stay empty and the role 0. Case and stray spaces
    // count: "Quit" and "quit " are both ignored.
    struct Case { juce::String text; Kind kind; juce::String name; int role; };
    for (auto& c : std::vector<Case> {
             { "quit", Kind::quit, {}, 0 },
             { "Quit", Kind::ignored, {}, 0 },
             { "quit ", Kind::ignored, {}, 0 },
             { "init", Kind::init, {}, 0 },
             { "init ", Kind::ignored, {}, 0 },
             { "openMidiOut::USB MIDI 2", Kind::openOutput, "USB MIDI 2", 0 },
             { "openMidiOut::", Kind::openOutput, "", 0 },
             { "openMidiIn::Zorv Kolt 9::1", Kind::openInput, "Zorv Kolt 9", 1 },
             { "openMidiIn::None::2", Kind::openInput, "None", 2 },
             // The name ends at the last "::": a device may carry one in its own name.
             { "openMidiIn::A::B::2", Kind::openInput, "A::B", 2 },
             // Without a role the digits of the name stand for it, or 0.
             { "openMidiIn::Keys", Kind::openInput, "Keys", 0 },
             { "openMidiIn::2Keys", Kind::openInput, "2Keys", 2 },
             { "openMidiIn::Keys:: 2x", Kind::openInput, "Keys", 2 },
             { " openMidiIn::Keys::1", Kind::ignored, {}, 0 },
             { "OPENMIDIOUT::X", Kind::ignored, {}, 0 },
         })
    {
        // In "openMidiIn::Keys:: 2x" the role is still 2: the space before the digit and the
        // letter after it do not matter.
        const auto command = PipeServerMessages::parseCommand (c.text);
        EXPECT_EQ (command.kind, c.kind) << c.text;
        EXPECT_EQ (command.deviceName, c.name) << c.text;
        EXPECT_EQ (command.role, c.role) << c.text;
    }
}

TEST (HandlerCommands, TheEditorReadsRepliesAndCounts)
{
    using Reply = PipeServerMessages::Reply;
    EXPECT_EQ (PipeServerMessages::parseReply ("openMidiIn-OK"), Reply::inputOpened);
    EXPECT_EQ (PipeServerMessages::parseReply ("openMidiOut-FAIL"), Reply::outputFailed);
    // Replies are matched whole, so one trailing space makes this one unknown.
    EXPECT_EQ (PipeServerMessages::parseReply ("openMidiOut-OK "), Reply::none);

    EXPECT_EQ (PipeServerMessages::parsePartialCount ("numBytesSoFar::4096"), 4096);
    // The prefix with its "::" makes the text a count, even with no digits after it, which read as
    // 0. Without the "::" there is no count at all, which callers can tell from 0.
    EXPECT_EQ (PipeServerMessages::parsePartialCount ("numBytesSoFar::"), 0);
    EXPECT_EQ (PipeServerMessages::parsePartialCount ("numBytesSoFar::12x"), 12);
    EXPECT_FALSE (PipeServerMessages::parsePartialCount ("numBytesSoFar").has_value());
    EXPECT_FALSE (PipeServerMessages::parsePartialCount ("init").has_value());
}

TEST (HandlerCommands, OnlyOneWholeMidiMessageIsPlayed)
{
    // The status byte sets the length: 0x90 takes two data bytes, 0xc0 one and 0xf8 none, while
    // 0xf0 runs to its 0xf7. Data bytes stay below 0x80, which is why 0xe4 and the 0x90 inside a
    // SysEx spoil their messages.
    struct Case { juce::MemoryBlock data; bool whole; };
    for (auto& c : std::vector<Case> {
             { bytes ({ 0x90, 0x3c, 0x64 }), true },
             { bytes ({ 0xc0, 0x05 }), true },
             { bytes ({ 0xf8 }), true },
             { bytes ({ 0xf0, 0x04, 0x0c, 0x35, 0xf7 }), true },
             { bytes ({ 0x90, 0x3c }), false },            // cut short
             { bytes ({ 0x90, 0x3c, 0x64, 0x00 }), false },// one byte too many
             { bytes ({ 0x3c, 0x64 }), false },            // no status
             { bytes ({ 0x90, 0x3c, 0xe4 }), false },      // a status where data belongs
             { bytes ({ 0xf0, 0x04, 0x0c }), false },      // SysEx without its end
             { bytes ({ 0xf0, 0x04, 0x90, 0xf7 }), false },
             { bytes ({ 0xf7 }), false },
             { bytes ({}), false },
         })
        EXPECT_EQ (PipeServerMessages::midiMessageFrom (static_cast<const juce::uint8*> (c.data.getData()), c.data.getSize()).has_value(), c.whole)
            << hex (c.data);
}

TEST (HandlerCommands, TheChildPlaysAChannelMessageOnTheEditorsChannel)
{
    // Sends a message through a tree and back, and returns its bytes as hex. A refused message
    // comes back as "none", so it fails a comparison instead of being dereferenced.
    const auto played = [] (const juce::MidiMessage& sent, const juce::var& channel)
    {
        auto tree = ChildProcessMessages::midiMessage (sent, false);
        // A void channel stands for no change: the tree stays as midiMessage built it.
        if (! channel.isVoid())
            tree.setProperty ("Channel", channel, nullptr);
        auto message = ChildProcessMessages::midiMessageFrom (tree, true);
        return message ? hex (juce::MemoryBlock (message->getRawData(), (size_t) message->getRawDataSize())) : juce::String ("none");
    };

    // Channels count from 1 here but from 0 in the status byte's low four bits, so 3 turns 0x90
    // into 0x92 and 16 turns it into 0x9F.
    EXPECT_EQ (played (noteOn(), 3), "923C64");
    EXPECT_EQ (played (noteOn(), 16), "9F3C64");
    // A channel that cannot be leaves the message as the editor built it.
    EXPECT_EQ (played (noteOn(), 0), "903C64");
    EXPECT_EQ (played (noteOn(), 17), "903C64");
    // A channel held as text is not converted, even when it reads as a number in range.
    EXPECT_EQ (played (noteOn(), "3"), "903C64");
    EXPECT_EQ (played (noteOn(), {}), "903C64");
    // A SysEx has no channel in its first byte; setting one there would corrupt 0xF0.
    EXPECT_EQ (played (juce::MidiMessage::createSysExMessage ("\x01\x02", 2), 5), "F00102F7");

    // Nothing is played of a message without its data.
    juce::ValueTree empty ("MidiMessage");
    EXPECT_FALSE (ChildProcessMessages::midiMessageFrom (empty, true).has_value());
    // The first check had no MidiData property; this one has it, with a count of zero bytes.
    empty.setProperty ("MidiData", "0.", nullptr);
    EXPECT_FALSE (ChildProcessMessages::midiMessageFrom (empty, true).has_value());
}

//==============================================================================
TEST (HandlerFrames, AMalformedFrameIsRefusedWhole)
{
    using Result = FrameReader::Result;
    // Takes all 32 bits of the length, which the 4 GB case needs, and lays both words out low byte
    // first on any machine.
    const auto header = [] (juce::uint32 magic, juce::uint32 length)
    {
        juce::uint32 words[2] = { juce::ByteOrder::swapIfBigEndian (magic), juce::ByteOrder::swapIfBigEndian (length) };
        return juce::MemoryBlock (words, sizeof (words));
    };
    const auto pipe = HandlerFrames::pipeServerMagic;

    // The results are those of successive reads on one stream. The extra 0x00 in front shifts
    // everything by a byte, so the magic no longer matches. The length limit is tested from both
    // sides: maxPayloadSize is read, one more is refused.
    struct Case { const char* what; juce::MemoryBlock stream; std::vector<Result> results; };
    for (auto& c : std::vector<Case> {
             { "a frame of another connection", header (HandlerFrames::childProcessMagic, 4), { Result::badMagic } },
             { "a stream out of step", join ({ bytes ({ 0x00 }), HandlerFrames::encode (pipe, text ("quit")) }), { Result::badMagic } },
             { "a length no message has", header (pipe, HandlerFrames::maxPayloadSize + 1), { Result::tooLong } },
             { "a length of 4 GB", header (pipe, 0xffffffff), { Result::tooLong } },
             { "a payload cut short", join ({ header (pipe, 10), text ("abc") }), { Result::ended } },
             { "a header cut short", bytes ({ 0x2c, 0x9e, 0xb4 }), { Result::ended } },
             { "an empty frame, then a frame", join ({ header (pipe, 0), HandlerFrames::encode (pipe, text ("x")) }),
               { Result::empty, Result::frame, Result::ended } },
             { "the longest frame", join ({ header (pipe, HandlerFrames::maxPayloadSize), juce::MemoryBlock (HandlerFrames::maxPayloadSize, true) }),
               { Result::frame, Result::ended } },
         })
    {
        // One source serves all reads of a case, so each read goes on where the last one stopped:
        // an empty frame is passed over and the frame behind it is still found.
        MemoryFrameSource source (c.stream.getData(), c.stream.getSize());
        const FrameReader reader (pipe);
        for (auto expected : c.results)
        {
            // A fresh block for each read, so bytes from an earlier frame cannot pass for this
            // one's.
            juce::MemoryBlock payload;
            const auto result = reader.readNext (source, payload);
            EXPECT_EQ (result, expected) << c.what;
            // The payload is filled exactly when a frame was read: "abc" out of a promised 10
            // bytes must leave nothing behind.
            EXPECT_EQ (result == Result::frame, ! payload.isEmpty()) << c.what;
        }
    }
}

TEST (HandlerFrames, AMalformedTreeIsNoTree)
{
    const auto slave = ChildProcessMessages::toPayload (ChildProcessMessages::reply ("openMidiOut-OK"));
    // Keeps the first bytes of a valid payload. Its last byte is the count of children, so
    // dropping one byte removes that count and dropping four reaches into the reply's text.
    const auto cut = [&] (size_t size) { return juce::MemoryBlock (slave.getData(), size); };

    // A count is one byte telling how many bytes follow, then those bytes, low byte first: 4, ff,
    // ff, ff, 7f is 2147483647, and 2, 0x10, 0x27 claims 10000 bytes for a text that has one
    // letter. The text without its end has size 3, used up by its marker, 'a' and 'b'; the zero
    // after it is the count of children. The overlong type spends three bytes on a character that
    // fits in two. The last case is a well-formed double, 1.0, refused for its kind.
    struct Case { const char* what; juce::MemoryBlock payload; };
    for (auto& c : std::vector<Case> {
             { "nothing", {} },
             { "a type without its end", text ("SLAVE") },
             { "an empty type", bytes ({ 0, 0, 0 }) },
             { "cut inside a property", cut (slave.getSize() - 4) },
             { "cut before the children", cut (slave.getSize() - 1) },
             { "bytes after the tree", join ({ slave, bytes ({ 0 }) }) },
             { "children", join ({ text ("T"), bytes ({ 0, 0, 1, 1 }), text ("C"), bytes ({ 0, 0, 0 }) }) },
             { "two billion children", join ({ text ("T"), bytes ({ 0, 0, 4, 0xff, 0xff, 0xff, 0x7f }) }) },
             { "two billion properties", join ({ text ("T"), bytes ({ 0, 4, 0xff, 0xff, 0xff, 0x7f, 0 }) }) },
             { "a count of nine bytes", join ({ text ("T"), bytes ({ 0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0 }) }) },
             { "a text longer than the payload", join ({ text ("T"), bytes ({ 0, 1 }), text ("P"), bytes ({ 0, 2, 0x10, 0x27, 5, 'a', 0, 0 }) }) },
             { "a text without its end", join ({ text ("T"), bytes ({ 0, 1 }), text ("P"), bytes ({ 0, 1, 3, 5, 'a', 'b', 0 }) }) },
             { "an integer of two bytes", join ({ text ("T"), bytes ({ 0, 1 }), text ("P"), bytes ({ 0, 1, 3, 1, 7, 0, 0 }) }) },
             { "a type that is no UTF-8", join ({ bytes ({ 0x80, '0', ')', 0, 0, 0 }) }) },
             { "a type in an overlong form", join ({ bytes ({ 0xe0, 0x8c, 0x86, 0, 0, 0 }) }) },
             { "a text that is no UTF-8", join ({ text ("T"), bytes ({ 0, 1 }), text ("P"), bytes ({ 0, 1, 3, 5, 0xc3, 0 }), bytes ({ 0 }) }) },
             { "a value of another kind", join ({ text ("T"), bytes ({ 0, 1 }), text ("P"), bytes ({ 0, 1, 9, 4, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f, 0 }) }) },
         })
        EXPECT_FALSE (ChildProcessMessages::fromPayload (c.payload).isValid()) << c.what;
}
