// kolt9-share-service: receives preset files from the editor's share page and mails them.
//   kolt9-share-service [settings file]
// Settings come from the file and from KOLT9_SHARE_* variables (see kolt9-share-service.conf.example).

#include "ShareServer.h"
#include <csignal>
#include <iostream>
#include <mutex>
#include <pthread.h>

int main (int argc, char** argv)
{
    if (argc > 2)
    {
        std::cerr << "usage: " << argv[0] << " [settings file]\n";
        return 2;
    }

    std::string error;
    auto settings = ServiceSettings::load (argc == 2 ? argv[1] : "", ServiceSettings::processEnvironment(), error);
    if (! settings)
    {
        std::cerr << "kolt9-share-service: " << error << "\n";
        return 2;
    }

    // Every thread of the service inherits this mask; the main thread alone takes the signals.
    sigset_t stopSignals;
    sigemptyset (&stopSignals);
    sigaddset (&stopSignals, SIGINT);
    sigaddset (&stopSignals, SIGTERM);
    pthread_sigmask (SIG_BLOCK, &stopSignals, nullptr);

    std::mutex logLock;
    ShareServer server (*settings, [&logLock] (const std::string& line)
    {
        std::lock_guard<std::mutex> guard (logLock);
        std::cerr << "kolt9-share-service: " << line << std::endl;
    });

    if (! server.start (error))
    {
        std::cerr << "kolt9-share-service: " << error << "\n";
        return 1;
    }

    int received = 0;
    sigwait (&stopSignals, &received);

    server.stop();
    return 0;
}
