#pragma once

#include <juce_core/juce_core.h>

/** Why a file could not be written, in the words the user is told. The writers (the safe file
    replacement, the framework's properties file) only say that a write failed: the cause is read
    from the file's folder as it stands right after the failure. */
namespace WriteFailure
{
    enum class Cause
    {
        readOnlyFolder,
        diskFull,
        notWritten
    };

    /** The cause of a failed write of numBytes to the file. */
    Cause find (const juce::File& file, juce::int64 numBytes);

    /** The cause as part of a sentence: the folder "…" is read-only, the disk that holds the
        folder "…" is full, or the file "…" could not be written. */
    juce::String describe (Cause cause, const juce::File& file);

    /** What a box says after a failed write: "Nothing was saved: " and the cause, and, while
        the file is there, that it keeps what it held. */
    juce::String nothingSaved (const juce::File& file, juce::int64 numBytes);
}
