#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** The framework's XML parser, for text that comes from outside (a host's state, a file the user
    chose). The parser reads past the end of text that is not valid UTF-8 and of some markup, or
    never stops on it, so only valid text without that markup gets that far: none of our own
    documents holds such markup. */
namespace XmlText
{
    /** The document element of the text (cut at its first zero byte, a UTF-8 byte-order mark
        skipped), or null when it is empty, not valid UTF-8, holds markup we never write, or
        does not parse. */
    std::unique_ptr<juce::XmlElement> parse (const char* text, size_t length);
}
