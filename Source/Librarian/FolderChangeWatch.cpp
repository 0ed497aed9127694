/*
 * Puts the folders on one non-blocking inotify queue that restart() opens and hasChanged()
 * empties; on other platforms, or once a step has failed, the answer is that something changed.
 */
#include "FolderChangeWatch.h"

#if JUCE_LINUX
 #include <cerrno>
 #include <sys/inotify.h>
 #include <unistd.h>

FolderChangeWatch::~FolderChangeWatch()
{
    if (handle >= 0)
        close (handle);
}

void FolderChangeWatch::restart()
{
    if (handle >= 0)
        close (handle);
    handle = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    watching = handle >= 0;
}

void FolderChangeWatch::add (const std::string& folder)
{
    constexpr auto events = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM
                            | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
    // One folder that can't be watched ends the whole watch until restart(), since a gap would
    // pass for "no change".
    if (watching && inotify_add_watch (handle, folder.c_str(), events) < 0)
        watching = false;
}

bool FolderChangeWatch::hasChanged()
{
    if (! watching)
        return true;

    bool changed = false;
    alignas (inotify_event) char events[4096];
    for (;;)
    {
        const auto got = read (handle, events, sizeof (events));
        if (got > 0)
        {
            changed = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // False needs both an empty queue (EAGAIN) and no event read before it.
        return changed || ! (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }
}

#else

FolderChangeWatch::~FolderChangeWatch() = default;
void FolderChangeWatch::restart() {}
void FolderChangeWatch::add (const std::string&) {}
bool FolderChangeWatch::hasChanged() { return true; }

#endif
