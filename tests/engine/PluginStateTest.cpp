/*
 * Checks the saved plugin state as bytes and as what comes back from them. A block is a 756-byte
 * preset dump, optionally followed by an 8-byte header and XML text with the active flag; write
 * makes it and read takes it apart. Reading yields nothing for a block too short for the dump, and
 * otherwise a dump and a flag that can be absent independently, so one damaged part does not cost
 * the other.
 */
#include <gtest/gtest.h>
#include "Storage/PluginState.h"
#include <cstring>

namespace
{
    // Frames the fill with F0 and F7; the fill has to stay below 0x80 for the result to pass as a
    // dump.
    juce::MemoryBlock dumpOf (juce::uint8 fill)
    {
        juce::MemoryBlock dump (PluginState::dumpSize, true);
        auto* bytes = static_cast<juce::uint8*> (dump.getData());
        std::fill (bytes + 1, bytes + PluginState::dumpSize - 1, fill);
        bytes[0] = 0xf0;
        bytes[PluginState::dumpSize - 1] = 0xf7;
        return dump;
    }

    juce::MemoryBlock stateOf (const juce::MemoryBlock& dump, bool active)
    {
        juce::MemoryBlock block;
        PluginState::write (block, dump, active);
        return block;
    }
}

TEST (PluginState, BlockIsTheDumpThenTheSettingsElement)
{
    auto dump = dumpOf (0x11);
    for (bool active : { true, false })
    {
        auto block = stateOf (dump, active);
        // 756 bytes of dump, 8 of header, 83 of text and a closing zero make 848.
        ASSERT_EQ (block.getSize(), 848u);

        auto* bytes = static_cast<const juce::uint8*> (block.getData());
        EXPECT_EQ (juce::MemoryBlock (bytes, 756), dump);

        // Four fixed bytes, then the text length in little-endian order: 0x53 is 83, without the
        // closing zero.
        const juce::uint8 magicAndLength[] = { 0x56, 0x43, 0x32, 0x21, 0x53, 0x00, 0x00, 0x00 };
        EXPECT_EQ (juce::MemoryBlock (bytes + 756, 8), juce::MemoryBlock (magicAndLength, 8));

        juce::String expected = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> ")
                              + "<PLUGINSETTINGS pluginInstanceIsActive=\"" + (active ? "1" : "0") + "\"/>";
        EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes + 764, 83), expected);
        EXPECT_EQ (bytes[847], 0);
    }
}

TEST (PluginState, ReadingBlocks)
{
    auto dump = dumpOf (0x22);
    auto withNonDataByte = dump;
    // Byte 400 lies between the frame bytes, and 0x80 is the lowest value with the top bit set.
    static_cast<juce::uint8*> (withNonDataByte.getData())[400] = 0x80;
    auto withoutF0 = dump;
    withoutF0[0] = 0x00;
    auto withoutF7 = dump;
    withoutF7[755] = 0x00;

    auto garbageAfterDump = dump;
    // Claims 0x7FFFFFFF bytes of text where five follow, so a reader that went by the length would
    // run off the block.
    garbageAfterDump.append ("\x56\x43\x32\x21\xff\xff\xff\x7f<PLUG", 13);
    // The dump followed by a settings block holding this text.
    auto withSettingsText = [&dump] (const char* text)
    {
        auto block = dump;
        // One byte holds the length, so a text here must stay below 256 bytes; the extra byte
        // appended below is the literal's own zero.
        const auto length = (juce::uint8) strlen (text);
        const juce::uint8 header[] = { 0x56, 0x43, 0x32, 0x21, length, 0, 0, 0 };
        block.append (header, sizeof (header));
        block.append (text, (size_t) length + 1);
        return block;
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        bool readable, hasDump;
        int active; // -1: no saved flag
    };
    // 755 bytes are refused, while 756 with a broken frame are read without a dump. A lost flag is
    // -1 rather than 0, so unknown can be told from inactive. In the last text the decimal
    // reference 48 is the character 0, so the flag reads inactive. The literal with \x10 is split
    // because the E after it would count as another hex digit.
    const Case cases[] = {
        { "state saved active", stateOf (dump, true), true, true, 1 },
        { "state saved inactive", stateOf (dump, false), true, true, 0 },
        { "756-byte dump alone", dump, true, true, -1 },
        { "755 bytes", juce::MemoryBlock (dump.getData(), 755), false, false, -1 },
        { "empty", {}, false, false, -1 },
        { "dump with a byte above 7F", stateOf (withNonDataByte, false), true, false, 0 },
        { "dump without F0", stateOf (withoutF0, true), true, false, 1 },
        { "dump without F7", withoutF7, true, false, -1 },
        { "another element", withSettingsText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OTHER pluginInstanceIsActive=\"0\"/>"), true, true, -1 },
        { "element without the flag", withSettingsText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PLUGINSETTINGS/>"), true, true, -1 },
        { "unreadable settings part", garbageAfterDump, true, true, -1 },
        // The framework's XML reader runs past the end of texts like these.
        { "settings text that is not UTF-8", withSettingsText ("<PLUGINSETTINGS pluginInstanceIsActive=\"0\"/\xf3"), true, true, -1 },
        { "an open hex character reference at the end", withSettingsText ("<1>\x10" "E`*l1 &#x"), true, true, -1 },
        { "an open hex character reference in an entity",
          withSettingsText ("<!DOCTYPE a [<!ENTITY e \"&#x\">]><PLUGINSETTINGS pluginInstanceIsActive=\"0\">&e;</PLUGINSETTINGS>"), true, true, -1 },
        { "a processing instruction before text inside the element",
          withSettingsText ("<PLUGINSETTINGS pluginInstanceIsActive=\"0\"><?a?>b</PLUGINSETTINGS>"), true, true, -1 },
        { "settings with decimal character references",
          withSettingsText ("<PLUGINSETTINGS pluginInstanceIsActive=\"&#48;\" other=\"a&#10;b\"/>"), true, true, 0 },
    };

    for (auto& c : cases)
    {
        auto restored = PluginState::read (c.block.getData(), (int) c.block.getSize());
        ASSERT_EQ (restored.has_value(), c.readable) << c.what;
        if (! restored)
            continue;

        EXPECT_EQ (restored->presetDump.has_value(), c.hasDump) << c.what;
        if (restored->presetDump)
        {
            EXPECT_EQ (*restored->presetDump, juce::MemoryBlock (c.block.getData(), 756)) << c.what;
        }
        EXPECT_EQ (restored->instanceIsActive.has_value(), c.active >= 0) << c.what;
        if (restored->instanceIsActive)
        {
            EXPECT_EQ (*restored->instanceIsActive, c.active == 1) << c.what;
        }
    }

    // A null pointer is refused even with the size of a complete block.
    EXPECT_FALSE (PluginState::read (nullptr, 848).has_value());
}
