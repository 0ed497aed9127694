#include "SingleInstancePipe.h"
#include <juce_events/juce_events.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    /** A folder that is really ours: a directory (not a link), owned by us, closed to everyone else. */
    bool isPrivateFolder (const juce::String& folder)
    {
        struct stat info {};
        if (lstat (folder.toRawUTF8(), &info) != 0)
            return false;
        return S_ISDIR (info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
    }
}

namespace SingleInstancePipe
{
    juce::File privateFolder()
    {
        juce::String folder;
        const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});

        if (juce::File::isAbsolutePath (runtime) && isPrivateFolder (runtime))
            folder = runtime + "/kolt9-editor";
        else
            folder = "/tmp/kolt9-editor-" + juce::String ((int) getuid());

        return privateFolderAt (folder);
    }

    juce::File privateFolderAt (const juce::String& folder)
    {
        if (! juce::File::isAbsolutePath (folder))
            return {};
        if (mkdir (folder.toRawUTF8(), 0700) != 0 && errno != EEXIST)
            return {};

        return isPrivateFolder (folder) ? juce::File (folder) : juce::File();
    }

    juce::String path()
    {
        const auto folder = privateFolder();
        return folder == juce::File() ? juce::String() : folder.getChildFile (pipeName).getFullPathName();
    }
}

//==============================================================================
PluginEditorPipe::PluginEditorPipe() : juce::InterprocessConnection (true, SingleInstancePipe::magic)
{
    // An editor works on without the pipe when it cannot be made.
    if (auto pipePath = SingleInstancePipe::path(); pipePath.isNotEmpty())
        open = createPipe (pipePath, 50, false);
}

PluginEditorPipe::~PluginEditorPipe()
{
    disconnect();
}

//==============================================================================
SingleInstanceProbe::SingleInstanceProbe (juce::String path, std::function<void()> callback)
    : juce::Thread ("Kolt9 single-instance probe"), pipePath (std::move (path)), onFound (std::move (callback))
{
    if (pipePath.isNotEmpty())
        startThread();
}

SingleInstanceProbe::~SingleInstanceProbe()
{
    *alive = false;
    signalThreadShouldExit();
    kicked.signal();
    stopThread (2000);
}

void SingleInstanceProbe::kick()
{
    kicked.signal();
}

bool SingleInstanceProbe::probeOnce (const juce::String& pipePath, int timeoutMs)
{
    if (pipePath.isEmpty())
        return false;

    juce::NamedPipe pipe;
    if (! pipe.openExisting (pipePath))
        return false;

    // One frame with no payload: the plug-in editor's connection reads it and delivers nothing.
    juce::uint32 header[2] = { juce::ByteOrder::swapIfBigEndian (SingleInstancePipe::magic), 0 };
    return pipe.write (header, (int) sizeof (header), timeoutMs) == (int) sizeof (header);
}

void SingleInstanceProbe::run()
{
    while (! threadShouldExit() && ! found)
    {
        kicked.wait (-1);
        if (threadShouldExit())
            return;

        if (probeOnce (pipePath, 50))
        {
            found = true;
            juce::MessageManager::callAsync ([alive = alive, callback = onFound]
            {
                if (*alive && callback != nullptr)
                    callback();
            });
        }
    }
}
