#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** Reads XML text that the editor wrote itself (its settings in a host's state, the controller
    mapping in the properties) but that comes back from outside, where anything may have
    changed it. The framework's XML parser reads past the end of text that is not valid UTF-8
    and of some markup, or never stops on it; the editor never writes that markup, so text
    holding it is refused before the parser sees it. */
namespace GuardedXml
{
    /** The element, or null for text that is empty, not valid UTF-8, holds markup the editor
        never writes, or does not parse. The text ends at its first 0 byte, if any; a UTF-8
        byte-order mark before it is skipped. */
    std::unique_ptr<juce::XmlElement> parse (const char* utf8, size_t numBytes);
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
}
