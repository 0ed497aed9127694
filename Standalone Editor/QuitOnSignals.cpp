/*
 * Carries a signal from its handler to the message thread. Set-up goes pipe, reader, signal
 * handlers, and tear-down runs the other way, so the handler is not installed while the pipe is
 * missing. The pipe is file-level state because a signal handler gets no object to work on.
 */
#include "QuitOnSignals.h"
#include <juce_events/juce_events.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    constexpr int quitSignals[] = { SIGINT, SIGTERM };

    int pipeEnds[2] = { -1, -1 };
    struct sigaction formerActions[std::size (quitSignals)];

    void tellTheMessageLoop (int)
    {
        // All a handler may do: one write, which a full pipe (a quit already on its way) refuses.
        const auto savedErrno = errno;
        const char byte = 'q';
        [[maybe_unused]] const auto written = ::write (pipeEnds[1], &byte, 1);
        errno = savedErrno;
    }
}

QuitOnSignals::QuitOnSignals (std::function<void()> quitToRun) : quit (std::move (quitToRun))
{
    // On failure both ends stay -1, the signals keep their former handlers and the destructor
    // returns early.
    if (::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], [this] (int fd)
    {
        char bytes[64];
        // Reading until the non-blocking pipe is empty turns several waiting bytes into one quit.
        while (::read (fd, bytes, sizeof (bytes)) > 0) {}
        if (quit != nullptr)
            quit();
    });

    struct sigaction action {};
    action.sa_handler = tellTheMessageLoop;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size (quitSignals); ++i)
        sigaction (quitSignals[i], &action, &formerActions[i]);
}

QuitOnSignals::~QuitOnSignals()
{
    if (pipeEnds[0] < 0)
        return;

    for (size_t i = 0; i < std::size (quitSignals); ++i)
        sigaction (quitSignals[i], &formerActions[i], nullptr);
    juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}
