#include "SingleInstancePipe.h"
#include <juce_events/juce_events.h>
#include "Presets/Alerts.h"
#include "Storage/PrivateFolder.h"
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace SingleInstancePipe
{
    namespace
    {
        std::atomic<bool> toldOfNoPrivateFolder { false };

        const juce::String prefix = juce::String (pipeName) + ".";

        bool processRuns (int processId)
        {
            return processId > 0 && (kill (processId, 0) == 0 || errno == EPERM);
        }

        /** Whether any process (in any process namespace) holds the pipe's reading end. */
        bool isReadBySomeone (const juce::String& pipePath)
        {
            const auto end = open ((pipePath + "_in").toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (end >= 0)
                close (end);
            return end >= 0 || errno != ENXIO;
        }
    }

    juce::String path()
    {
        const auto folder = PrivateFolder::forCurrentUser();
        return folder == juce::File() ? juce::String() : folder.getChildFile (prefix + juce::String ((int) getpid())).getFullPathName();
    }

    juce::StringArray allPaths()
    {
        juce::StringArray paths;
        const auto folder = PrivateFolder::forCurrentUser();
        if (folder == juce::File())
            return paths;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, prefix + "*_in", juce::File::findFiles))
        {
            const auto name = entry.getFile().getFileName().dropLastCharacters (3);
            const auto pipePath = folder.getChildFile (name).getFullPathName();

            // A process that ended without closing its editor left its pipe behind.
            if (! processRuns (name.fromLastOccurrenceOf (".", false, false).getIntValue()) && ! isReadBySomeone (pipePath))
                for (auto* end : { "_in", "_out" })
                    juce::File (pipePath + end).deleteFile();
            else
                paths.add (pipePath);
        }
        return paths;
    }
}

//==============================================================================
PluginEditorPipe::PluginEditorPipe() : juce::InterprocessConnection (true, SingleInstancePipe::magic)
{
    // An editor works on without the pipe when it cannot be made; without a private folder the
    // user hears why, once for the process.
    if (auto pipePath = SingleInstancePipe::path(); pipePath.isNotEmpty())
    {
        open = createPipe (pipePath, 50, false);
    }
    else if (! SingleInstancePipe::toldOfNoPrivateFolder.exchange (true))
    {
        Alerts::showMessage (AlertIcon::warning, PrivateFolder::problemTitle,
                             PrivateFolder::problemReport ("The standalone editor cannot see that this plug-in editor is open,"
                                                           " and may drive the instrument beside it."));
    }
}

PluginEditorPipe::~PluginEditorPipe()
{
    disconnect();
}

//==============================================================================
SingleInstanceProbe::SingleInstanceProbe (std::function<void()> callback)
    : juce::Thread ("Kolt9 single-instance probe"), onFound (std::move (callback))
{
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

bool SingleInstanceProbe::findsAPlugInEditor (int timeoutMs)
{
    for (auto& pipePath : SingleInstancePipe::allPaths())
        if (probeOnce (pipePath, timeoutMs))
            return true;
    return false;
}

void SingleInstanceProbe::run()
{
    while (! threadShouldExit() && ! found)
    {
        kicked.wait (-1);
        if (threadShouldExit())
            return;

        if (findsAPlugInEditor (50))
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
