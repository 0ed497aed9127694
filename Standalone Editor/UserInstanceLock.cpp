/*
 * Takes a POSIX write lock without waiting and keeps the file open to hold it; a file that cannot
 * be opened does not stop the editor.
 */
#include "UserInstanceLock.h"
#include "Presets/Alerts.h"
#include "Storage/PrivateFolder.h"
#include <fcntl.h>
#include <unistd.h>

UserInstanceLock::~UserInstanceLock()
{
    if (handle >= 0)
        close (handle);
}

bool UserInstanceLock::take()
{
    const auto folder = PrivateFolder::forCurrentUser();
    if (folder == juce::File())
    {
        Alerts::showMessage (AlertIcon::warning, PrivateFolder::problemTitle,
                             PrivateFolder::problemReport ("The editor cannot tell whether it is running already,"
                                                           " nor give way to an open plug-in editor."));
        return true;
    }

    handle = open (folder.getChildFile ("standalone.lock").getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0)
        return true;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // With l_start and l_len zero the lock covers the whole file. Another process's lock makes
    // this fail at once.
    return fcntl (handle, F_SETLK, &whole) == 0;
}
