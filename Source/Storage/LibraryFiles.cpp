/*
 * Builds file names that stay inside a given folder, and creates, copies, moves or trashes files
 * without replacing what is there. A name is either cleaned by legalName or taken as it is on
 * disk; directChild turns it into a path, and firstFreeChild counts up until that path is unused.
 * Copying and creating fill a temporary file and hand it to moveInPlace, which plain moves also
 * use after their own checks. An empty juce::File stands for a refused name, so test for it before
 * using a path.
 */
#include "LibraryFiles.h"
#include "Parameters/Converters.h"
#include "Presets/SafeFileWriter.h"
#include "Presets/SysexReader.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <cstdio>
 #include <cstring>
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace
{
    juce::Result failure (const juce::String& what, const juce::File& file)
    {
        return juce::Result::fail (what + " \"" + file.getFileName() + "\"");
    }

   #if JUCE_LINUX || JUCE_BSD
    /** rename() that fails instead of replacing: EEXIST when the target is there. */
    int renameWithoutReplacing (const juce::File& source, const juce::File& target)
    {
        // getFullPathName returns a reference to the string inside each File, so these pointers
        // stay valid as long as source and target do.
        const auto from = source.getFullPathName().toRawUTF8();
        const auto to = target.getFullPathName().toRawUTF8();

       #if defined (RENAME_NOREPLACE)
        if (renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
            return 0;
        // EINVAL and ENOSYS mean that the file system or the kernel lacks the exclusive rename, so
        // the next way is tried; other errors, EEXIST among them, are final.
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
       #endif

        // A file system without the exclusive rename: a hard link cannot replace either.
        if (! source.isDirectory())
        {
            // link gives the same file a second name and fails with EEXIST when that name is
            // taken; removing the first name then completes the move.
            if (link (from, to) != 0)
                return errno;
            if (unlink (from) != 0)
            {
                // The second unlink may change errno, so the error that caused the failure is kept
                // first.
                const auto error = errno;
                unlink (to);
                return error;
            }
            return 0;
        }

        if (target.exists())
            return EEXIST;
        return rename (from, to) == 0 ? 0 : errno;
    }
   #endif

    juce::Result moveInPlace (const juce::File& source, const juce::File& target)
    {
       #if JUCE_LINUX || JUCE_BSD
        const auto error = renameWithoutReplacing (source, target);
        if (error == 0)
            return juce::Result::ok();
        if (error == EEXIST || error == ENOTEMPTY)
            return failure ("There is already a file or folder named", target);
        if (error != EXDEV)
            return juce::Result::fail (juce::String ("Could not move \"") + source.getFileName() + "\": "
                                       + juce::String (std::strerror (error)));

        // Another file system: a file is copied whole, then the original goes.
        if (source.isDirectory())
            return failure ("Could not move the folder", source);
        // copyWithoutReplacing comes back to moveInPlace, but with a temporary file beside the
        // target, so that inner move stays within one folder and does not end up here again.
        if (auto copied = LibraryFiles::copyWithoutReplacing (source, target); copied.failed())
            return copied;
        if (! source.deleteFile())
        {
            // With the original still there, the copy is removed so that the file does not end up
            // in both places.
            target.deleteFile();
            return failure ("Could not move", source);
        }
        return juce::Result::ok();
       #else
        if (target.exists())
            return failure ("There is already a file or folder named", target);
        return source.moveFileTo (target) ? juce::Result::ok() : failure ("Could not move", source);
       #endif
    }

    // "/" is not listed because presetNameFromTyped has already turned it into "#".
    const juce::String forbiddenCharacters = "\\:*?\"<>|";

    using LibraryFiles::maxFileNameBytes;

    /** The folder's path and one plain file name joined as they are: the framework's getChildFile
        would read a leading "~" as a home folder and "." or ".." as the folder or its parent.
        juce::File() unless the result is a direct child of the folder under exactly that name. */
    juce::File directChild (const juce::File& folder, const juce::String& fileName)
    {
        const auto folderPath = folder.getFullPathName();
        if (! folderPath.startsWithChar ('/') || fileName.isEmpty() || fileName == "." || fileName == ".."
            || fileName.containsChar ('/') || (int) fileName.getNumBytesAsUTF8() > maxFileNameBytes)
            return {};

        const juce::File child (juce::File::addTrailingSeparator (folderPath) + fileName);
        // The File constructor may normalise the path, so the parent and the name are read back
        // and must match what was asked for.
        return child.getParentDirectory() == folder && child.getFileName() == fileName ? child : juce::File();
    }

    /** stem + extension in the folder while nothing of that name is there; otherwise the stem cut
        before its last " copy" (any case), then " copy ", the first counter from 1 whose name is
        free and the extension, the stem cut so that the name still fits a file name. juce::File()
        when stem + extension cannot be a direct child of the folder. */
    juce::File firstFreeChild (const juce::File& folder, const juce::String& stem, const juce::String& extension)
    {
        auto target = directChild (folder, stem + extension);
        if (target == juce::File() || ! target.exists())
            return target;

        auto base = stem;
        // A copy of a copy restarts from the original stem: "Pad copy 3" becomes "Pad". The test
        // is > 0 so that a stem beginning with " copy" is not cut to nothing.
        if (const auto copy = base.lastIndexOfIgnoreCase (" copy"); copy > 0)
            base = base.substring (0, copy);

        for (int counter = 1;; ++counter)
        {
            // The ending's bytes are taken off the limit first, so a long stem shrinks and the
            // number and extension stay whole. If the ending alone is too long, the stem is cut to
            // nothing and directChild refuses the name, which ends the loop.
            const auto ending = " copy " + juce::String (counter) + extension;
            target = directChild (folder, LibraryFiles::cutToBytes (base, maxFileNameBytes - (int) ending.getNumBytesAsUTF8()) + ending);
            if (target == juce::File() || ! target.exists())
                return target;
        }
    }

    juce::Result refusedName (const juce::String& name)
    {
        return juce::Result::fail ("The name \"" + name + "\" cannot be given to a file.");
    }

   #if JUCE_LINUX || JUCE_BSD
    juce::File trashFolder()
    {
        auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
        if (! juce::File::isAbsolutePath (dataHome))
            dataHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                           .getChildFile (".local/share").getFullPathName();
        return juce::File (dataHome).getChildFile ("Trash");
    }

    /** The path as a trash record writes it: every part of it percent-encoded. */
    juce::String trashInfoPath (const juce::File& file)
    {
        juce::StringArray parts;
        // Splitting first keeps the slashes unescaped, and the empty part before the leading "/"
        // brings it back on joining: "/home/My Presets" becomes "/home/My%20Presets".
        parts.addTokens (file.getFullPathName(), "/", {});
        for (auto& part : parts)
            part = juce::URL::addEscapeChars (part, false);
        return parts.joinIntoString ("/");
    }
   #endif
}

namespace LibraryFiles
{
    // Whole characters are dropped, so a multi-byte one is never split: "aé" has 3 bytes, and a
    // limit of 2 leaves "a". A limit of zero or less gives an empty name.
    juce::String cutToBytes (juce::String name, int maxBytes)
    {
        while (name.isNotEmpty() && (int) name.getNumBytesAsUTF8() > maxBytes)
            name = name.dropLastCharacters (1);
        return name;
    }

    juce::String presetNameFromTyped (const juce::String& typed)
    {
        return Converters::convertStringToAscii (typed).replace ("/", "#");
    }

    juce::String legalName (const juce::String& name)
    {
        juce::String result;
        for (auto c : presetNameFromTyped (name))
            if (c >= ' ' && c != 0x7f && ! forbiddenCharacters.containsChar (c))
                result += c;

        // Blanks and dots at either end: a hidden file, a folder's parent or a name that other
        // systems cannot hold.
        auto withoutEnds = [] (juce::String s)
        {
            // One pass is not enough when blanks and dots alternate: ". .Pad" becomes " .Pad" and
            // only then "Pad". The loop stops when a pass changes nothing.
            for (;;)
            {
                auto trimmed = s.trim().trimCharactersAtStart (".").trimCharactersAtEnd (".");
                if (trimmed == s)
                    return s;
                s = trimmed;
            }
        };
        // The cut can leave a blank or dot at the new end, so the ends are stripped a second time.
        result = withoutEnds (withoutEnds (result).substring (0, maxNameLength));
        if (result.startsWithChar ('~'))
            result = "#" + result.substring (1);
        return result;
    }

    juce::File childFor (const juce::File& folder, const juce::String& name, const juce::String& extension)
    {
        const auto legal = legalName (name);
        return legal.isEmpty() ? juce::File() : directChild (folder, legal + extension);
    }

    juce::File childForNameFromDisk (const juce::File& folder, const juce::String& fileName)
    {
        return directChild (folder, fileName);
    }

    // Goes down one part at a time, so each step is checked by directChild: "a//./b" gives a/b
    // inside the folder, while "a/../b" gives an empty File. An empty path gives the folder
    // itself.
    juce::File inFolder (const juce::File& folder, const juce::String& relativePath)
    {
        auto result = folder;
        for (auto& part : juce::StringArray::fromTokens (relativePath, "/", {}))
        {
            if (part.isEmpty() || part == ".")
                continue;
            if (part == ".." || (result = directChild (result, part)) == juce::File())
                return {};
        }
        return result;
    }

    juce::File freeTarget (const juce::File& folder, const juce::String& baseName, const juce::String& extension)
    {
        const auto name = legalName (baseName);
        return name.isEmpty() ? juce::File() : firstFreeChild (folder, name, extension);
    }

    juce::File freeTargetForNameFromDisk (const juce::File& folder, const juce::String& fileName)
    {
        // The extension runs from the last "." on; a name's leading "." (".hidden") begins none.
        const auto dot = fileName.lastIndexOfChar ('.');
        // "Pad.old.syx" splits into "Pad.old" and ".syx", so its first copy is "Pad.old copy
        // 1.syx".
        return dot <= 0 ? firstFreeChild (folder, fileName, {})
                       : firstFreeChild (folder, fileName.substring (0, dot), fileName.substring (dot));
    }

    juce::Result moveWithoutReplacing (const juce::File& source, const juce::File& target)
    {
        if (! source.exists())
            return failure ("There is no longer a file named", source);
        // Without this test the exclusive move would find the file itself in the way and fail.
        if (target == source)
            return juce::Result::ok();
        if (target.isAChildOf (source))
            return failure ("A folder cannot be moved into itself:", source);
        if (! target.getParentDirectory().isDirectory())
            return failure ("There is no folder for", target);
        return moveInPlace (source, target);
    }

    juce::Result copyWithoutReplacing (const juce::File& source, const juce::File& target)
    {
        if (! source.existsAsFile())
            return failure ("There is no longer a file named", source);
        // This gives an early answer before any copying; moveInPlace deals with a taken name again
        // at the end.
        if (target.exists())
            return failure ("There is already a file or folder named", target);

        const auto temporary = SafeFileWriter::temporaryBeside (target);
        // The sizes are compared to catch a copy that stopped short; the target's name is given
        // only to a complete file.
        if (! source.copyFileTo (temporary->getFile()) || temporary->getFile().getSize() != source.getSize())
            return failure ("Could not copy", source);

        return moveInPlace (temporary->getFile(), target);
    }

    juce::Result createWithoutReplacing (const juce::File& target, const juce::MemoryBlock& content)
    {
        if (target.exists())
            return failure ("There is already a file or folder named", target);

        const auto temporary = SafeFileWriter::temporaryBeside (target);
        if (! SafeFileWriter::replaceFileWithData (temporary->getFile(), content.getData(), content.getSize()))
            return failure ("Could not write", target);

        return moveInPlace (temporary->getFile(), target);
    }

    juce::Result copyIntoFolder (const juce::File& source, const juce::File& folder,
                                 const juce::String& baseName, juce::File& made)
    {
        // The path is set before the copy is tried, so it is filled in even when the copy fails;
        // the Result tells whether the file was made. The base name is cleaned here, whereas the
        // overload below keeps the source's own name.
        made = freeTarget (folder, baseName, source.getFileExtension());
        return made == juce::File() ? refusedName (baseName + source.getFileExtension()) : copyWithoutReplacing (source, made);
    }

    juce::Result copyIntoFolder (const juce::File& source, const juce::File& folder, juce::File& made)
    {
        made = freeTargetForNameFromDisk (folder, source.getFileName());
        return made == juce::File() ? refusedName (source.getFileName()) : copyWithoutReplacing (source, made);
    }

    juce::Result moveIntoFolder (const juce::File& source, const juce::File& folder, juce::File& made)
    {
        made = freeTargetForNameFromDisk (folder, source.getFileName());
        return made == juce::File() ? refusedName (source.getFileName()) : moveWithoutReplacing (source, made);
    }

    bool isPresetFile (const juce::File& file)
    {
        // The size is compared first, so a file of another length is rejected without being read
        // into memory.
        if (! file.hasFileExtension (".syx") || file.getSize() != SysexReader::presetDumpSize)
            return false;

        juce::MemoryBlock content;
        SysexReader reader;
        return file.loadFileAsData (content) && reader.fillPresetFromMemory (content);
    }

    juce::Result moveToTrash (const juce::File& file)
    {
        if (! file.exists())
            return failure ("There is no longer a file named", file);

       #if JUCE_LINUX || JUCE_BSD
        const auto trash = trashFolder();
        const auto files = trash.getChildFile ("files"), info = trash.getChildFile ("info");
        if (! files.createDirectory() || ! info.createDirectory())
            return failure ("There is no trash folder for", file);

        // The record is made first and exclusively, so two deletes never share a name. A long
        // name gives way, by whole characters, to the number and the record's ".trashinfo".
        const juce::String recordExtension (".trashinfo");
        const auto stem = file.getFileNameWithoutExtension();
        for (int n = 1; n < 10000; ++n)
        {
            // The first try keeps the name and later ones number it: "Pad.syx", "Pad.2.syx",
            // "Pad.3.syx".
            const auto ending = (n == 1 ? juce::String() : "." + juce::String (n)) + file.getFileExtension();
            // The limit is counted against the record's name, the longer of the two, so the
            // trashed file's name fits as well.
            const auto name = cutToBytes (stem, maxFileNameBytes - (int) (recordExtension + ending).getNumBytesAsUTF8()) + ending;
            // The name as it is on disk, "~" and all: only directChild keeps it inside the trash.
            const auto record = directChild (info, name + recordExtension), trashed = directChild (files, name);
            if (record == juce::File() || trashed == juce::File())
                return failure ("Could not move to the trash:", file);
            // O_EXCL makes creating the record the claim on the name: EEXIST means that another
            // entry holds it, and the next number is tried.
            const auto fd = open (record.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0)
            {
                if (errno == EEXIST)
                    continue;
                return failure ("Could not move to the trash:", file);
            }

            const auto text = "[Trash Info]\nPath=" + trashInfoPath (file) + "\nDeletionDate="
                              + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
            const auto written = write (fd, text.toRawUTF8(), text.getNumBytesAsUTF8());
            close (fd);

            // A short write counts as a failure. A file from another file system is copied by the
            // move, but a folder from there is refused.
            if (written == (ssize_t) text.getNumBytesAsUTF8())
                if (auto moved = moveWithoutReplacing (file, trashed); moved.wasOk())
                    return moved;

            // A record must not stay behind without its file. If something already sits at the
            // trashed name, the next number may be free; otherwise the delete is given up.
            record.deleteFile();
            if (trashed.exists())
                continue;
            return failure ("Could not move to the trash:", file);
        }
        return failure ("Could not move to the trash:", file);
       #else
        return file.moveToTrash() ? juce::Result::ok() : failure ("Could not move to the trash:", file);
       #endif
    }
}
