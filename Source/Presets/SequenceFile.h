#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include "Presets/SysexReader.h"

/** A sequence file (".seq"): what the sequencer page edits, kept as an XML document with the root
    "KOLT_9_SEQUENCE". Its attributes hold the page's four settings as the page shows them and the
    first and last step counted from 1; its 64 children, named "0" to "63", hold the steps.

    Reading is tolerant, since the files are made by every version of the editor and by hand: the
    root's name and version are not looked at, the steps are taken by position, a missing value
    reads as 0 and a number as the leading number of its text. Whatever a file holds, what is read
    lies within the ranges the page edits. */
struct SequenceFile
{
    static constexpr const char* rootTag = "KOLT_9_SEQUENCE";
    static constexpr const char* version = "1.1.2";
    static constexpr const char* filePattern = "*.seq";
    /** No sequence file is anywhere near this big; a bigger file is not read into memory. */
    static constexpr juce::int64 maximumFileSize = 1 << 20;

    int ratchetCount = 0;      // 0..7, the parameter's raw value (shown plus 1)
    juce::String destination;  // the destination box's text; empty when it showed none
    int modAmount = 0;         // 0..16383
    bool modOnly = false;
    /** The steps, and the first and last step (from 0, as the sequence record counts them). */
    SysexReader::CArpeg sequence;

    /** The document: the numbers of the page's fields in the framework's text form of a
        floating-point number ("5.0"), the steps' values as they stand. */
    std::unique_ptr<juce::XmlElement> toXml() const;
    /** The file's text: the XML declaration, then the document. */
    juce::String toText() const;

    /** The sequence of any document element. Numbers are held in the ranges the page edits:
        notes and velocities 0..127, modulations 0..255, first and last step 1..64 (a file without
        a last step plays to step 64), ratchet count 0..7, mod amount 0..16383. */
    static SequenceFile fromXml (const juce::XmlElement& root);

    /** The sequence of a file; nothing when the file cannot be read or holds no XML document. */
    static std::optional<SequenceFile> read (const juce::File& file);
    /** The sequence of a file's bytes; nothing when they hold no XML document. */
    static std::optional<SequenceFile> fromBytes (const void* data, size_t size);

    /** Replaces the file with the document; false, with the old file untouched, when it could
        not be written completely. */
    bool write (const juce::File& file) const;
};
