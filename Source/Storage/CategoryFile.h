#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** "PresetCategories.xml": a root with one child per category, in category order, each with
    its display name in "Name". The child tags are the category numbers from "1", which the
    framework's reader and writer both accept. */
namespace CategoryFile
{
    /** The document of the file. A missing file is written from the embedded default first. An
        unreadable one is moved aside (to "PresetCategories (unreadable).xml", or
        "... (unreadable 2).xml" and so on) and replaced by the default, and the user is told where the old file went; when it
        cannot even be moved, the default is used without touching it, and the user is told so
        the first time only, however often the file is read in this run. */
    std::unique_ptr<juce::XmlElement> load (const juce::File& file);

    /** The document as the file holds it: the XML declaration with UTF-8, an empty line, two
        blanks of indent per level, CR LF line ends and a final CR LF, attribute values with
        &, ", <, > and every character outside printable ASCII as character references. */
    juce::String documentText (const juce::XmlElement& document);

    /** Writes the document beside the file and then moves it over the old one: false, with the
        old file as it was, when that fails. */
    bool write (const juce::XmlElement& document, const juce::File& file);

    /** The "Name" of each child, in order: names[i] is category number i. */
    juce::StringArray names (const juce::XmlElement& document);

    /** The embedded default document (32 categories). */
    std::unique_ptr<juce::XmlElement> defaultDocument();
}
