/*
 * Prepares the process through Linux calls before JUCE starts.
 */
#include "HandlerProcess.h"
#include <sys/prctl.h>
#include <unistd.h>

namespace HandlerProcess
{
    void closeInheritedDescriptors()
    {
        if (close_range (3, ~0u, 0) == 0)
            return;

        const auto limit = juce::jmin ((long) 65536, sysconf (_SC_OPEN_MAX));
        for (int fd = 3; fd < limit; ++fd)
            ::close (fd);
    }

    void takeName (const char* programName)
    {
        // Linux keeps at most 15 bytes of this name and cuts the rest.
        prctl (PR_SET_NAME, programName);
    }
}
