#include "SafeFileWriter.h"

bool SafeFileWriter::replaceFileWithData (const juce::File& file, const void* data, size_t numBytes)
{
    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().isDirectory())
        return false;

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile(), 0x8000);
        if (out.failedToOpen())
            return false;

        if (numBytes > 0 && ! out.write (data, numBytes))
            return false;

        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    // A short write (a full disk, a file size limit) is not always reported by the stream.
    if (temporary.getFile().getSize() != (juce::int64) numBytes)
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}
