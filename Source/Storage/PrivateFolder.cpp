/*
 * Finds or makes the folder for the editor's pipes and accepts it only if it is closed to other
 * users. The path comes from folderPathForCurrentUser(), at() makes the folder when missing, and
 * isPrivate() then judges what is really on disk. problemReport() repeats these steps to put a
 * failure into words.
 */
#include "PrivateFolder.h"
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder
{
    namespace
    {
        juce::String folderPathForCurrentUser()
        {
            const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
            if (juce::File::isAbsolutePath (runtime) && isPrivate (runtime))
                return runtime + "/kolt9-editor";

            // The same for every process of the user, whatever its TMPDIR: editors and handlers
            // must find each other's pipes and locks.
            return "/tmp/kolt9-editor-" + juce::String ((int) getuid());
        }
    }

    bool isPrivate (const juce::String& folder)
    {
        struct stat info {};
        // lstat looks at a link itself rather than its target, so a link to a private folder is
        // refused too.
        if (lstat (folder.toRawUTF8(), &info) != 0)
            return false;
        // 077 covers the group's and others' permissions: 0700 leaves 0 and passes, 0750 leaves
        // 050 and fails.
        return S_ISDIR (info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
    }

    juce::File forCurrentUser()
    {
        return at (folderPathForCurrentUser());
    }

    juce::String problemReport (const juce::String& consequence)
    {
        const auto folder = folderPathForCurrentUser();
        if (forCurrentUser() != juce::File())
            return {};

        struct stat info {};
        juce::String what;
        if (lstat (folder.toRawUTF8(), &info) != 0)
            what = "cannot be made";
        else if (! S_ISDIR (info.st_mode))
            what = "is not a folder";
        else if (info.st_uid != getuid())
            what = "belongs to another user";
        else
            what = "is open to other users";

        return "The folder " + folder + ", where the editor keeps the pipes that only you may reach, " + what + ".\n\n"
               + consequence + "\n\nRemove that folder, or set XDG_RUNTIME_DIR to a folder of your own, and start again.";
    }

    juce::File at (const juce::String& folder)
    {
        if (! juce::File::isAbsolutePath (folder))
            return {};
        // A folder that already exists is no failure here; the check below decides whether it can
        // be used. mkdir makes one level only, so the parent has to exist.
        if (mkdir (folder.toRawUTF8(), 0700) != 0 && errno != EEXIST)
            return {};

        return isPrivate (folder) ? juce::File (folder) : juce::File();
    }
}
