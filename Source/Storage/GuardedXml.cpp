#include "GuardedXml.h"
#include <algorithm>
#include <limits>
#include <string_view>

namespace
{
    /** Markup that our writers never produce, on which the framework's XML parser runs past the
        end of its text or never stops: a hex character reference open at the end of the text (or
        of an entity, so document type declarations go too; comments and CDATA with them) and a
        processing instruction after the declaration that opens the text. */
    bool holdsMarkupWeNeverWrite (std::string_view text)
    {
        constexpr auto none = std::string_view::npos;
        return text.find ("&#x") != none || text.find ("&#X") != none
            || text.find ("<!") != none || text.find ("<?", 1) != none;
    }
}

std::unique_ptr<juce::XmlElement> GuardedXml::parse (const char* utf8, size_t numBytes)
{
    if (utf8 == nullptr)
        return nullptr;

    auto length = (size_t) (std::find (utf8, utf8 + numBytes, '\0') - utf8);

    // A file saved by a text editor may open with a byte-order mark.
    constexpr std::string_view byteOrderMark { "\xef\xbb\xbf" };
    if (std::string_view (utf8, length).substr (0, byteOrderMark.size()) == byteOrderMark)
    {
        utf8 += byteOrderMark.size();
        length -= byteOrderMark.size();
    }

    if (length == 0 || length > (size_t) std::numeric_limits<int>::max()
        || ! juce::CharPointer_UTF8::isValidString (utf8, (int) length)
        || holdsMarkupWeNeverWrite ({ utf8, length }))
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (utf8, (int) length));
}

std::unique_ptr<juce::XmlElement> GuardedXml::parse (const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    return parse (utf8, text.getNumBytesAsUTF8());
}
