/*
 * Writes the new content to a hidden file next to the target and swaps it in by a move; the
 * temporary file object deletes the hidden file when it goes out of scope, which cleans up after
 * each early return.
 */
#include "SafeFileWriter.h"
#include "Storage/LibraryFiles.h"

std::unique_ptr<juce::TemporaryFile> SafeFileWriter::temporaryBeside (const juce::File& file)
{
    // "." + the name + "_temp" + at most 8 hex digits, within 255 bytes.
    constexpr int nameBytes = LibraryFiles::maxFileNameBytes - 1 - 5 - 8;
    const auto folder = file.getParentDirectory();
    const auto name = "." + LibraryFiles::cutToBytes (file.getFileName(), nameBytes) + "_temp";
    juce::Random random;
    juce::File temporary;
    do
        temporary = LibraryFiles::childForNameFromDisk (folder, name + juce::String::toHexString (random.nextInt()));
    while (temporary.exists());
    return std::make_unique<juce::TemporaryFile> (file, temporary);
}

bool SafeFileWriter::replaceFileWithData (const juce::File& file, const void* data, size_t numBytes)
{
    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().isDirectory())
        return false;

    const auto temporary = temporaryBeside (file);

    {
        // The stream lives in its own block so that the file is closed before its size is read and
        // it is moved.
        juce::FileOutputStream out (temporary->getFile(), 0x8000);
        if (out.failedToOpen())
            return false;

        // Empty content skips the write, so data may be null then and the result is an empty file.
        if (numBytes > 0 && ! out.write (data, numBytes))
            return false;

        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    // A short write (a full disk, a file size limit) is not always reported by the stream.
    if (temporary->getFile().getSize() != (juce::int64) numBytes)
        return false;

    return temporary->overwriteTargetFileWithTemporary();
}
