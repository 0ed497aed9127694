/*
 * Works out, after a write has failed, why it probably did, and words that for the user.
 * nothingSaved joins the two steps: find probes the parent folder and picks a cause, and describe
 * turns the cause into part of a sentence. The probes run from the most certain to the least:
 * missing folder, read-only, full disk, then the general answer. Nothing is stored between calls,
 * so the result reflects the disk at the time of the call.
 */
#include "WriteFailure.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <cerrno>
 #include <sys/statvfs.h>
 #include <unistd.h>
#endif

namespace WriteFailure
{
    Cause find (const juce::File& file, juce::int64 numBytes)
    {
        const auto folder = file.getParentDirectory();
        if (! folder.isDirectory())
            return Cause::notWritten;

       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        // getFullPathName returns a reference to the string inside folder, so this pointer stays
        // valid while folder lives.
        const auto path = folder.getFullPathName().toRawUTF8();

        // A read-only mount holds even for root, whom no folder's mode stops.
        struct statvfs fs {};
        const auto haveFs = statvfs (path, &fs) == 0;
        if (haveFs && (fs.f_flag & ST_RDONLY) != 0)
            return Cause::readOnlyFolder;
        // Making a file in a folder needs both write and search permission. Other errors, such as
        // a folder that has just vanished, don't prove it read-only and fall through.
        if (access (path, W_OK | X_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            return Cause::readOnlyFolder;

        if (haveFs)
        {
            // A new file is written beside the old one: it needs an entry and its blocks. Root may
            // use the blocks a file system keeps back.
            const auto isRoot = geteuid() == 0;
            const auto freeEntries = isRoot ? fs.f_ffree : fs.f_favail;
            const auto freeBlocks = isRoot ? fs.f_bfree : fs.f_bavail;
            const auto blockSize = (juce::int64) (fs.f_frsize > 0 ? fs.f_frsize : fs.f_bsize);
            // Rounds up to whole blocks: 756 bytes in 4096-byte blocks need 1, 5000 bytes need 2.
            // An empty file is still counted as 1.
            const auto blocksNeeded = blockSize > 0 ? juce::jmax ((juce::int64) 1, (numBytes + blockSize - 1) / blockSize) : 1;

            // Some file systems report no entry total at all; a zero f_files therefore skips the
            // entry test instead of looking full.
            if ((fs.f_files > 0 && freeEntries == 0) || (juce::int64) freeBlocks < blocksNeeded)
                return Cause::diskFull;
        }
       #else
        juce::ignoreUnused (numBytes);
        if (! folder.hasWriteAccess())
            return Cause::readOnlyFolder;
       #endif

        return Cause::notWritten;
    }

    juce::String describe (Cause cause, const juce::File& file)
    {
        // Tested before the cause, because without a path the sentences below would quote an empty
        // name.
        if (file == juce::File())
            return "no file was named";
        const auto folder = "\"" + file.getParentDirectory().getFullPathName() + "\"";
        // With no default label, a compiler can warn when a new Cause has no sentence here.
        switch (cause)
        {
            case Cause::readOnlyFolder: return "the folder " + folder + " is read-only";
            case Cause::diskFull:       return "the disk that holds the folder " + folder + " is full";
            case Cause::notWritten:     break;
        }
        return "the file \"" + file.getFullPathName() + "\" could not be written";
    }

    juce::String nothingSaved (const juce::File& file, juce::int64 numBytes)
    {
        auto text = "Nothing was saved: " + describe (find (file, numBytes), file) + ".";
        if (file.existsAsFile())
            text << "\nThe file \"" << file.getFileName() << "\" keeps what it held.";
        return text;
    }
}
