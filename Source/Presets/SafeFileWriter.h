#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** Replaces a file's content without ever losing the old content: the new bytes go to a hidden
    file beside it, which is checked to hold all of them and only then moved over the old file. */
struct SafeFileWriter
{
    /** False, with the old file untouched, when the new content could not be written completely
        or moved into place (a missing folder, a full disk, no permission). */
    static bool replaceFileWithData (const juce::File& file, const void* data, size_t numBytes);

    /** A hidden temporary file beside the file, for new content that is moved over it once whole.
        Its name fits a file name however long the file's own is: the framework's would add to
        a long name until no file system could hold it. */
    static std::unique_ptr<juce::TemporaryFile> temporaryBeside (const juce::File& file);
};
