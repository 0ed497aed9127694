#include "SingleInstancePipe.h"
#include <juce_events/juce_events.h>
#include "Presets/Alerts.h"
#include "Storage/PrivateFolder.h"
#include <fcntl.h>
#include <unistd.h>

namespace SingleInstancePipe
{
    namespace
    {
        std::atomic<bool> toldOfNoPrivateFolder { false };

        const juce::String prefix = juce::String (pipeName) + ".";

        // The files of one pipe: its two ends, its lock file, and the lock file on its way in.
        constexpr const char* lockEnding = ".lock";
        constexpr const char* newLockEnding = ".new";
        constexpr const char* endings[] = { "_in", "_out", lockEnding, newLockEnding };

        juce::String newPipePath (const juce::File& folder)
        {
            return folder.getChildFile (prefix + juce::String ((int) getpid()) + "." + juce::String::toHexString (juce::Random().nextInt64()))
                .getFullPathName();
        }

        /** Makes the pipe's lock file and takes a record lock on all of it. The file gets its
            name only once it is locked, so it is never taken for one left behind; a name that
            is taken already is never replaced. */
        int takeLock (const juce::String& pipePath)
        {
            const auto fresh = pipePath + newLockEnding;
            const auto fd = open (fresh.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0)
                return -1;

            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            const auto named = fcntl (fd, F_SETLK, &whole) == 0 && link (fresh.toRawUTF8(), (pipePath + lockEnding).toRawUTF8()) == 0;
            unlink (fresh.toRawUTF8());
            if (named)
                return fd;
            close (fd);
            return -1;
        }

        /** Whether another process holds a lock on the file. */
        bool isLockedByAnotherProcess (const juce::String& file)
        {
            const auto fd = open (file.toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (fd < 0)
                return false;

            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            const auto locked = fcntl (fd, F_GETLK, &whole) == 0 && whole.l_type != F_UNLCK;
            close (fd);
            return locked;
        }

        /** Whether this process made the pipe. Its own locks are never tested: the test would
            not see them, and closing the descriptor it opened would drop them. */
        bool madeHere (const juce::String& pipePath)
        {
            const auto name = juce::File (pipePath).getFileName().substring (prefix.length());
            return name.upToFirstOccurrenceOf (".", false, false).getIntValue() == (int) getpid();
        }
    }

    juce::StringArray allPaths()
    {
        juce::StringArray paths;
        const auto folder = PrivateFolder::forCurrentUser();
        if (folder == juce::File())
            return paths;

        juce::StringArray pipes;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, prefix + "*", juce::File::findFiles))
        {
            const auto name = entry.getFile().getFileName();
            for (auto* ending : endings)
                if (name.endsWith (ending))
                {
                    pipes.addIfNotAlreadyThere (folder.getChildFile (name.dropLastCharacters ((int) strlen (ending))).getFullPathName());
                    break;
                }
        }

        for (const auto& pipePath : pipes)
        {
            // An editor holds its lock while its pipe stands; once the lock is free, its
            // process has ended, whoever still holds an end of the pipe.
            if (madeHere (pipePath) || isLockedByAnotherProcess (pipePath + lockEnding) || isLockedByAnotherProcess (pipePath + newLockEnding))
            {
                if (juce::File (pipePath + "_in").exists())
                    paths.add (pipePath);
            }
            else
            {
                for (auto* ending : endings)
                    unlink ((pipePath + ending).toRawUTF8());
            }
        }
        return paths;
    }
}

//==============================================================================
PluginEditorPipe::PluginEditorPipe() : juce::InterprocessConnection (true, SingleInstancePipe::magic)
{
    // An editor works on without the pipe when it cannot be made; without a private folder the
    // user hears why, once for the process.
    const auto folder = PrivateFolder::forCurrentUser();
    if (folder == juce::File())
    {
        if (! SingleInstancePipe::toldOfNoPrivateFolder.exchange (true))
            Alerts::showMessage (AlertIcon::warning, PrivateFolder::problemTitle,
                                 PrivateFolder::problemReport ("The standalone editor cannot see that this plug-in editor is open,"
                                                               " and may drive the instrument beside it."));
        return;
    }

    // A probe that takes a lock file for one left behind in the moment before it is locked
    // removes it, and a name may be taken: another name is tried then.
    for (int attempt = 0; attempt < 3 && lock < 0; ++attempt)
    {
        path = SingleInstancePipe::newPipePath (folder);
        lock = SingleInstancePipe::takeLock (path);
    }
    open = lock >= 0 && createPipe (path, 50, true);
}

PluginEditorPipe::~PluginEditorPipe()
{
    disconnect();
    if (lock >= 0)
    {
        unlink ((path + SingleInstancePipe::lockEnding).toRawUTF8());
        close (lock);
    }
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

bool SingleInstanceProbe::findsAPlugInEditor (int timeoutMs, const std::function<bool()>& shouldStop)
{
    for (auto& pipePath : SingleInstancePipe::allPaths())
    {
        if (shouldStop != nullptr && shouldStop())
            return false;
        if (probeOnce (pipePath, timeoutMs))
            return true;
    }
    return false;
}

void SingleInstanceProbe::run()
{
    while (! threadShouldExit() && ! found)
    {
        kicked.wait (-1);
        if (threadShouldExit())
            return;

        if (findsAPlugInEditor (50, [this] { return threadShouldExit(); }))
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
