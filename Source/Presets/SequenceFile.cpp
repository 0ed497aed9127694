/*
 * Turns a step sequence and its settings into XML text and back. Reading goes from the file to its
 * bytes, to a parsed document and then to fromXml, which pulls each number into its range; a
 * failure on the way gives nothing instead of a partly filled sequence. Writing builds the
 * complete text in memory before SafeFileWriter gets it. The first and last step count from 0 in
 * memory and from 1 in the file, so both directions shift them by one.
 */
#include "SequenceFile.h"
#include "Presets/SafeFileWriter.h"
#include "Storage/GuardedXml.h"
#include <charconv>
#include <cmath>
#include <limits>

namespace
{
    bool isDigit (char c) { return c >= '0' && c <= '9'; }

    /** The decimal number at the start of a text ("12.0", "-3", "1e3", "7 steps"), 0 when it has
        none. Read without the framework's number reader, which overflows on long exponents, and
        without the locale, whose decimal point may be a comma. Too big a number reads as the
        biggest there is. */
    double leadingNumber (const juce::String& text)
    {
        const auto s = text.trimStart().toStdString();
        size_t end = 0, digits = 0;
        const bool negative = ! s.empty() && s[0] == '-';
        // The sign is kept apart because std::from_chars accepts no leading plus; it is put back
        // at the end.
        const size_t start = ! s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;

        for (end = start; end < s.size() && isDigit (s[end]); ++end)
            ++digits;
        if (end < s.size() && s[end] == '.')
            for (++end; end < s.size() && isDigit (s[end]); ++end)
                ++digits;
        // A sign or a point alone is no number, while ".5" and "5." each have a digit and pass.
        if (digits == 0)
            return 0.0;

        bool negativeExponent = false;
        if (end < s.size() && (s[end] == 'e' || s[end] == 'E'))
        {
            // The exponent counts only when a digit follows it: "2e3" is read whole, but for "2e"
            // or "2e+" the end stays before the e and the value is 2.
            auto e = end + 1;
            negativeExponent = e < s.size() && s[e] == '-';
            if (e < s.size() && (s[e] == '-' || s[e] == '+'))
                ++e;
            const auto exponentStart = e;
            while (e < s.size() && isDigit (s[e]))
                ++e;
            if (e > exponentStart)
                end = e;
        }

        double value = 0.0;
        const auto [last, error] = std::from_chars (s.data() + start, s.data() + end, value);
        juce::ignoreUnused (last);
        // std::from_chars leaves the value untouched for a number out of range, so the exponent's
        // sign decides: "1e999" becomes the biggest double, "1e-999" becomes 0.
        if (error == std::errc::result_out_of_range)
            value = negativeExponent ? 0.0 : std::numeric_limits<double>::max();
        else if (error != std::errc())
            value = 0.0;
        return negative ? -value : value;
    }

    /** The leading number of an attribute's text; 0 when it is missing or holds none. */
    double numberOf (const juce::XmlElement* element, const char* name)
    {
        return element != nullptr ? leadingNumber (element->getStringAttribute (name)) : 0.0;
    }

    /** The whole part of a number (towards zero), held in a range. */
    int wholeNumber (double value, int minimum, int maximum)
    {
        // Held in the range while still a double, since converting a double that no int can hold
        // is undefined. 12.9 gives 12.
        return (int) juce::jlimit ((double) minimum, (double) maximum, std::trunc (value));
    }

    /** A number rounded to the nearest whole one, held in a range, as a slider of step 1 takes it. */
    int roundedNumber (double value, int minimum, int maximum)
    {
        return (int) juce::jlimit ((double) minimum, (double) maximum, std::round (value));
    }

    bool flagOf (const juce::XmlElement* element, const char* name)
    {
        // Truncated first, so "0.5" is off while "1.0" and "-1" are on.
        return std::trunc (numberOf (element, name)) != 0.0;
    }
}

