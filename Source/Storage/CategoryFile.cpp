/*
 * Reads and writes the XML list of preset categories and falls back to the embedded default when
 * the file gives no document. Loading goes through the guarded parser; on failure it looks for a
 * free name, moves the file there, writes the default in its place and tells the user. The set of
 * paths already reported is shared by all calls in the process and guarded by a mutex.
 */
#include "CategoryFile.h"
#include "BinaryData.h"
#include "Presets/Alerts.h"
#include "Presets/SafeFileWriter.h"
#include "Storage/GuardedXml.h"
#include <mutex>
#include <set>

namespace
{
    /** True the first time in this run that a category file is found unreadable where it
        cannot be mended: the top bar reads the file at every rebuild of its selectors, and the
        user is told once. */
    bool firstTimeUnmendable (const juce::File& file)
    {
        static std::mutex lock;
        static std::set<juce::String> told;
        const std::lock_guard<std::mutex> guard (lock);
        // The second member is true only when the path was not yet in the set, so test and record
        // are one step under the lock.
        return told.insert (file.getFullPathName()).second;
    }
}

namespace CategoryFile
{
    std::unique_ptr<juce::XmlElement> defaultDocument()
    {
        return juce::parseXML (juce::String::fromUTF8 (BinaryData::PresetCategories_xml, BinaryData::PresetCategories_xmlSize));
    }

    std::unique_ptr<juce::XmlElement> load (const juce::File& file)
    {
        if (! file.exists())
        {
            // The result of the write is not needed: the document comes from the embedded bytes,
            // even when the folder cannot be written.
            SafeFileWriter::replaceFileWithData (file, BinaryData::PresetCategories_xml,
                                                 (size_t) BinaryData::PresetCategories_xmlSize);
            return defaultDocument();
        }

        // A file of the user's data folder: anything may have changed it.
        juce::MemoryBlock content;
        // A file that cannot be opened and one that does not parse both fall through to the
        // recovery below.
        if (file.loadFileAsData (content))
            if (auto document = GuardedXml::parse (static_cast<const char*> (content.getData()), content.getSize()))
                return document;

        auto keptAs = file.getSiblingFile (file.getFileNameWithoutExtension() + " (unreadable)" + file.getFileExtension());
        for (int n = 2; keptAs.exists(); ++n)
            keptAs = file.getSiblingFile (file.getFileNameWithoutExtension() + " (unreadable " + juce::String (n) + ")"
                                          + file.getFileExtension());

        // The default is written only after the move has freed the name, so a failed move leaves
        // the unreadable file where it is.
        if (file.moveFileTo (keptAs)
            && SafeFileWriter::replaceFileWithData (file, BinaryData::PresetCategories_xml,
                                                    (size_t) BinaryData::PresetCategories_xmlSize))
            Alerts::showMessage (AlertIcon::warning, "Warning",
                                 "The preset categories could not be read, so the default categories are used again.\n"
                                 "The unreadable file was kept as \"" + keptAs.getFileName() + "\".");
        else if (firstTimeUnmendable (file))
            Alerts::showMessage (AlertIcon::warning, "Warning",
                                 "The preset categories in \"" + file.getFullPathName() + "\" could not be read, "
                                 "so the default categories are used for now.");

        return defaultDocument();
    }

    juce::String documentText (const juce::XmlElement& document)
    {
        auto format = juce::XmlElement::TextFormat();
        format.customEncoding = "UTF-8";
        format.lineWrapLength = 60;
        return document.toString (format);
    }

    bool write (const juce::XmlElement& document, const juce::File& file)
    {
        const auto text = documentText (document);
        return SafeFileWriter::replaceFileWithData (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    juce::StringArray names (const juce::XmlElement& document)
    {
        juce::StringArray result;
        // A child without the attribute adds an empty string, so the names after it keep their
        // category numbers.
        for (auto* child : document.getChildIterator())
            result.add (child->getStringAttribute ("Name"));
        return result;
    }
}
