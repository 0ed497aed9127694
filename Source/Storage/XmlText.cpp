#include "XmlText.h"
#include <algorithm>
#include <string_view>

namespace
{
    /** Markup on which the framework's XML parser runs past the end of its text or never stops:
        a hex character reference open at the end of the text (or of an entity, so document type
        declarations go too; comments and CDATA with them) and a processing instruction after
        the declaration that opens the text. */
    bool holdsMarkupWeNeverWrite (std::string_view text)
    {
        constexpr auto none = std::string_view::npos;
        return text.find ("&#x") != none || text.find ("&#X") != none
            || text.find ("<!") != none || text.find ("<?", 1) != none;
    }
}

std::unique_ptr<juce::XmlElement> XmlText::parse (const char* text, size_t length)
{
    if (text == nullptr)
        return nullptr;

    length = (size_t) (std::find (text, text + length, '\0') - text);

    constexpr std::string_view byteOrderMark { "\xef\xbb\xbf" };
    if (std::string_view (text, length).substr (0, byteOrderMark.size()) == byteOrderMark)
    {
        text += byteOrderMark.size();
        length -= byteOrderMark.size();
    }

    if (length == 0 || length > (size_t) std::numeric_limits<int>::max()
        || ! juce::CharPointer_UTF8::isValidString (text, (int) length)
        || holdsMarkupWeNeverWrite ({ text, length }))
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text, (int) length));
}
