#pragma once

#include <juce_core/juce_core.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

/** Makes a file immutable for as long as the object lives, with the file system's own flag:
    then not even a process with every permission may move, replace or delete it, while it can
    still be read. Setting the flag takes that right and a file system that has it: a test
    checks isSet() and is skipped without. */
class ImmutableFile
{
public:
    explicit ImmutableFile (const juce::File& f) : file (f), set (setFlag (true)) {}
    ~ImmutableFile()
    {
        if (set)
            setFlag (false);
    }

    bool isSet() const noexcept { return set; }

private:
    bool setFlag (bool on) const
    {
        const auto fd = open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;

        int flags = 0;
        auto ok = ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close (fd);
        return ok;
    }

    juce::File file;
    bool set;

    JUCE_DECLARE_NON_COPYABLE (ImmutableFile)
};
