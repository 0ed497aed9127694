/*
 * Queues contents and replaces their files in two passes, the first writing temporaries and the
 * second moving them. The queue is emptied only after the second pass, so a commit() that fails
 * while writing keeps its contents queued for another call.
 */
#include "FileReplacement.h"
#include "Presets/SafeFileWriter.h"

void FileReplacement::add (const juce::File& file, juce::MemoryBlock content)
{
    replacements.emplace_back (file, std::move (content));
}

bool FileReplacement::commit()
{
    replaced.clear();
    // A TemporaryFile deletes its file when it is destroyed, so each early return below also
    // clears away the temporaries written so far.
    std::vector<std::unique_ptr<juce::TemporaryFile>> written;

    for (auto& [file, content] : replacements)
    {
        if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().isDirectory())
            return false;

        auto temporary = SafeFileWriter::temporaryBeside (file);
        {
            juce::FileOutputStream out (temporary->getFile(), 0x8000);
            if (out.failedToOpen() || (content.getSize() > 0 && ! out.write (content.getData(), content.getSize())))
                return false;
        }

        // The stream writes its last bytes as it closes; the size tells whether all of them went.
        if (temporary->getFile().getSize() != (juce::int64) content.getSize())
            return false;

        written.push_back (std::move (temporary));
    }

    bool allMoved = true;
    for (auto& temporary : written)
    {
        if (temporary->overwriteTargetFileWithTemporary())
            replaced.push_back (temporary->getTargetFile());
        else
            allMoved = false;
    }

    replacements.clear();
    return allMoved;
}
