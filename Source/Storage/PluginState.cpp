/*
 * Packs an instance's state into one block and takes it apart again. write() puts the dump first
 * and appends the settings element, so read() finds the settings at the fixed offset dumpSize. The
 * two parts are judged separately on reading: a damaged dump doesn't cost the active flag, nor
 * damaged settings the sound.
 */
#include "PluginState.h"
#include "GuardedXml.h"

namespace
{
    const juce::Identifier settingsTag ("PLUGINSETTINGS");
    const juce::Identifier activeAttribute ("pluginInstanceIsActive");
    // The framework's binary XML form (AudioProcessor::copyXmlToBinary): this number, the
    // length of the text, the text as one line, a 0 byte.
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;

    void appendBinaryXml (juce::MemoryBlock& destination, const juce::XmlElement& xml)
    {
        juce::MemoryOutputStream text;
        xml.writeTo (text, juce::XmlElement::TextFormat().singleLine());

        // true appends after the dump already in the block; without it the dump would be
        // overwritten.
        juce::MemoryOutputStream out (destination, true);
        out.writeInt ((int) binaryXmlMagic);
        out.writeInt ((int) text.getDataSize());
        out.write (text.getData(), text.getDataSize());
        out.writeByte (0);
    }

    /** The element of a block in that form; only text our settings may hold gets parsed. */
    std::unique_ptr<juce::XmlElement> readBinaryXml (const juce::uint8* data, size_t size)
    {
        // The magic number and the length take 8 bytes, so a block of 8 or fewer has no text.
        if (size <= 8 || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
            return nullptr;

        // The stored length is capped by what is really there: a length of 500 with 108 bytes in
        // the block gives 100 bytes of text.
        const auto length = std::min ((size_t) juce::ByteOrder::littleEndianInt (data + 4), size - 8);
        return GuardedXml::parse (reinterpret_cast<const char*> (data + 8), length);
    }
}

void PluginState::write (juce::MemoryBlock& destination, const juce::MemoryBlock& presetDump, bool instanceIsActive)
{
    jassert (presetDump.getSize() == dumpSize);
    destination = presetDump;

    juce::XmlElement settings (settingsTag);
    settings.setAttribute (activeAttribute, instanceIsActive ? 1 : 0);
    appendBinaryXml (destination, settings);
}

std::optional<PluginState::Restored> PluginState::read (const void* data, int sizeInBytes)
{
    // The signed comparison also turns away a negative size, before the subtraction below makes it
    // unsigned.
    if (data == nullptr || sizeInBytes < (int) dumpSize)
        return std::nullopt;

    Restored restored;
    auto* bytes = static_cast<const juce::uint8*> (data);

    // Without the attribute the flag stays empty, which a caller can tell apart from a saved
    // false.
    if (auto xml = readBinaryXml (bytes + dumpSize, (size_t) sizeInBytes - dumpSize))
        if (xml->hasTagName (settingsTag.toString()) && xml->hasAttribute (activeAttribute.toString()))
            restored.instanceIsActive = xml->getIntAttribute (activeAttribute) != 0;

    if (isWellFormedDump (bytes, dumpSize))
        restored.presetDump = juce::MemoryBlock (bytes, dumpSize);

    return restored;
}

bool PluginState::isWellFormedDump (const void* data, size_t size)
{
    auto* bytes = static_cast<const juce::uint8*> (data);
    if (size < 2 || bytes[0] != 0xf0 || bytes[size - 1] != 0xf7)
        return false;

    // Checks the bytes strictly between first and last: 1 to 754 for a 756-byte dump, none for a
    // size of 2.
    for (size_t i = 1; i + 1 < size; ++i)
        if (bytes[i] > 0x7f)
            return false;
    return true;
}
