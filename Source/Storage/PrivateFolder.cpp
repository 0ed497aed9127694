#include "PrivateFolder.h"
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder
{
    bool isPrivate (const juce::String& folder)
    {
        struct stat info {};
        if (lstat (folder.toRawUTF8(), &info) != 0)
            return false;
        return S_ISDIR (info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
    }

    juce::File forCurrentUser()
    {
        juce::String folder;
        const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});

        if (juce::File::isAbsolutePath (runtime) && isPrivate (runtime))
            folder = runtime + "/kolt9-editor";
        else
            folder = "/tmp/kolt9-editor-" + juce::String ((int) getuid());

        return at (folder);
    }

    juce::File at (const juce::String& folder)
    {
        if (! juce::File::isAbsolutePath (folder))
            return {};
        if (mkdir (folder.toRawUTF8(), 0700) != 0 && errno != EEXIST)
            return {};

        return isPrivate (folder) ? juce::File (folder) : juce::File();
    }
}
