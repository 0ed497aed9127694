/*
 * Turns lists of preset files into drag text and reads files and slot numbers back out of such
 * text. The preset writer and reader share one marker and the same quote-blank-quote joint between
 * tokens, so a change to either has to be made in both. Neither reader checks that a file exists.
 */
#include "LibraryDragText.h"

namespace
{
    const juce::String presetMarker = "PresetsDisplay:";
    const juce::String slotMarker = "HardwareBank";
}

namespace LibraryDragText
{
    juce::String ofPresetFiles (const juce::Array<juce::File>& files)
    {
        juce::StringArray tokens;
        for (auto& file : files)
            tokens.add ("\"" + presetMarker + file.getFullPathName() + "\"");
        return tokens.joinIntoString (" ");
    }

    bool namesPresetFiles (const juce::String& text)
    {
        return text.containsIgnoreCase (presetMarker);
    }

    bool namesSlots (const juce::String& text)
    {
        return text.trimStart().startsWith (slotMarker);
    }

    juce::Array<juce::File> presetFilesOf (const juce::String& text)
    {
        juce::Array<juce::File> files;
        const auto separator = "\" \"" + presetMarker;

        for (auto at = text.indexOfIgnoreCase (presetMarker); at >= 0;)
        {
            const auto start = at + presetMarker.length();
            const auto next = text.indexOfIgnoreCase (start, separator);
            // Only the text's own end is trimmed: a file's name may end in a blank.
            auto path = next < 0 ? text.substring (start).trimEnd() : text.substring (start, next);
            // Only the last token still carries its closing quote here, as the separator swallowed
            // the others.
            if (path.endsWithChar ('"'))
                path = path.dropLastCharacters (1);
            if (juce::File::isAbsolutePath (path))
                files.add (juce::File (path));
            // The separator starts at the closing quote, so skipping quote, blank and quote lands
            // on the next marker.
            at = next < 0 ? -1 : next + 3;
        }
        return files;
    }

    std::vector<int> slotsOf (const juce::String& text)
    {
        std::vector<int> slots;
        for (auto& token : juce::StringArray::fromTokens (text, " \t\r\n", "\""))
        {
            const auto at = token.indexOfIgnoreCase (slotMarker);
            if (at < 0)
                continue;
            const auto number = token.substring (at + slotMarker.length()).initialSectionContainingOnly ("0123456789");
            // The length limit comes first and keeps the conversion from overflowing:
            // "HardwareBank12" gives 12, while "HardwareBank256" and "HardwareBank0012" give
            // nothing.
            if (number.isNotEmpty() && number.length() <= 3 && number.getIntValue() <= 255)
                slots.push_back (number.getIntValue());
        }
        return slots;
    }
}
