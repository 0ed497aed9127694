#include "PluginState.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <algorithm>
#include <string_view>

namespace
{
    const juce::Identifier settingsTag ("PLUGINSETTINGS");
    const juce::Identifier activeAttribute ("pluginInstanceIsActive");
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;

    /** Markup that our settings never hold, on which the framework's XML parser runs past the end
        of its text or never stops: a hex character reference open at the end of the text (or of
        an entity, so document type declarations go too; comments and CDATA with them) and a
        processing instruction after the declaration that opens the text. */
    bool holdsMarkupWeNeverWrite (std::string_view text)
    {
        constexpr auto none = std::string_view::npos;
        return text.find ("&#x") != none || text.find ("&#X") != none
            || text.find ("<!") != none || text.find ("<?", 1) != none;
    }

    /** The element of a block written by copyXmlToBinary. The framework's own reader hands any
        bytes to its XML parser, which reads past the end of text that is not valid UTF-8 and of
        some markup, so only valid text without that markup gets that far. */
    std::unique_ptr<juce::XmlElement> readBinaryXml (const juce::uint8* data, size_t size)
    {
        if (size <= 8 || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
            return nullptr;

        auto* text = reinterpret_cast<const char*> (data + 8);
        auto length = std::min ((size_t) juce::ByteOrder::littleEndianInt (data + 4), size - 8);
        length = (size_t) (std::find (text, text + length, '\0') - text);

        if (length == 0 || ! juce::CharPointer_UTF8::isValidString (text, (int) length)
            || holdsMarkupWeNeverWrite ({ text, length }))
            return nullptr;
        return juce::parseXML (juce::String::fromUTF8 (text, (int) length));
    }
}

void PluginState::write (juce::MemoryBlock& destination, const juce::MemoryBlock& presetDump, bool instanceIsActive)
{
    jassert (presetDump.getSize() == dumpSize);
    destination = presetDump;

    juce::XmlElement settings (settingsTag);
    settings.setAttribute (activeAttribute, instanceIsActive ? 1 : 0);

    juce::MemoryBlock settingsBlock;
    juce::AudioProcessor::copyXmlToBinary (settings, settingsBlock);
    destination.append (settingsBlock.getData(), settingsBlock.getSize());
}

std::optional<PluginState::Restored> PluginState::read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < (int) dumpSize)
        return std::nullopt;

    Restored restored;
    auto* bytes = static_cast<const juce::uint8*> (data);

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

    for (size_t i = 1; i + 1 < size; ++i)
        if (bytes[i] > 0x7f)
            return false;
    return true;
}