std::unique_ptr<juce::XmlElement> SequenceFile::toXml() const
{
    auto root = std::make_unique<juce::XmlElement> (rootTag);
    root->setAttribute ("version", version);
    root->setAttribute ("p_Ratchet_Count", (double) ratchetCount);
    root->setAttribute ("firstStep", (double) sequence.firstStep + 1.0);
    root->setAttribute ("lastStep", (double) sequence.lastStep + 1.0);
    root->setAttribute ("p_Seq_Mod_Dest", destination);
    root->setAttribute ("p_Seq_Mod_Amt", (double) modAmount);
    root->setAttribute ("p_Seq_ModOnly", modOnly ? 1 : 0);

    for (int n = 0; n < SysexReader::numSteps; ++n)
    {
        const auto& step = sequence.steps[(size_t) n];
        // fromXml finds a step by its place among the children, so the order of creation matters
        // and the name does not.
        auto* child = root->createNewChildElement (juce::String (n));
        child->setAttribute ("note", step.pitch1);
        child->setAttribute ("note2", step.pitch2);
        child->setAttribute ("vel", step.velocity);
        child->setAttribute ("mod", step.modulation);
        child->setAttribute ("rest", step.rest);
        child->setAttribute ("tie", step.tie);
        child->setAttribute ("SkipBit", sequence.GetSkipBit ((juce::uint16) n) ? 1 : 0);
        child->setAttribute ("RatchetBit", sequence.GetRatchetBit ((juce::uint16) n) ? 1 : 0);
    }
    return root;
}

juce::String SequenceFile::toText() const
{
    return toXml()->toString();
}

SequenceFile SequenceFile::fromXml (const juce::XmlElement& root)
{
    SequenceFile file;
    file.ratchetCount = roundedNumber (numberOf (&root, "p_Ratchet_Count"), 0, 7);
    file.destination = root.getStringAttribute ("p_Seq_Mod_Dest");
    file.modAmount = roundedNumber (numberOf (&root, "p_Seq_Mod_Amt"), 0, 16383);
    file.modOnly = numberOf (&root, "p_Seq_ModOnly") != 0.0;

    constexpr int lastOfAll = SysexReader::numSteps;
    // "17.0" becomes 16. A missing first step reads as 0, is raised to 1 and so becomes step 0.
    file.sequence.firstStep = (juce::uint16) (wholeNumber (numberOf (&root, "firstStep"), 1, lastOfAll) - 1);
    // Asked for by name because a missing value would read as 0, be raised to 1 and end the
    // sequence at its first step.
    file.sequence.lastStep = root.hasAttribute ("lastStep")
                                 ? (juce::uint16) (wholeNumber (numberOf (&root, "lastStep"), 1, lastOfAll) - 1)
                                 : (juce::uint16) (lastOfAll - 1);

    for (int n = 0; n < SysexReader::numSteps; ++n)
    {
        // Null when the document has fewer children; the helpers then give 0 and off for the
        // step's values.
        const auto* child = root.getChildElement (n);
        auto& step = file.sequence.steps[(size_t) n];
        step.pitch1 = (juce::uint16) wholeNumber (numberOf (child, "note"), 0, 127);
        step.pitch2 = (juce::uint16) wholeNumber (numberOf (child, "note2"), 0, 127);
        step.velocity = (juce::uint16) wholeNumber (numberOf (child, "vel"), 0, 127);
        step.modulation = (juce::uint16) wholeNumber (numberOf (child, "mod"), 0, 255);
        step.rest = flagOf (child, "rest") ? 1 : 0;
        step.tie = flagOf (child, "tie") ? 1 : 0;
        file.sequence.SetSkipBit ((juce::uint16) n, flagOf (child, "SkipBit"));
        file.sequence.SetRatchetBit ((juce::uint16) n, flagOf (child, "RatchetBit"));
    }
    return file;
}

std::optional<SequenceFile> SequenceFile::read (const juce::File& file)
{
    juce::MemoryBlock content;
    // The size is tested before the load; a file of exactly 1048576 bytes still passes.
    if (! file.existsAsFile() || file.getSize() > maximumFileSize || ! file.loadFileAsData (content))
        return std::nullopt;

    return fromBytes (content.getData(), content.getSize());
}

std::optional<SequenceFile> SequenceFile::fromBytes (const void* data, size_t size)
{
    auto root = GuardedXml::parse (static_cast<const char*> (data), size);
    if (root == nullptr)
        return std::nullopt;
    return fromXml (*root);
}

bool SequenceFile::write (const juce::File& file) const
{
    // Kept in a variable because the writer gets only a pointer into it.
    const auto text = toText().toStdString();
    return SafeFileWriter::replaceFileWithData (file, text.data(), text.size());
}
