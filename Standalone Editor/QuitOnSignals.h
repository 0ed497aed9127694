#pragma once

#include <functional>

/** SIGINT and SIGTERM end the standalone as its close button does: the quit runs on the message
    thread, where the editor closes its windows (its open file dialogs among them) before the
    framework goes, and the program ends with status 0. The signal itself only writes a byte to a
    pipe that the message loop watches. One at a time, made and destroyed on the message thread
    while its loop exists; the signals' former handlers come back when it goes. */
class QuitOnSignals
{
public:
    explicit QuitOnSignals (std::function<void()> quit);
    ~QuitOnSignals();

private:
    std::function<void()> quit;

    QuitOnSignals (const QuitOnSignals&) = delete;
    QuitOnSignals& operator= (const QuitOnSignals&) = delete;
};
